#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "support/date.h"
#include "text/date.h"

namespace stalewood {
namespace {

// The instant as "seconds.nanos", so that a failed comparison shows both.
std::string shown(const std::optional<Instant>& instant) {
  if (!instant) return "unreadable";
  char text[40];
  std::snprintf(text, sizeof text, "%lld.%09d", static_cast<long long>(instant->seconds), instant->nanos);
  return text;
}

TEST(ReadCommitDate, GivesTheInstantEachFormNames) {
  const struct {
    std::string date;
    std::optional<Instant> instant;
  } cases[] = {
      // Whole seconds since 1970 written out, so that the helper is checked too.
      {"1970-01-01 00:00:00 +0000", Instant{0, 0}},
      {"1969-12-31 00:00:00 +0000", Instant{-86400, 0}},
      {"2024-03-10 06:30:00", Instant{1710052200, 0}},
      {"0000-01-01 00:00:00 +0000", Instant{-62167219200, 0}},
      // The offset is taken away; the plain form is UTC.
      {"2024-03-10 08:30:00 +0200", utc(2024, 3, 10, 6, 30)},
      {"2024-03-10 08:30:00", utc(2024, 3, 10, 8, 30)},
      {"2024-03-10 08:30:00 -0200", utc(2024, 3, 10, 10, 30)},
      {"2024-01-15 10:00:00", utc(2024, 1, 15, 10)},
      {"2024-01-15 10:00:00 +0000", utc(2024, 1, 15, 10)},
      {"2024-01-15 10:00:00 +0530", utc(2024, 1, 15, 4, 30)},
      // Fractions, after "." or ",": the first nine digits give the
      // nanoseconds, fewer are filled up with zeros, more are dropped.
      {"2024-01-15 10:00:00.5 +0000", utc(2024, 1, 15, 10, 0, 0, 500000000)},
      {"2024-01-15 10:00:00,5 +0000", utc(2024, 1, 15, 10, 0, 0, 500000000)},
      {"2024-01-15 10:00:00,5", utc(2024, 1, 15, 10, 0, 0, 500000000)},
      {"2024-01-15 10:00:00,000000001 -0100", utc(2024, 1, 15, 11, 0, 0, 1)},
      {"2024-01-15 10:00:00,123456789012", utc(2024, 1, 15, 10, 0, 0, 123456789)},
      {"2024-01-15 10:00:00.000000000999 +0000", utc(2024, 1, 15, 10)},
      {"2024-01-15 10:00:00.000000001 +0000", utc(2024, 1, 15, 10, 0, 0, 1)},
      {"2024-01-15 09:59:59.999999999999", utc(2024, 1, 15, 9, 59, 59, 999999999)},
      {"2024-01-15 10:00:00. +0000", std::nullopt},
      {"2024-01-15 10:00:00, +0000", std::nullopt},
      {"2024-01-15 10:00:00,", std::nullopt},
      {"2024-01-15 10:00:00;5 +0000", std::nullopt},
      {"2024-01-15 10:00:00.,5 +0000", std::nullopt},
      // One-digit hour, runs of spaces.
      {"2024-01-15 9:05:00 +0000", utc(2024, 1, 15, 9, 5)},
      {"2024-01-15   10:00:00    +0000", utc(2024, 1, 15, 10)},
      {"2024-01-15 10:00:00\t+0000", std::nullopt},
      {"2024-01-15\t10:00:00 +0000", std::nullopt},
      // Offset limits: up to 24 hours and 60 minutes.
      {"2024-01-16 10:00:00 +2400", utc(2024, 1, 15, 10)},
      {"2024-01-16 11:00:00 +2460", utc(2024, 1, 15, 10)},
      {"2024-01-16 11:00:00 +2500", std::nullopt},
      {"2024-01-15 10:00:00 +0061", std::nullopt},
      {"2024-01-14 10:00:00 -2459", utc(2024, 1, 15, 10, 59)},
      // Calendar: leap days and month lengths, far years.
      {"2024-02-29 12:00:00 +0000", utc(2024, 2, 29, 12)},
      {"2000-02-29 12:00:00 +0000", utc(2000, 2, 29, 12)},
      {"0000-02-29 00:00:00", utc(0, 2, 29)},
      {"2023-02-29 12:00:00 +0000", std::nullopt},
      {"1900-02-29 12:00:00 +0000", std::nullopt},
      {"2024-02-30 12:00:00 +0000", std::nullopt},
      {"2024-04-31 12:00:00 +0000", std::nullopt},
      {"2024-12-31 23:59:59 +0000", utc(2024, 12, 31, 23, 59, 59)},
      {"1700-01-01 00:00:00 +0000", utc(1700, 1, 1)},
      {"1800-01-01 00:00:00 +0000", utc(1800, 1, 1)},
      {"9999-12-31 23:59:59 +0000", utc(9999, 12, 31, 23, 59, 59)},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(readCommitDate(c.date)), shown(c.instant)) << c.date;
}

TEST(ReadCommitDate, RefusesTextsOfNeitherForm) {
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
    EXPECT_FALSE(readCommitDate(date).has_value()) << testing::PrintToString(date);
  }
}

// The last day of every month is read and the day after it is not, in
// leap years and others, century years included.
TEST(ReadCommitDate, EveryMonthHasItsLength) {
  for (const auto& [year, february] : {std::pair{2023, 28}, {2024, 29}, {2000, 29}, {1900, 28}, {2100, 28}}) {
    const int lengths[12] = {31, february, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month) {
      char last[32], after[32];
      std::snprintf(last, sizeof last, "%04d-%02d-%02d 12:00:00 +0000", year, month, lengths[month - 1]);
      std::snprintf(after, sizeof after, "%04d-%02d-%02d 12:00:00", year, month, lengths[month - 1] + 1);
      EXPECT_EQ(shown(readCommitDate(last)),
                shown(utc(year, static_cast<unsigned>(month), static_cast<unsigned>(lengths[month - 1]), 12)))
          << last;
      EXPECT_FALSE(readCommitDate(after).has_value()) << after;
    }
  }
}

TEST(InstantFromClock, SplitsIntoSecondsAndNanos) {
  using namespace std::chrono;
  const Instant before = instantFromClock(system_clock::time_point(duration_cast<system_clock::duration>(-1ns)));
  EXPECT_EQ(before.seconds, -1);
  EXPECT_EQ(before.nanos, 999999999);
  const Instant after = instantFromClock(system_clock::time_point(duration_cast<system_clock::duration>(1500ms)));
  EXPECT_EQ(after.seconds, 1);
  EXPECT_EQ(after.nanos, 500000000);
  // On a whole second, before the epoch too, the nanoseconds are 0.
  const Instant whole = instantFromClock(system_clock::time_point(duration_cast<system_clock::duration>(2s)));
  EXPECT_EQ(whole.seconds, 2);
  EXPECT_EQ(whole.nanos, 0);
  const Instant wholeBefore = instantFromClock(system_clock::time_point(duration_cast<system_clock::duration>(-1s)));
  EXPECT_EQ(wholeBefore.seconds, -1);
  EXPECT_EQ(wholeBefore.nanos, 0);
}

}  // namespace
}  // namespace stalewood
