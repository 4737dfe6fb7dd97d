#include <gtest/gtest.h>

#include <string>

#include "text/quote.h"
#include "text/trim.h"
#include "text/utf8.h"
#include "text/width.h"

namespace stalewood {
namespace {

// Lead bytes and second bytes on each side of every bound of the encoding.
// A sequence that is refused is read as that many bytes of one column each,
// each shown as \xNN when quoted.
TEST(Utf8, LeadAndSecondByteBoundsHoldForDecodeWidthAndQuote) {
  const struct {
    std::string text;
    std::size_t length;  // of the sequence decoded at its start; 0 for none
    char32_t codePoint;
    std::string shown;
  } cases[] = {
      {"\x7F", 1, 0x7F, R"("\x7f")"},
      {"\x80", 0, 0, R"("\x80")"},
      {"\xBF\x80", 0, 0, R"("\xbf\x80")"},
      {"\xC0\x80", 0, 0, R"("\xc0\x80")"},
      {"\xC1\xBF", 0, 0, R"("\xc1\xbf")"},
      {"\xC2\x80", 2, 0x80, R"("\u0080")"},
      {"\xC2\x7F", 0, 0, R"("\xc2\x7f")"},
      {"\xC2\xC0", 0, 0, R"("\xc2\xc0")"},
      {"\xDF\xBF", 2, 0x7FF, "\"\xDF\xBF\""},
      {"\xE0\x9F\xBF", 0, 0, R"("\xe0\x9f\xbf")"},  // overlong
      {"\xE0\xA0\x80", 3, 0x800, "\"\xE0\xA0\x80\""},
      {"\xE1\x80\x80", 3, 0x1000, "\"\xE1\x80\x80\""},
      {"\xE1\x7F\x80", 0, 0, R"("\xe1\x7f\x80")"},
      {"\xE1\x80\x7F", 0, 0, R"("\xe1\x80\x7f")"},
      {"\xE1\x80\xC0", 0, 0, R"("\xe1\x80\xc0")"},
      {"\xEC\xBF\xBF", 3, 0xCFFF, "\"\xEC\xBF\xBF\""},
      {"\xED\x9F\xBF", 3, 0xD7FF, R"("\ud7ff")"},
      {"\xED\xA0\x80", 0, 0, R"("\xed\xa0\x80")"},  // surrogate
      {"\xEE\x80\x80", 3, 0xE000, R"("\ue000")"},
      {"\xEF\xBF\xBF", 3, 0xFFFF, R"("\uffff")"},
      {"\xF0\x8F\xBF\xBF", 0, 0, R"("\xf0\x8f\xbf\xbf")"},  // overlong
      {"\xF0\x90\x80\x80", 4, 0x10000, "\"\xF0\x90\x80\x80\""},
      {"\xF1\x80\x80\x80", 4, 0x40000, R"("\U00040000")"},
      {"\xF1\x80\x80\xC0", 0, 0, R"("\xf1\x80\x80\xc0")"},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF, R"("\U0010ffff")"},
      {"\xF4\x90\x80\x80", 0, 0, R"("\xf4\x90\x80\x80")"},  // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0, R"("\xf5\x80\x80\x80")"},
      {"\xF6\x80\x80\x80", 0, 0, R"("\xf6\x80\x80\x80")"},
      {"\xF7\xBF\xBF\xBF", 0, 0, R"("\xf7\xbf\xbf\xbf")"},
      {"\xF8\x88\x80\x80\x80", 0, 0, R"("\xf8\x88\x80\x80\x80")"},
      {"\xFF", 0, 0, R"("\xff")"},
      {"\xF0\x90\x80", 0, 0, R"("\xf0\x90\x80")"},  // cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    // Decoded where it starts and after a byte of ASCII.
    for (const std::string& text : {c.text, "a" + c.text}) {
      const std::size_t pos = text.size() - c.text.size();
      char32_t codePoint = 0;
      EXPECT_EQ(decodeUtf8(text, pos, codePoint), c.length);
      if (c.length != 0) {
        EXPECT_EQ(codePoint, c.codePoint);
      }
    }
    const std::size_t columns = c.length == 0 ? c.text.size() : static_cast<std::size_t>(characterWidth(c.codePoint));
    EXPECT_EQ(displayWidth(c.text + "a"), columns + 1);
    EXPECT_EQ(quoteValue(c.text), c.shown);
  }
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

// Every white-space character, and the code points on each side of each
// run of them, at both ends of a name.
TEST(Trim, EveryWhiteSpaceCharacterAndItsNeighbours) {
  const auto utf8 = [](char32_t c) {
    std::string out;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
  };
  const char32_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680, 0x2000,
                             0x2001, 0x2005, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  const char32_t others[] = {0x08,   0x0E,   0x1F,   0x21,   0x84,   0x86,   0x9F,   0xA1,   0x167F, 0x1681, 0x1FFF,
                             0x200B, 0x2027, 0x202A, 0x202E, 0x2030, 0x205E, 0x2060, 0x2FFF, 0x3001, 0xFEFF};
  for (const char32_t c : spaces) {
    EXPECT_TRUE(isUnicodeSpace(c)) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(trimSpace(utf8(c) + "x" + utf8(c)), "x") << std::hex << static_cast<unsigned>(c);
  }
  for (const char32_t c : others) {
    EXPECT_FALSE(isUnicodeSpace(c)) << std::hex << static_cast<unsigned>(c);
    EXPECT_EQ(trimSpace(utf8(c) + "x" + utf8(c)), utf8(c) + "x" + utf8(c)) << std::hex << static_cast<unsigned>(c);
  }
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
