#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "text/escape.h"
#include "text/width.h"

namespace stalewood {
namespace {

// The text in a heap block of exactly its size, so that AddressSanitizer
// catches a read past its end.
struct ExactCopy {
  explicit ExactCopy(std::string_view text) : bytes(new char[text.size()]), size(text.size()) {
    std::copy(text.begin(), text.end(), bytes.get());
  }
  std::string_view view() const { return {bytes.get(), size}; }
  std::unique_ptr<char[]> bytes;
  std::size_t size;
};

std::string escaped(std::string_view text) {
  std::string out;
  appendEscaped(out, ExactCopy(text).view());
  return out;
}

EscapedWidth measured(std::string_view text) { return measureEscaped(ExactCopy(text).view()); }

TEST(Escape, EveryC0CodeAndDel) {
  const char* const expected[32] = {
      R"(\x00)", R"(\x01)", R"(\x02)", R"(\x03)", R"(\x04)", R"(\x05)", R"(\x06)", R"(\a)",
      R"(\b)",   R"(\t)",   R"(\n)",   R"(\v)",   R"(\f)",   R"(\r)",   R"(\x0e)", R"(\x0f)",
      R"(\x10)", R"(\x11)", R"(\x12)", R"(\x13)", R"(\x14)", R"(\x15)", R"(\x16)", R"(\x17)",
      R"(\x18)", R"(\x19)", R"(\x1a)", R"(\x1b)", R"(\x1c)", R"(\x1d)", R"(\x1e)", R"(\x1f)",
  };
  for (int code = 0; code < 32; ++code) {
    const std::string text = "a" + std::string(1, static_cast<char>(code)) + "b";
    EXPECT_EQ(escaped(text), std::string("a") + expected[code] + "b") << code;
  }
  EXPECT_EQ(escaped("\x7F"), R"(\x7f)");
}

TEST(Escape, ControlsStrayBytesAndBidiControls) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"Evil\033[2J", R"(Evil\x1b[2J)"},
      {"\033]0;title\a", R"(\x1b]0;title\a)"},
      {"over\rwrite", R"(over\rwrite)"},
      {"back\\slash \"quoted\"", "back\\slash \"quoted\""},  // only controls change
      // C1 controls as well-formed UTF-8, and the characters around them.
      {"\xC2\x80", R"(\u0080)"},
      {"\xC2\x9B"
       "31m",
       R"(\u009b31m)"},
      {"\xC2\x9F", R"(\u009f)"},
      {"\xC2\xA0", "\xC2\xA0"},  // no-break space
      // Each byte at which no well-formed sequence begins is escaped on its
      // own, and decoding goes on at the next byte.
      {"\xC2\x7F", R"(\xc2\x7f)"},  // a lone lead byte, then DEL
      {"\x80", R"(\x80)"},
      {"\x9B", R"(\x9b)"},
      {"\xFF\xFE", R"(\xff\xfe)"},
      {"M\xFCller", R"(M\xfcller)"},
      {"\xC0\x80", R"(\xc0\x80)"},                  // overlong NUL
      {"\xC0\x9B", R"(\xc0\x9b)"},                  // overlong ESC
      {"\xE0\x80\x80", R"(\xe0\x80\x80)"},          // overlong, three bytes
      {"\xF0\x80\x80\x80", R"(\xf0\x80\x80\x80)"},  // overlong, four bytes
      {"\xED\xA0\x80", R"(\xed\xa0\x80)"},          // a surrogate
      {"\xF4\x90\x80\x80", R"(\xf4\x90\x80\x80)"},  // past U+10FFFF
      {"\xE2\x82", R"(\xe2\x82)"},                  // truncated at the end
      {"\xE2\x82x", R"(\xe2\x82x)"},
      {"\xF0\x9F\x98", R"(\xf0\x9f\x98)"},
      {"\xE2\xC2\x9B", R"(\xe2\u009b)"},  // a cut sequence, then a C1 control
      {"\xE5\x90\x8D\n", "\xE5\x90\x8D\\n"},
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},          // U+FFFD is a character like any other
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},  // U+10FFFF
      // The bidirectional embedding, override and isolate controls.
      {"\xE2\x80\xAA", R"(\u202a)"},
      {"\xE2\x80\xAB", R"(\u202b)"},
      {"\xE2\x80\xAC", R"(\u202c)"},
      {"\xE2\x80\xAD", R"(\u202d)"},
      {"fix-\xE2\x80\xAEtxt.exe", R"(fix-\u202etxt.exe)"},
      {"\xE2\x81\xA6", R"(\u2066)"},
      {"\xE2\x81\xA7", R"(\u2067)"},
      {"\xE2\x81\xA8", R"(\u2068)"},
      {"\xE2\x81\xA9", R"(\u2069)"},
      // Their neighbours stay: the marks that right-to-left text needs, the
      // joiners and variation selectors of emoji, and the code points that
      // border the two ranges.
      {"\xE2\x80\x8E\xE2\x80\x8F", "\xE2\x80\x8E\xE2\x80\x8F"},  // U+200E, U+200F
      {"\xE2\x80\x8C\xE2\x80\x8D", "\xE2\x80\x8C\xE2\x80\x8D"},  // U+200C, U+200D
      {"\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4\xEF\xB8\x8F"},  // U+2764 U+FE0F
      {"\xE2\x80\xA9\xE2\x80\xAF", "\xE2\x80\xA9\xE2\x80\xAF"},  // U+2029, U+202F
      {"\xE2\x81\xA5\xE2\x81\xAA", "\xE2\x81\xA5\xE2\x81\xAA"},  // U+2065, U+206A
  };
  for (const auto& c : cases) {
    EXPECT_EQ(escaped(c.text), c.shown) << testing::PrintToString(c.text);
    // The width is that of the text as it is shown.
    const EscapedWidth width = measured(c.text);
    EXPECT_EQ(width.columns, displayWidth(c.shown)) << testing::PrintToString(c.text);
    EXPECT_EQ(width.escaped, c.shown != c.text) << testing::PrintToString(c.text);
  }
}

