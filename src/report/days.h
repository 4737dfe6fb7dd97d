#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "text/date.h"

namespace stalewood {

// Whole 24-hour periods from `then` to `now`, 0 to 106751; 0 when `then`
// is after `now`.
std::int64_t daysBetween(Instant then, Instant now);

// Whole days from the committer date `date` to `now`, 0 to 106751, as the
// report shows them: the date is read by readCommitDate and the days
// counted by daysBetween, so a date after `now` gives 0. Gives nothing when
// the date cannot be read (the report shows "-"). Inline, so that the
// report's loop over a great many records makes the two calls itself.
inline std::optional<std::int64_t> parseDaysStale(std::string_view date, Instant now) {
  const std::optional<Instant> then = readCommitDate(date);
  if (!then) return std::nullopt;
  return daysBetween(*then, now);
}

}  // namespace stalewood
