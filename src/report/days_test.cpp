#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "report/days.h"

namespace stalewood {
namespace {

Instant utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0, int nanos = 0) {
  using namespace std::chrono;
  const sys_days date = year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  return {date.time_since_epoch().count() * 86400 + hour * 3600 + minute * 60 + second, nanos};
}

TEST(ParseDaysStale, ReadsBothFormsAndCountsWholeDays) {
  const Instant march11 = utc(2024, 3, 11, 7);
  const Instant jan16 = utc(2024, 1, 16, 10);  // 24 h after 2024-01-15 10:00:00 UTC
  const struct {
    std::string date;
    Instant now;
    std::int64_t days;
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
      // Fractions, with "." or ",", only nine digits counted.
      {"2024-01-15 10:00:00.5 +0000", jan16, 0},
      {"2024-01-15 10:00:00,5 +0000", jan16, 0},
      {"2024-01-15 10:00:00.000000000999 +0000", jan16, 1},
      {"2024-01-15 10:00:00.000000001 +0000", jan16, 0},
      {"2024-01-15 09:59:59.999999999999", jan16, 1},
      {"2024-01-15 10:00:00. +0000", jan16, 0},
      // One-digit hour, runs of spaces.
      {"2024-01-15 9:05:00 +0000", jan16, 1},
      {"2024-01-15   10:00:00    +0000", jan16, 1},
      {"2024-01-15 10:00:00\t+0000", jan16, 0},
      {"2024-01-15\t10:00:00 +0000", jan16, 0},
      // Offset limits: up to 24 hours and 60 minutes.
      {"2024-01-16 10:00:00 +2400", utc(2024, 1, 16, 10), 1},
      {"2024-01-16 11:00:00 +2460", utc(2024, 1, 16, 10), 1},
      {"2024-01-16 11:00:00 +2500", utc(2024, 1, 17, 10), 0},
      {"2024-01-15 10:00:00 +0061", utc(2024, 1, 17, 10), 0},
      {"2024-01-14 10:00:00 -2459", utc(2024, 1, 16, 10), 0},
      // Calendar: leap days and month lengths.
      {"2024-02-29 12:00:00 +0000", utc(2024, 3, 2, 12), 2},
      {"2000-02-29 12:00:00 +0000", utc(2000, 3, 2, 12), 2},
      {"2023-02-29 12:00:00 +0000", utc(2023, 3, 2, 12), 0},
      {"1900-02-29 12:00:00 +0000", utc(1900, 3, 2, 12), 0},
      {"2024-02-30 12:00:00 +0000", utc(2024, 3, 5), 0},
      {"2024-04-31 12:00:00 +0000", utc(2024, 5, 5), 0},
      {"2024-12-31 23:59:59 +0000", utc(2025, 1, 1, 23, 59, 59), 1},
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
  };
  for (const auto& c : cases) EXPECT_EQ(parseDaysStale(c.date, c.now), c.days) << c.date;
}

TEST(ParseDaysStale, UnreadableTextsCountZero) {
  const Instant now = utc(2025, 1, 1);
  for (const std::string& date : std::vector<std::string>{
           "",
           " 2024-01-15 10:00:00 +0000",
           "2024-01-15 10:00:00 +0000 ",
           "2024-01-15 10:00:00 +0000\n",
           "2024-00-15 10:00:00",
           "2024-13-15 10:00:00",
           "2024-01-00 10:00:00",
           "2024-01-15 24:00:00",
           "2024-01-15 10:60:00",
           "2024-01-15 10:00:60",
           "2024-1-15 10:00:00",
           "2024-01-5 10:00:00",
           "2024-01-15 10:5:00",
           "2024-01-15 10:00:5",
           "20245-01-15 10:00:00",
           "024-01-15 10:00:00",
           "2024-01-15 10:00:00 +05:30",
           "2024-01-15T10:00:00 +0000",
           "2024-01-15 10:00:00Z",
           "2024-01-15 10:00:00 Z",
           "2024-01-15 10:00:00+0100",
           "2024-01-15 10:00:00 +010",
           "2024-01-15 10:00:00 +01000",
           "2024-01-15 10:00:00 0100",
           "2024-01-15 100:00:00",
           "2024-01-15 10:00",
           "2024-01-15",
           "+024-01-15 10:00:00",
           "2024-01-15 10:00:00 +0000 +0000",
           "2 days ago",
           std::string("2024-01-15 10:00:00\0", 20),
           "\xFF\xFF\xFF",
       }) {
    EXPECT_EQ(parseDaysStale(date, now), 0) << testing::PrintToString(date);
  }
}

// The last day of every month is read and the day after it is not, in
// leap years and others, century years included.
TEST(ParseDaysStale, EveryMonthHasItsLength) {
  const Instant now = utc(2102, 1, 1);
  for (const auto& [year, february] : {std::pair{2023, 28}, {2024, 29}, {2000, 29}, {1900, 28}, {2100, 28}}) {
    const int lengths[12] = {31, february, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
      char last[32], after[32];
      std::snprintf(last, sizeof last, "%04d-%02d-%02d 12:00:00 +0000", year, month, lengths[month - 1]);
      std::snprintf(after, sizeof after, "%04d-%02d-%02d 12:00:00", year, month, lengths[month - 1] + 1);
      EXPECT_GT(parseDaysStale(last, now), 0) << last;
      EXPECT_EQ(parseDaysStale(after, now), 0) << after;
    }
  }
}

TEST(ParseDaysStale, ClockReadingsSplitIntoSecondsAndNanos) {
  using namespace std::chrono;
  const Instant before = instantFromClock(system_clock::time_point(duration_cast<system_clock::duration>(-1ns)));
  EXPECT_EQ(before.seconds, -1);
  EXPECT_EQ(before.nanos, 999999999);
  const Instant after = instantFromClock(system_clock::time_point(duration_cast<system_clock::duration>(1500ms)));
  EXPECT_EQ(after.seconds, 1);
  EXPECT_EQ(after.nanos, 500000000);
}

// The days are worked out from hours held as doubles, which at a thousand
// days can no longer hold a nanosecond: a difference that falls short of a
// whole number of days by one counts that day there, not at a hundred days.
// A difference past the signed 64-bit nanosecond range, by its seconds or by
// its nanoseconds, counts as that range's end.
TEST(DaysBetween, RoundingAndTheEndsOfTheNanosecondRange) {
  constexpr std::int64_t kSecondsPerDay = 86400;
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