TEST(Escape, WidthCountsTheEscapeNotTheControl) {
  const struct {
    std::string text;
    std::size_t width;
  } cases[] = {
      {"a\tb", 4},
      {"\033", 4},
      {"\xC2\x9B", 6},
      {"\x7F\x7F", 8},
      {"\xE5\x90\x8D\xE5\x89\x8D\n", 6},  // two wide characters and \n
      {"\xFF\t", 6},
      {"M\xFCller", 9},
      {"\xE2\x80\xAE", 6},
  };
  for (const auto& c : cases) EXPECT_EQ(measured(c.text).columns, c.width) << testing::PrintToString(c.text);
  // Other characters are not escapes of their own.
  EscapeBuffer buffer;
  for (const char32_t c :
       {char32_t{' '}, char32_t{'~'}, char32_t{0xA0}, char32_t{0x7F0}, char32_t{0x200F}, char32_t{0x2029},
        char32_t{0x202F}, char32_t{0x2065}, char32_t{0x206A}, char32_t{0xFFFD}, char32_t{0x1F600}}) {
    EXPECT_TRUE(controlEscape(c, buffer).empty()) << static_cast<unsigned>(c);
  }
}

// Longer texts are read a word at a time: a control character, a stray
// byte, or a character that only looks like one, is found at every offset.
TEST(Escape, EveryOffsetOfALongerText) {
  const struct {
    std::string piece;
    std::string shown;
    std::size_t columns;
  } cases[] = {
      {std::string(1, '\0'), R"(\x00)", 4},
      {"\x1F", R"(\x1f)", 4},
      {"\x7F", R"(\x7f)", 4},
      {"\x1B", R"(\x1b)", 4},
      {"\xC2\x80", R"(\u0080)", 6},
      {"\xC2\x9F", R"(\u009f)", 6},
      {"\xC2\xA0", "\xC2\xA0", 1},  // not a control
      {"\xC2", R"(\xc2)", 4},       // a lone lead byte
      {"\x80", R"(\x80)", 4},
      {"\x9B", R"(\x9b)", 4},
      {"\xFF", R"(\xff)", 4},
      {"\xE2\x82", R"(\xe2\x82)", 8},
      {"\xED\xA0\x80", R"(\xed\xa0\x80)", 12},
      {"\xE2\x80\xAE", R"(\u202e)", 6},
      {"\xE2\x81\xA9", R"(\u2069)", 6},
      {"\xE2\x80\x8F", "\xE2\x80\x8F", 0},  // U+200F, not escaped
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD", 1},
      {"\xE5\x90\x8D", "\xE5\x90\x8D", 2},  // wide
      {"~", "~", 1},
  };
  for (const auto& c : cases) {
    for (std::size_t before = 0; before <= 17; ++before) {
      for (const std::size_t after : {std::size_t{0}, std::size_t{1}, std::size_t{9}}) {
        const std::string text = std::string(before, 'a') + c.piece + std::string(after, 'b');
        const std::string shown = std::string(before, 'a') + c.shown + std::string(after, 'b');
        EXPECT_EQ(escaped(text), shown) << testing::PrintToString(text);
        const EscapedWidth width = measured(text);
        EXPECT_EQ(width.columns, before + c.columns + after) << testing::PrintToString(text);
        EXPECT_EQ(width.escaped, shown != text) << testing::PrintToString(text);
      }
    }
  }
}

}  // namespace
}  // namespace stalewood
