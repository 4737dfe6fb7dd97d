// Fuzzes the reading of committer dates. The first 8 input bytes give the
// instant now (any signed 64-bit count of nanoseconds since 1970), the
// next byte chooses how the rest is used:
//  - even: the rest is the date text as it is, read also by a reference
//          made of a regular expression and std::chrono's calendar;
//  - odd:  the rest describes the fields of a date (each in or just out of
//          its range, with varied separators, fraction and offset), which
//          is written out and read back; the expected days are worked out
//          here with std::chrono's calendar and 128-bit arithmetic.
// For every text: the days are unknown exactly when the reference cannot
// read the date, and otherwise lie within 0..106751 and grow with now; a
// text the reader accepts is refused once a byte other than a digit or a
// space is appended.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "check.h"
#include "report/days.h"

using namespace stalewood;

namespace {

constexpr std::int64_t kMaxDays = 106751;
constexpr __int128 kWideNanosPerSecond = 1000000000;

Instant instantAt(std::int64_t nanos) {
  return instantFromClock(std::chrono::system_clock::time_point(std::chrono::nanoseconds(nanos)));
}

// Days by the documented steps, from the exact difference in nanoseconds.
std::int64_t expectedDays(__int128 difference) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  const std::int64_t elapsed = difference > kMax   ? kMax
                               : difference < kMin ? kMin
                                                   : static_cast<std::int64_t>(difference);
  constexpr std::int64_t kHour = 3600000000000;
  const std::int64_t h = elapsed / kHour;
  const std::int64_t r = elapsed - h * kHour;
  const double hours = static_cast<double>(h) + static_cast<double>(r) / 3600000000000.0;
  const auto days = static_cast<std::int64_t>(hours / 24.0);
  return days < 0 ? 0 : days;
}

// Reads the input from the front; zero once it runs out.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  unsigned upTo(unsigned limit) { return next() % (limit + 1); }  // 0..limit
};

