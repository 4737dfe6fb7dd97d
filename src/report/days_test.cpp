#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "report/days.h"
#include "support/date.h"

namespace stalewood {
namespace {

// How the committer date is read is date_test.cpp's; here, how an instant
// read from it turns into whole days.
TEST(ParseDaysStale, CountsWholeDaysToNow) {
  const Instant march11 = utc(2024, 3, 11, 7);
  const Instant jan16 = utc(2024, 1, 16, 10);  // 24 h after 2024-01-15 10:00:00 UTC
  const struct {
    std::string date;
    Instant now;
    std::optional<std::int64_t> days;
  } cases[] = {
      // Offsets move the instant; the plain form is UTC.
      {"2024-03-10 08:30:00 +0200", march11, 1},
      {"2024-03-10 08:30:00", march11, 0},
      {"2024-03-10 08:30:00 -0200", march11, 0},
      {"2024-03-12 08:30:00 +0000", march11, 0},
      {"2024-01-15 10:00:00", jan16, 1},
      {"2024-01-15 10:00:00 +0000", jan16, 1},
      // Boundaries of whole days.
      {"2024-01-15 10:00:00 +0000", utc(2024, 1, 16, 9, 59, 59, 999999999), 0},
      {"2024-01-15 10:00:00 +0000", utc(2024, 1, 16, 9, 59, 59), 0},
      {"2024-01-15 10:00:00 +0000", utc(2024, 1, 17, 10), 2},
      {"2024-01-15 10:00:00 +0000", utc(2024, 1, 17, 9, 59, 59, 999999999), 1},
      // The fraction of a second takes part.
      {"2024-01-15 10:00:00.5 +0000", jan16, 0},
      {"2024-01-15 10:00:00.000000001 +0000", jan16, 0},
      {"2024-01-15 09:59:59.999999999999", jan16, 1},
      // Around 1970, where the seconds turn negative.
      {"1970-01-01 00:00:00 +0000", utc(1970, 1, 11), 10},
      {"1969-12-31 00:00:00 +0000", utc(1970, 1, 1), 1},
      // Saturation of the nanosecond difference.
      {"1700-01-01 00:00:00 +0000", utc(2025, 6, 1), 106751},
      {"0000-01-01 00:00:00 +0000", utc(2025, 6, 1), 106751},
      {"0000-02-29 00:00:00", utc(9999, 12, 31), 106751},
      {"1800-01-01 00:00:00 +0000", utc(2000, 1, 1), 73048},
      // Future dates.
      {"2024-01-16 10:00:01 +0000", jan16, 0},
      {"2024-01-17 10:00:00 +0000", jan16, 0},
      {"9999-12-31 23:59:59 +0000", jan16, 0},
      // A date that cannot be read gives no count, however old it looks.
      {"", jan16, std::nullopt},
      {"2024-01-15 10:00:00. +0000", jan16, std::nullopt},
      {"2023-02-29 12:00:00 +0000", utc(2023, 3, 2, 12), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseDaysStale(c.date, c.now), c.days) << c.date;
}

// The days are worked out from hours held as doubles, which at a thousand
// days can no longer hold a nanosecond: a difference that falls short of a
// whole number of days by one counts that day there, not at a hundred days.
// A difference past the signed 64-bit nanosecond range, by its seconds or by
// its nanoseconds, counts as that range's end.
TEST(DaysBetween, RoundingAndTheEndsOfTheNanosecondRange) {
  const Instant epoch = {0, 0};
  const struct {
    const char* what;
    Instant then;
    Instant now;
    std::int64_t days;
  } cases[] = {
      {"100 days less 1 ns", epoch, {100 * kSecondsPerDay - 1, 999999999}, 99},
      {"1000 days less 1 ns", epoch, {1000 * kSecondsPerDay - 1, 999999999}, 1000},
      {"1000 days less 1 us", epoch, {1000 * kSecondsPerDay - 1, 999999000}, 999},
      // The offsets, a few nanoseconds short of a whole number of days,
      // where whole hours plus the part hour and one division of the
      // nanoseconds round differently: the first and the last of each run,
      // found apart from the code by trying every offset up to 200,000 ns.
      {"1000 days less 7 ns", epoch, {1000 * kSecondsPerDay - 1, 999999993}, 999},
      {"1000 days less 8 ns", epoch, {1000 * kSecondsPerDay - 1, 999999992}, 999},
      {"10000 days less 53 ns", epoch, {10000 * kSecondsPerDay - 1, 999999947}, 9999},
      {"10000 days less 64 ns", epoch, {10000 * kSecondsPerDay - 1, 999999936}, 9999},
      {"50000 days less 257 ns", epoch, {std::int64_t{50000} * kSecondsPerDay - 1, 999999743}, 50000},
      {"50000 days less 419 ns", epoch, {std::int64_t{50000} * kSecondsPerDay - 1, 999999581}, 50000},
      {"100000 days less 513 ns", epoch, {std::int64_t{100000} * kSecondsPerDay - 1, 999999487}, 100000},
      {"100000 days less 838 ns", epoch, {std::int64_t{100000} * kSecondsPerDay - 1, 999999162}, 100000},
      {"the largest difference", epoch, {9223372036, 854775807}, 106751},
      {"1 ns past it", epoch, {9223372036, 854775808}, 106751},
      {"past it by the nanoseconds", epoch, {9223372036, 999999999}, 106751},
      {"past it by the seconds", epoch, {9223372037, 0}, 106751},
      {"below the smallest by the nanoseconds", {9223372036, 999999999}, epoch, 0},
      {"below the smallest by the seconds", {9223372037, 0}, epoch, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(daysBetween(c.then, c.now), c.days) << c.what;
}

}  // namespace
}  // namespace stalewood
