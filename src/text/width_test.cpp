#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <cwchar>
#include <gnu/libc-version.h>
#include <string>
#include <string_view>
#include <vector>

#include "text/escape.h"
#include "text/width.h"

namespace stalewood {
namespace {

TEST(Width, KnownCharacterWidths) {
  const struct {
    char32_t codePoint;
    int width;
  } cases[] = {
      {U'a', 1},
      {U'Z', 1},
      {U' ', 1},
      {0x4E00, 2},   // 一, the first CJK ideograph
      {0x540D, 2},   // 名
      {0xFF01, 2},   // fullwidth exclamation mark
      {0x3000, 2},   // ideographic space
      {0x1F600, 2},  // grinning face
      {0x1F332, 2},  // evergreen tree
      {0x0301, 0},   // combining acute accent
      {0x200B, 0},   // zero-width space
      {0x1160, 0},   // Hangul jungseong filler
      {0x0378, 1},   // unassigned
      {0x0000, 1},   // NUL, a control character like the rest
      {0x001B, 1},   // escape
      {0x007F, 1},   // delete
      {0x0085, 1},   // next line, a C1 control
      {0x00AD, 1},   // soft hyphen
      {0xE000, 1},   // private use
      // Both sides of the first and the last range of the table, the edges
      // of the search and of the shortcut below U+0300.
      {0x02FF, 1},
      {0x0300, 0},
      {0x036F, 0},
      {0x0370, 1},
      {0xE00FF, 1},
      {0xE0100, 0},  // variation selector 17
      {0xE01EF, 0},
      {0xE01F0, 1},
      {0x10FFFF, 1},
      {0x20000, 2},  // the first ideograph past the basic plane
  };
  for (const auto& c : cases) {
    EXPECT_EQ(characterWidth(c.codePoint), c.width) << std::hex << "U+" << static_cast<unsigned>(c.codePoint);
  }
}

TEST(Width, DisplayWidthOfBytes) {
  const struct {
    std::string text;
    std::size_t width;
  } cases[] = {
      {"", 0},
      {"main", 4},
      {"wide/\xE5\x90\x8D\xE5\x89\x8D", 9},  // "wide/名前"
      {"\xE5\xBC\xA0\xE4\xBC\x9F", 4},       // "张伟"
      {"e\xCC\x81", 1},                      // e and a combining acute accent
      {"a\xF0\x9F\x98\x80"
       "b",
       4},                 // a, a wide emoji, b
      {"Jos\xC3\xA9", 4},  // "José"
      {"\xFF", 1},
      {"\xC0\x80", 2},      // overlong NUL: two bytes that begin nothing
      {"\xED\xA0\x80", 3},  // surrogate
      {"\xE2\x82", 2},      // truncated at the end
      {"\xE5\x90"
       "a",
       3},  // truncated before ASCII
      {std::string("a\0b", 3), 3},
      // Scripts mixed in one text, each character looked up in its own.
      {"\xD0\x98\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB0 \xE7\x8E\x8B", 8},  // "Ирина 王"
      {"\xE5\x90\x8D\xC3\xA9\xE5\x90\x8D", 5},                       // "名é名"
      {"\xE5\x90\x8D\xCC\x81\xE5\x90\x8D\xE0\xA4\x95", 5},           // 名, combining acute, 名, क
      // Colour sequences are measured as the characters they are, the
      // escape one column like any control character.
      {"\033[33m", 5},
  };
  for (const auto& c : cases) EXPECT_EQ(displayWidth(c.text), c.width) << testing::PrintToString(c.text);
}

// Runs of ASCII are counted a word at a time: a character that is not ASCII
// is found wherever it falls in a word, and at any distance from the end.
TEST(Width, DisplayWidthAtEveryOffsetOfAsciiRuns) {
  const struct {
    std::string piece;
    std::size_t width;
  } cases[] = {
      {"\xE5\x90\x8D", 2},  // 名
      {"\xCC\x81", 0},      // combining acute accent
      {"\xC3\xA9", 1},      // é
      {"\xFF", 1},          // never valid
      {"\xE2\x82", 2},      // cut short
  };
  for (const auto& c : cases) {
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after = 0; after <= 17; ++after) {
        const std::string text = std::string(before, 'x') + c.piece + std::string(after, 'y');
        EXPECT_EQ(displayWidth(text), before + c.width + after) << testing::PrintToString(text);
      }
    }
  }
}

