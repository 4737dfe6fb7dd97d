#include "text/date.h"

#include <ctime>

namespace stalewood {

namespace {

// A cursor over the date text. A failed form is dropped whole, so a reader
// that fails may leave the cursor anywhere.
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

// Reads the date, the time and the optional fraction; on success gives the
// instant they name in UTC.
bool readDateTime(Reader& in, Instant& instant) {
  unsigned year, month, day, hour, minute, second;
  if (!in.digits(4, year) || !in.byte('-') || !in.digits(2, month) || !in.byte('-') || !in.digits(2, day)) {
    return false;
  }
  // The proleptic Gregorian calendar: ok() refuses month 0 or 13 and any
  // day past the month's length, leap years included.
  const std::chrono::year_month_day date{std::chrono::year{static_cast<int>(year)}, std::chrono::month{month},
                                         std::chrono::day{day}};
  if (!date.ok()) return false;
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
  const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
  instant.seconds = days * kSecondsPerDay + hour * kSecondsPerHour + minute * kSecondsPerMinute + second;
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
  const std::int64_t offset = static_cast<std::int64_t>(hours) * kSecondsPerHour + minutes * kSecondsPerMinute;
  instant.seconds -= negative ? -offset : offset;
  return instant;
}

std::optional<Instant> readPlain(std::string_view text) {
  Reader in{text};
  Instant instant;
  if (!readDateTime(in, instant) || !in.atEnd()) return std::nullopt;
  return instant;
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

Instant readClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return {static_cast<std::int64_t>(now.tv_sec), static_cast<std::int32_t>(now.tv_nsec)};
}

std::optional<Instant> readCommitDate(std::string_view text) {
  std::optional<Instant> instant = readZoned(text);
  if (!instant) instant = readPlain(text);
  return instant;
}

}  // namespace stalewood
