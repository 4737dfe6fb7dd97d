#pragma once

#include <cstdint>
#include <string_view>

#include "text/date.h"

namespace stalewood {

inline constexpr std::int64_t kMaxDaysStale = 106751;

// Whole 24-hour periods from `then` to `now`, 0 to 106751; 0 when `then`
// is after `now`.
std::int64_t daysBetween(Instant then, Instant now);

// Whole days from the committer date `date` to `now`, 0 to 106751. The
// date is read by readCommitDate. Anything unreadable, and any date after
// `now`, gives 0.
std::int64_t parseDaysStale(std::string_view date, Instant now);

}  // namespace stalewood
