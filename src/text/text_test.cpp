#include <gtest/gtest.h>

#include <string>

#include "text/quote.h"
#include "text/trim.h"
#include "text/utf8.h"

namespace stalewood {
namespace {

TEST(Utf8, CountsCharactersAndEachInvalidByteAsOne) {
  const struct {
    std::string text;
    std::size_t characters;
  } cases[] = {
      {"", 0},
      {"main", 4},
      {"\xC3\xA9t\xC3\xA9", 3},  // "été"
      {"\xF0\x9F\x8C\xB2", 1},   // one four-byte character
      {"\xFF", 1},               // never valid
      {"\xC0\x80", 2},           // overlong NUL
      {"\xED\xA0\x80", 3},       // surrogate
      {"\xF4\x90\x80\x80", 4},   // past U+10FFFF
      {"\xE2\x82", 2},           // truncated at the end
      {"\xE2\x82"
       "a",
       3},              // truncated before ASCII
      {"\033[33m", 5},  // escape sequences count like text
  };
  for (const auto& c : cases) EXPECT_EQ(countCharacters(c.text), c.characters) << c.text;
}

TEST(Trim, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  const struct {
    std::string text;
    std::string trimmed;
  } cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"  main \n", "main"},
      {"a b", "a b"},
      {"\xC2\xA0main\xE3\x80\x80", "main"},  // NBSP and ideographic space
      {"\xE2\x80\xA8x\xE2\x80\x8A", "x"},    // line separator, hair space
      {"\xC2\x85x\xE1\x9A\x80", "x"},        // NEL, ogham space mark
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},    // zero width space is not white space
      {"\xFF \n", "\xFF"},                   // invalid byte ends the trailing run
      {" \xA0x", "\xA0x"},                   // a lone 0xA0 is not NBSP
      {"x \xC2", "x \xC2"},                  // truncated sequence ends the run
      {"\r\nmain\r\n", "main"},
  };
  for (const auto& c : cases) EXPECT_EQ(trimSpace(c.text), c.trimmed) << c.text;
}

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
