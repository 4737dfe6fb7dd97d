#include "report/days.h"

#include <limits>
#include <optional>

namespace stalewood {

namespace {

constexpr std::int64_t kNanosPerSecond = 1000000000;

// Days from 1970-01-01 to the given date of the proleptic Gregorian
// calendar (the civil-from-days inverse, in eras of 400 years).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

bool isLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned daysInMonth(unsigned year, unsigned month) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// A cursor over the date text; every reader leaves it unchanged on failure
// only where that matters, since a failed form is dropped whole.
struct Reader {
  std::string_view text;
  std::size_t pos = 0;

  bool isDigitAt(std::size_t i) const { return i < text.size() && text[i] >= '0' && text[i] <= '9'; }
  bool atEnd() const { return pos == text.size(); }

  bool digits(std::size_t count, unsigned& value) {
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (!isDigitAt(pos)) return false;
      value = value * 10 + static_cast<unsigned>(text[pos++] - '0');
    }
    return true;
  }
  bool byte(char expected) {
    if (pos >= text.size() || text[pos] != expected) return false;
    ++pos;
    return true;
  }
  bool spaces() {
    if (!byte(' ')) return false;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    return true;
  }
};

// Reads fields 1 to 12 (date, time, optional fraction); on success gives
// the instant they name in UTC.
bool readDateTime(Reader& in, Instant& instant) {
  unsigned year, month, day, hour, minute, second;
  if (!in.digits(4, year) || !in.byte('-') || !in.digits(2, month) || !in.byte('-') || !in.digits(2, day)) {
    return false;
  }
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
  if (!in.spaces()) return false;
  if (!in.digits(in.isDigitAt(in.pos + 1) ? 2 : 1, hour) || hour > 23) return false;
  if (!in.byte(':') || !in.digits(2, minute) || minute > 59) return false;
  if (!in.byte(':') || !in.digits(2, second) || second > 59) return false;

  std::int32_t nanos = 0;
  if (in.pos + 1 < in.text.size() && (in.text[in.pos] == '.' || in.text[in.pos] == ',') && in.isDigitAt(in.pos + 1)) {
    ++in.pos;
    int count = 0;
    while (in.isDigitAt(in.pos)) {
      if (count < 9) {
        nanos = nanos * 10 + (in.text[in.pos] - '0');
        ++count;
      }
      ++in.pos;
    }
    for (; count < 9; ++count) nanos *= 10;
  }
  instant.seconds = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
  instant.nanos = nanos;
  return true;
}

std::optional<Instant> readZoned(std::string_view text) {
  Reader in{text};
  Instant instant;
  if (!readDateTime(in, instant) || !in.spaces()) return std::nullopt;
  const bool negative = in.byte('-');
  if (!negative && !in.byte('+')) return std::nullopt;
  unsigned hours, minutes;
  if (!in.digits(2, hours) || !in.digits(2, minutes) || hours > 24 || minutes > 60 || !in.atEnd()) {
    return std::nullopt;
  }
  const std::int64_t offset = static_cast<std::int64_t>(hours) * 3600 + minutes * 60;
  instant.seconds -= negative ? -offset : offset;
  return instant;
}

std::optional<Instant> readPlain(std::string_view text) {
  Reader in{text};
  Instant instant;
  if (!readDateTime(in, instant) || !in.atEnd()) return std::nullopt;
  return instant;
}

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

Instant instantFromClock(std::chrono::system_clock::time_point time) {
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  std::int64_t seconds = nanos / kNanosPerSecond;
  std::int64_t rest = nanos % kNanosPerSecond;
  if (rest < 0) {
    rest += kNanosPerSecond;
    --seconds;
  }
  return {seconds, static_cast<std::int32_t>(rest)};
}

std::int64_t parseDaysStale(std::string_view date, Instant now) {
  std::optional<Instant> then = readZoned(date);
  if (!then) then = readPlain(date);
  if (!then) return 0;

  constexpr std::int64_t kNanosPerHour = 3600 * kNanosPerSecond;
  const std::int64_t elapsed = elapsedNanos(now, *then);
  const std::int64_t wholeHours = elapsed / kNanosPerHour;
  const std::int64_t rest = elapsed - wholeHours * kNanosPerHour;
  const double hours = static_cast<double>(wholeHours) + static_cast<double>(rest) / 3600000000000.0;
  const auto days = static_cast<std::int64_t>(hours / 24.0);
  return days < 0 ? 0 : days;
}

}  // namespace stalewood
