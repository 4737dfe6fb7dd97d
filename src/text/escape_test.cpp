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

TEST(Escape, ControlsOnlyAndOnlyWhereTheyAreCharacters) {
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
      {"\xC2\xA0", "\xC2\xA0"},   // no-break space
      {"\xC2\x7F", "\xC2\\x7f"},  // a lone lead byte, then DEL
      // Bytes where no well-formed sequence begins stay as they are.
      {"\x9B", "\x9B"},
      {"\xC0\x9B", "\xC0\x9B"},
      {"\xFF\xFE", "\xFF\xFE"},
      {"Jos\xE9", "Jos\xE9"},
      {"\xE2\x82", "\xE2\x82"},
      {"\xE5\x90\x8D\n", "\xE5\x90\x8D\\n"},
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
      {"\xFF\t", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(measured(c.text).columns, c.width) << testing::PrintToString(c.text);
  // Other characters are not escapes of their own.
  EscapeBuffer buffer;
  for (const char32_t c : {char32_t{' '}, char32_t{'~'}, char32_t{0xA0}, char32_t{0x7F0}, char32_t{0x1F600}}) {
    EXPECT_TRUE(controlEscape(c, buffer).empty()) << static_cast<unsigned>(c);
  }
}

// Longer texts are read a word at a time: a control character, or a
// character that only looks like one, is found at every offset.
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
      {"\xC2\xA0", "\xC2\xA0", 1},          // not a control
      {"\xC2", "\xC2", 1},                  // a lone lead byte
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
