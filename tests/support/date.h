#pragma once

#include <chrono>

#include "text/date.h"

namespace stalewood {

// The instant of a UTC calendar date and time, for the tests of the date
// reader and of the day counts.
inline Instant utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0,
                   int nanos = 0) {
  using namespace std::chrono;
  const sys_days date = year_month_day{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
  return {
      date.time_since_epoch().count() * kSecondsPerDay + hour * kSecondsPerHour + minute * kSecondsPerMinute + second,
      nanos};
}

}  // namespace stalewood
