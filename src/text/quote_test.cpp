#include <gtest/gtest.h>

#include <string>

#include "text/quote.h"

namespace stalewood {
namespace {

TEST(Quote, EscapesLikeTheParserMessagesShowValues) {
  const struct {
    std::string value;
    std::string shown;
  } cases[] = {
      {"", R"("")"},
      {"abc", R"("abc")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\a\b\f\n\r\t\v", R"("\a\b\f\n\r\t\v")"},
      {std::string("\0\x1b\x7f", 3), R"("\x00\x1b\x7f")"},
      {"\xFF\xC3", R"("\xff\xc3")"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "\"caf\xC3\xA9 \xE2\x82\xAC\""},  // printable non-ASCII stays
      {"\xC2\xA0", R"("\u00a0")"},                                   // no-break space
      {"\xC2\xAD", R"("\u00ad")"},                                   // soft hyphen
      {"\xE2\x80\x8B", R"("\u200b")"},
      {"\xF3\xA0\x80\x81", R"("\U000e0001")"},       // language tag
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},  // emoji is a symbol
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},          // an encoded U+FFFD stays
      {"\xCD\xB8", R"("\u0378")"},                   // unassigned
  };
  for (const auto& c : cases) EXPECT_EQ(quoteValue(c.value), c.shown);
}

}  // namespace
}  // namespace stalewood
