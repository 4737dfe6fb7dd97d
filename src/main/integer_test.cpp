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
  };
  for (const auto& c : cases) {
    const Result<std::int64_t> result = parseInteger(c.text);
    ASSERT_FALSE(result) << c.text;
    EXPECT_EQ(result.failureText(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace stalewood
