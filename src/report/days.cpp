#include "report/days.h"

#include <limits>

namespace stalewood {

namespace {

// now - then in nanoseconds, held to the signed 64-bit range.
std::int64_t elapsedNanos(Instant now, Instant then) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
  // Whole seconds of both lie within a few hundred billion of zero for any
  // date the reader accepts; the clock's seconds are bounded likewise.
  const std::int64_t seconds = now.seconds - then.seconds;
  const std::int64_t nanos = std::int64_t{now.nanos} - then.nanos;
  std::int64_t scaled;
  if (__builtin_mul_overflow(seconds, kNanosPerSecond, &scaled)) return seconds > 0 ? kMax : kMin;
  std::int64_t total;
  if (__builtin_add_overflow(scaled, nanos, &total)) return nanos > 0 ? kMax : kMin;
  return total;
}

}  // namespace

std::int64_t daysBetween(Instant then, Instant now) {
  constexpr std::int64_t kNanosPerHour = kSecondsPerHour * kNanosPerSecond;
  const std::int64_t elapsed = elapsedNanos(now, then);
  const std::int64_t wholeHours = elapsed / kNanosPerHour;
  const std::int64_t rest = elapsed - wholeHours * kNanosPerHour;
  const double hours = static_cast<double>(wholeHours) + static_cast<double>(rest) / static_cast<double>(kNanosPerHour);
  const auto days = static_cast<std::int64_t>(hours / static_cast<double>(kHoursPerDay));
  return days < 0 ? 0 : days;
}

}  // namespace stalewood
