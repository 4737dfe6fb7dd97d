#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace stalewood {

inline constexpr std::int64_t kNanosPerSecond = 1000000000;
inline constexpr int kSecondsPerMinute = 60;
inline constexpr int kSecondsPerHour = 3600;
inline constexpr int kHoursPerDay = 24;
inline constexpr int kSecondsPerDay = kHoursPerDay * kSecondsPerHour;

// A point on the UTC time line: whole seconds since 1970-01-01 00:00:00
// UTC (negative before it) and nanoseconds within that second, 0 to
// 999999999. Covers the years 0000 to 9999 and every clock reading.
struct Instant {
  std::int64_t seconds = 0;
  std::int32_t nanos = 0;
};

Instant instantFromClock(std::chrono::system_clock::time_point time);

// The real-time clock's reading, through clock_gettime rather than
// std::chrono::system_clock: where time_t was 32 bits wide (armhf), the C++
// library's clock is built on the old clock_gettime, which fails past
// January 2038, while the tool is built with a 64-bit time_t.
Instant readClock();

// Reads a committer date as Git's ISO-like format writes it,
// "YYYY-MM-DD H:MM:SS[.fraction] +HHMM", or, failing that, the same without
// the offset, which is then read as UTC. The fraction may follow "." or ","
// and counts to the nanosecond; the offset's hours may be 00 to 24 and its
// minutes 00 to 60. Runs of spaces separate the date, the time and the
// offset; nothing may stand before or after. Gives the instant it names, or
// nothing when the text fits neither form.
std::optional<Instant> readCommitDate(std::string_view text);

}  // namespace stalewood