std::string twoDigits(unsigned value) {
  return std::string{static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The instant a text names, in nanoseconds since 1970, read by a regular
// expression of each form; nothing when the text is refused.
std::optional<__int128> referenceInstant(const std::string& text) {
  static const std::regex zoned(
      R"(^(\d{4})-(\d{2})-(\d{2}) +(\d{1,2}):(\d{2}):(\d{2})(?:[.,](\d+))? +([+-])(\d{2})(\d{2})$)");
  static const std::regex plain(R"(^(\d{4})-(\d{2})-(\d{2}) +(\d{1,2}):(\d{2}):(\d{2})(?:[.,](\d+))?$)");
  std::smatch m;
  const bool isZoned = std::regex_match(text, m, zoned);
  if (!isZoned && !std::regex_match(text, m, plain)) return std::nullopt;
  const auto number = [&m](int i) { return std::stoi(m[i].str()); };
  namespace chr = std::chrono;
  const chr::year_month_day date{chr::year{number(1)}, chr::month{static_cast<unsigned>(number(2))},
                                 chr::day{static_cast<unsigned>(number(3))}};
  if (!date.ok() || number(4) > 23 || number(5) > 59 || number(6) > 59) return std::nullopt;
  std::int64_t seconds =
      chr::sys_days(date).time_since_epoch().count() * 86400LL + number(4) * 3600 + number(5) * 60 + number(6);
  if (isZoned) {
    if (number(9) > 24 || number(10) > 60) return std::nullopt;
    const std::int64_t offset = number(9) * 3600 + number(10) * 60;
    seconds += m[8].str() == "-" ? offset : -offset;
  }
  const std::string fraction = (m[7].str() + "000000000").substr(0, 9);
  return static_cast<__int128>(seconds) * kWideNanosPerSecond + std::stoll(fraction);
}

void checkStructured(Bytes in, std::int64_t nowNanos) {
  // Fields; each can fall just outside what is accepted.
  const unsigned yearPick = in.next();
  unsigned year = (yearPick << 8 | in.next()) % 10000;
  if (yearPick % 7 == 0) year = 1900 + in.upTo(160);  // close to the clock's range
  const unsigned month = in.upTo(13);
  const unsigned day = in.upTo(32);
  const unsigned hour = in.upTo(24);
  const unsigned minute = in.upTo(60);
  const unsigned second = in.upTo(60);
  const unsigned layout = in.next();
  const bool oneDigitHour = hour < 10 && (layout & 1);
  const unsigned dateSpaces = 1 + (layout >> 1 & 1) * in.upTo(3);
  const unsigned offsetSpaces = 1 + (layout >> 2 & 1) * in.upTo(3);
  const bool zoned = layout >> 3 & 1;
  const char fractionMark = (layout >> 4 & 1) ? ',' : '.';
  const unsigned fractionDigits = (layout >> 5 & 1) ? in.upTo(12) : 0;
  std::string fraction;
  for (unsigned i = 0; i < fractionDigits; ++i) fraction += static_cast<char>('0' + in.next() % 10);
  const bool negativeOffset = layout >> 6 & 1;
  const unsigned offsetHours = in.upTo(25);
  const unsigned offsetMinutes = in.upTo(61);

  std::string text = std::to_string(year / 1000) + std::to_string(year / 100 % 10) + twoDigits(year % 100) + "-" +
                     twoDigits(month) + "-" + twoDigits(day) + std::string(dateSpaces, ' ') +
                     (oneDigitHour ? std::to_string(hour) : twoDigits(hour)) + ":" + twoDigits(minute) + ":" +
                     twoDigits(second);
  if (fractionDigits > 0) text += fractionMark + fraction;
  if (zoned) {
    text += std::string(offsetSpaces, ' ') + (negativeOffset ? "-" : "+") + twoDigits(offsetHours) +
            twoDigits(offsetMinutes);
  }

  namespace chr = std::chrono;
  const chr::year_month_day date{chr::year{static_cast<int>(year)}, chr::month{month}, chr::day{day}};
  const bool valid = month >= 1 && month <= 12 && date.ok() && hour <= 23 && minute <= 59 && second <= 59 &&
                     (!zoned || (offsetHours <= 24 && offsetMinutes <= 60));
  const Instant now = instantAt(nowNanos);
  const std::optional<std::int64_t> read = parseDaysStale(text, now);
  FUZZ_CHECK(read.has_value() == valid);
  if (!valid) return;
  const std::int64_t got = *read;
  std::int64_t nanos = 0;
  for (unsigned i = 0; i < 9; ++i) nanos = nanos * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  const std::int64_t epochDays = chr::sys_days(date).time_since_epoch().count();
  std::int64_t seconds = epochDays * 86400 + hour * 3600 + minute * 60 + second;
  if (zoned) {
    const std::int64_t offset = offsetHours * 3600 + offsetMinutes * 60;
    seconds += negativeOffset ? offset : -offset;
  }
  const __int128 then = static_cast<__int128>(seconds) * kWideNanosPerSecond + nanos;
  const std::int64_t want = expectedDays(static_cast<__int128>(nowNanos) - then);
  if (got != want) {
    std::fprintf(stderr, "text \"%s\" now %lld: got %lld, want %lld\n", text.c_str(), static_cast<long long>(nowNanos),
                 static_cast<long long>(got), static_cast<long long>(want));
  }
  FUZZ_CHECK(got == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  std::int64_t nowNanos;
  std::memcpy(&nowNanos, data, sizeof nowNanos);
  const bool structured = data[8] & 1;
  if (structured) {
    checkStructured(Bytes{data + 9, size - 9}, nowNanos);
    return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 9), size - 9);

  constexpr std::int64_t kLatest = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t kEarliest = std::numeric_limits<std::int64_t>::min();
  const std::optional<std::int64_t> days = parseDaysStale(text, instantAt(nowNanos));
  FUZZ_CHECK(parseDaysStale(text, instantAt(nowNanos)) == days);  // pure
  if (text.size() <= 80) {
    const auto then = referenceInstant(std::string(text));
    FUZZ_CHECK(days.has_value() == then.has_value());
    if (then) FUZZ_CHECK(*days == expectedDays(static_cast<__int128>(nowNanos) - *then));
  }
  // Whether a date can be read does not depend on now.
  const std::optional<std::int64_t> earliest = parseDaysStale(text, instantAt(kEarliest));
  const std::optional<std::int64_t> latest = parseDaysStale(text, instantAt(kLatest));
  FUZZ_CHECK(earliest.has_value() == days.has_value() && latest.has_value() == days.has_value());
  if (!days) return 0;
  FUZZ_CHECK(*days >= 0 && *days <= kMaxDays);

  // Monotone in now, from the earliest to the latest instant; a day later
  // adds at most one day, or two where the rounding of the hours meets a
  // whole day.
  FUZZ_CHECK(*earliest <= *days && *days <= *latest);
  constexpr std::int64_t kDay = 86400 * 1000000000LL;
  const std::int64_t later = nowNanos > kLatest - kDay ? kLatest : nowNanos + kDay;
  const std::optional<std::int64_t> laterDays = parseDaysStale(text, instantAt(later));
  FUZZ_CHECK(laterDays && *laterDays >= *days && *laterDays <= *days + 2);

  // Accepted texts end right after their last field: one more byte that is
  // no digit and no space, or a leading space, and the text is refused.
  const char added = static_cast<char>(data[8] | 1);  // odd, so never a space
  if (added < '0' || added > '9') {
    const std::string longer = std::string(text) + added;
    FUZZ_CHECK(!parseDaysStale(longer, instantAt(kLatest)));
    FUZZ_CHECK(!parseDaysStale(longer, instantAt(nowNanos)));
  }
  FUZZ_CHECK(!parseDaysStale(" " + std::string(text), instantAt(kLatest)));
  return 0;
}
