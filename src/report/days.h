#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace stalewood {

// A point on the UTC time line: whole seconds since 1970-01-01 00:00:00
// UTC (negative before it) and nanoseconds within that second, 0 to
// 999999999. Covers the years 0000 to 9999 and every clock reading.
struct Instant {
  std::int64_t seconds = 0;
  std::int32_t nanos = 0;
};

Instant instantFromClock(std::chrono::system_clock::time_point time);

inline constexpr std::int64_t kMaxDaysStale = 106751;

// Whole days from the committer date `date` to `now`, 0 to 106751. The
// date is read as "YYYY-MM-DD H:MM:SS[.fraction] +HHMM" or, failing that,
// without the offset (UTC). Anything unreadable, and any date after `now`,
// gives 0.
std::int64_t parseDaysStale(std::string_view date, Instant now);

}  // namespace stalewood
