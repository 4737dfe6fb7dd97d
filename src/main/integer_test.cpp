#include <gtest/gtest.h>

#include <string>

#include "main/integer.h"

namespace stalewood {
namespace {

constexpr const char* kParse = "parse error";
constexpr const char* kRange = "value out of range";

TEST(ParseInteger, ReadsBasesSignsAndUnderscores) {
  const struct {
    std::string text;
    std::int64_t value;
  } cases[] = {
      {"0", 0},
      {"-0", 0},
      {"42", 42},
      {"+7", 7},
      {"-5", -5},
      {"010", 8},
      {"0x1e", 30},
      {"0X1E", 30},
      {"0b11", 3},
      {"0B11", 3},
      {"0o17", 15},
      {"0O17", 15},
      {"1_0", 10},
      {"0x_1e", 30},
      {"0_17", 15},
      {"0o_17", 15},
      {"0b_1_1", 3},
      {"-0x_F_F", -255},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"0x7fffffffffffffff", INT64_MAX},
      // -2^63 in every base.
      {"-0x8000000000000000", INT64_MIN},
      {"-0o1000000000000000000000", INT64_MIN},
      {"-01000000000000000000000", INT64_MIN},
      {"-0b1" + std::string(63, '0'), INT64_MIN},
  };
  for (const auto& c : cases) {
    const Result<std::int64_t> result = parseInteger(c.text);
    ASSERT_TRUE(result) << c.text << ": " << result.failureText();
    EXPECT_EQ(*result, c.value) << c.text;
  }
}

TEST(ParseInteger, RefusesWithTheFirstProblemMet) {
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", kParse},
      {"+", kParse},
      {"-", kParse},
      {"+-5", kParse},
      {"08", kParse},
      {"0x", kParse},
      {"0b", kParse},
      {"0b2", kParse},
      {"7.5", kParse},
      {"1e3", kParse},
      {" 5", kParse},
      {"5 ", kParse},
      {"_10", kParse},
      {"10_", kParse},
      {"1__0", kParse},
      {"0x_", kParse},
      {"9223372036854775808", kRange},
      {"-9223372036854775809", kRange},
      {"18446744073709551615", kRange},   // fits 64 bits unsigned, not signed
      {"18446744073709551616x", kRange},  // magnitude passes 2^64 - 1 before the bad byte
      {"9223372036854775808x", kParse},   // 2^63 then a bad byte
      // At the exact cutoff, 2^64 - 1, the bad character decides.
      {"0x" + std::string(16, 'f') + "g", kParse},
      {"0b" + std::string(64, '1') + "2", kParse},
      {"18446744073709551615x", kParse},
      {"99999999999999999999_", kRange},  // range found in the loop, before the underscore check
      // 2^63, one past the signed limit, in every base.
      {"0x8000000000000000", kRange},
      {"0o1000000000000000000000", kRange},
      {"01000000000000000000000", kRange},
      {"0b1" + std::string(63, '0'), kRange},
      {"-0x8000000000000001", kRange},
      // The first values past 2^64 - 1 in every base, which wrap round to
      // small ones (2^64 to 0, 2^64 + 4 to 4) unless the magnitude is
      // checked before each digit is added.
      {"18446744073709551616", kRange},
      {"18446744073709551620", kRange},
      {"-18446744073709551616", kRange},
      {"18_446_744_073_709_551_620", kRange},
      {"0x10000000000000000", kRange},
      {"0x1_0000_0000_0000_0004", kRange},
      {"-0X10000000000000000", kRange},
      {"0o2000000000000000000000", kRange},
      {"02000000000000000000000", kRange},
      {"0o2_000_000_000_000_000_000_004", kRange},
      {"0b1" + std::string(64, '0'), kRange},
      {"0b_1" + std::string(61, '0') + "_100", kRange},
  };
  for (const auto& c : cases) {
    const Result<std::int64_t> result = parseInteger(c.text);
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.failureText(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace stalewood
