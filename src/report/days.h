#pragma once

#include <cstdint>
#include <string_view>

#include "text/date.h"

namespace stalewood {

// Whole 24-hour periods from `then` to `now`, 0 to 106751; 0 when `then`
// is after `now`.
std::int64_t daysBetween(Instant then, Instant now);

// Whole days from the committer date `date` to `now`, 0 to 106751, in one
// call: the date is read by readCommitDate, and anything unreadable, like
// any date after `now`, gives 0. The report reads the date and calls
// daysBetween itself, so that it can show an unreadable date as "-".
std::int64_t parseDaysStale(std::string_view date, Instant now);

}  // namespace stalewood