// Writes the UTF-8 form of `c` at `out`; gives its length.
std::size_t encodeUtf8(char32_t c, char* out) {
  constexpr unsigned kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  const std::size_t length = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  for (std::size_t i = length - 1; i > 0; --i, c >>= 6) out[i] = static_cast<char>(0x80 | (c & 0x3F));
  out[0] = static_cast<char>(kLead[length] | c);
  return length;
}

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Not a character that measureEscaped counts as its escape.
bool isShownAsItIs(char32_t c) { return c >= 0xA0 && !(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069); }

// displayWidth keeps the run of code points of one width that the last
// character it looked up fell in, and so does measureEscaped, which the
// report measures its cells with. A character just past either end of that
// run, wherever the width changes from one code point to the next, must be
// measured on its own, with either neighbour before it, by both (save the
// characters that measureEscaped shows as escapes, whose width is that of
// the escape: the controls up to U+009F and the bidirectional controls).
TEST(Width, DisplayWidthOfEachCodePointAfterEitherNeighbour) {
  constexpr char32_t kLast = 0x10FFFF;
  std::vector<std::size_t> widths(kLast + 1);
  for (char32_t c = 0; c <= kLast; ++c) widths[c] = static_cast<std::size_t>(characterWidth(c));
  int changes = 0;
  int mismatches = 0;
  for (char32_t c = 1; c <= kLast; ++c) {
    if (isSurrogate(c) || isSurrogate(c - 1) || widths[c] == widths[c - 1]) continue;
    ++changes;
    const char32_t pairs[][2] = {{c - 1, c}, {c, c - 1}};
    for (const auto& pair : pairs) {
      char buffer[8];
      const std::size_t first = encodeUtf8(pair[0], buffer);
      const std::string_view text(buffer, first + encodeUtf8(pair[1], buffer + first));
      const std::size_t expected = widths[pair[0]] + widths[pair[1]];
      const std::size_t actual = displayWidth(text);
      if (actual != expected && ++mismatches <= 10) {
        ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(pair[1]) << " after U+"
                      << static_cast<unsigned>(pair[0]) << ": " << actual << " columns, not " << expected;
      }
      if (isShownAsItIs(pair[0]) && isShownAsItIs(pair[1])) {
        const EscapedWidth measured = measureEscaped(text);
        if ((measured.columns != expected || measured.escaped) && ++mismatches <= 10) {
          ADD_FAILURE() << std::hex << "measureEscaped: U+" << static_cast<unsigned>(pair[1]) << " after U+"
                        << static_cast<unsigned>(pair[0]) << ": " << measured.columns << " columns, not " << expected;
        }
      }
    }
  }
  EXPECT_GT(changes, 100);  // the widths do change, at each end of each range
  EXPECT_EQ(mismatches, 0);
}

// Puts the C.UTF-8 locale in place for the character functions, and the
// "C" locale back when done.
class Utf8CharacterLocale {
 public:
  Utf8CharacterLocale() : active_(std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) {}
  ~Utf8CharacterLocale() { std::setlocale(LC_CTYPE, "C"); }
  Utf8CharacterLocale(const Utf8CharacterLocale&) = delete;
  Utf8CharacterLocale& operator=(const Utf8CharacterLocale&) = delete;
  Utf8CharacterLocale(Utf8CharacterLocale&&) = delete;
  Utf8CharacterLocale& operator=(Utf8CharacterLocale&&) = delete;
  bool active() const { return active_; }

 private:
  bool active_;
};

// The table holds the widths of the C library it was made from; on that
// version, every code point is checked against wcwidth() itself.
TEST(Width, EveryCodePointAgreesWithTheCLibraryTheTableWasMadeFrom) {
  constexpr std::string_view kTableLibrary = "2.36";
  const std::string_view library = gnu_get_libc_version();
  if (library != kTableLibrary) {
    GTEST_SKIP() << "the table holds the widths of glibc " << kTableLibrary << ", this is glibc " << library;
  }
  const Utf8CharacterLocale locale;
  if (!locale.active()) GTEST_SKIP() << "no C.UTF-8 locale to read the C library's widths in";

  int mismatches = 0;
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (isSurrogate(c)) continue;
    // Non-printable (-1) takes one column, and so does NUL (0 to wcwidth).
    int expected = wcwidth(static_cast<wchar_t>(c));
    if (expected == -1 || c == 0) expected = 1;
    const int actual = characterWidth(c);
    if (actual != expected && ++mismatches <= 10) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": " << actual << " columns, wcwidth "
                    << expected;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace stalewood
