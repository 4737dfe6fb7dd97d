#include <gtest/gtest.h>

#include <string>

#include "text/escape.h"
#include "text/quote.h"
#include "text/utf8.h"

namespace stalewood {
namespace {

// Lead bytes and second bytes on each side of every bound of the encoding.
// A sequence that is refused is read as that many bytes, each shown as
// \xNN, when quoted and on a terminal alike.
TEST(Utf8, LeadAndSecondByteBoundsHoldForDecodeShowAndQuote) {
  const struct {
    std::string text;
    std::size_t length;  // of the sequence decoded at its start; 0 for none
    char32_t codePoint;
    std::size_t columns;  // on a terminal: more than 2 for an escape
    std::string shown;    // quoted
  } cases[] = {
      {"\x7F", 1, 0x7F, 4, R"("\x7f")"},
      {"\x80", 0, 0, 4, R"("\x80")"},
      {"\xBF\x80", 0, 0, 8, R"("\xbf\x80")"},
      {"\xC0\x80", 0, 0, 8, R"("\xc0\x80")"},
      {"\xC1\xBF", 0, 0, 8, R"("\xc1\xbf")"},
      {"\xC2\x80", 2, 0x80, 6, R"("\u0080")"},
      {"\xC2\x7F", 0, 0, 8, R"("\xc2\x7f")"},
      {"\xC2\xC0", 0, 0, 8, R"("\xc2\xc0")"},
      {"\xDF\xBF", 2, 0x7FF, 1, "\"\xDF\xBF\""},
      {"\xE0\x9F\xBF", 0, 0, 12, R"("\xe0\x9f\xbf")"},  // overlong
      {"\xE0\xA0\x80", 3, 0x800, 1, "\"\xE0\xA0\x80\""},
      {"\xE1\x80\x80", 3, 0x1000, 1, "\"\xE1\x80\x80\""},
      {"\xE1\x7F\x80", 0, 0, 12, R"("\xe1\x7f\x80")"},
      {"\xE1\x80\x7F", 0, 0, 12, R"("\xe1\x80\x7f")"},
      {"\xE1\x80\xC0", 0, 0, 12, R"("\xe1\x80\xc0")"},
      {"\xEC\xBF\xBF", 3, 0xCFFF, 2, "\"\xEC\xBF\xBF\""},
      {"\xED\x9F\xBF", 3, 0xD7FF, 6, R"("\ud7ff")"},            // unassigned
      {"\xED\xA0\x80", 0, 0, 12, R"("\xed\xa0\x80")"},          // surrogate
      {"\xEE\x80\x80", 3, 0xE000, 1, R"("\ue000")"},            // private use
      {"\xEF\xBF\xBF", 3, 0xFFFF, 6, R"("\uffff")"},            // a noncharacter
      {"\xF0\x8F\xBF\xBF", 0, 0, 16, R"("\xf0\x8f\xbf\xbf")"},  // overlong
      {"\xF0\x90\x80\x80", 4, 0x10000, 1, "\"\xF0\x90\x80\x80\""},
      {"\xF1\x80\x80\x80", 4, 0x40000, 10, R"("\U00040000")"},  // unassigned
      {"\xF1\x80\x80\xC0", 0, 0, 16, R"("\xf1\x80\x80\xc0")"},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF, 10, R"("\U0010ffff")"},  // a noncharacter
      {"\xF4\x90\x80\x80", 0, 0, 16, R"("\xf4\x90\x80\x80")"},   // past U+10FFFF
      {"\xF5\x80\x80\x80", 0, 0, 16, R"("\xf5\x80\x80\x80")"},
      {"\xF6\x80\x80\x80", 0, 0, 16, R"("\xf6\x80\x80\x80")"},
      {"\xF7\xBF\xBF\xBF", 0, 0, 16, R"("\xf7\xbf\xbf\xbf")"},
      {"\xF8\x88\x80\x80\x80", 0, 0, 20, R"("\xf8\x88\x80\x80\x80")"},
      {"\xFF", 0, 0, 4, R"("\xff")"},
      {"\xF0\x90\x80", 0, 0, 12, R"("\xf0\x90\x80")"},  // cut short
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
    // On a terminal, a character is shown as it is, or as the quoted form
    // escapes it.
    std::string onTerminal;
    const Shown measured = showText(c.text + "a", &onTerminal);
    const bool escaped = c.columns > 2;
    EXPECT_EQ(onTerminal, (escaped ? c.shown.substr(1, c.shown.size() - 2) : c.text) + "a");
    EXPECT_EQ(measured.columns, c.columns + 1);
    EXPECT_EQ(measured.escaped, escaped);
    EXPECT_EQ(quoteValue(c.text), c.shown);
  }
}

}  // namespace
}  // namespace stalewood
