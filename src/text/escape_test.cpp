#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cwchar>
#include <fstream>
#include <gnu/libc-version.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/escape.h"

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

// What the walk makes of `text`: the form it writes, and what it counts.
struct Walked {
  std::string shown;
  Shown measured;
};

// Walks `text` twice, writing and only counting: the count must be the same
// either way, and the writing must append to what the output held.
Walked walk(std::string_view text, OtherSpaces spaces = OtherSpaces::AsTheyAre) {
  const ExactCopy copy(text);
  constexpr std::string_view kBefore = "before|";
  std::string out(kBefore);
  const Shown written = showText(copy.view(), &out, spaces);
  const Shown counted = showText(copy.view(), nullptr, spaces);
  EXPECT_EQ(written.columns, counted.columns) << testing::PrintToString(text);
  EXPECT_EQ(written.escaped, counted.escaped) << testing::PrintToString(text);
  EXPECT_EQ(out.substr(0, kBefore.size()), kBefore);
  return {out.substr(kBefore.size()), counted};
}

std::size_t columnsOf(std::string_view text) { return walk(text).measured.columns; }

TEST(Escape, EveryC0CodeAndDel) {
  const char* const expected[32] = {
      R"(\x00)", R"(\x01)", R"(\x02)", R"(\x03)", R"(\x04)", R"(\x05)", R"(\x06)", R"(\a)",
      R"(\b)",   R"(\t)",   R"(\n)",   R"(\v)",   R"(\f)",   R"(\r)",   R"(\x0e)", R"(\x0f)",
      R"(\x10)", R"(\x11)", R"(\x12)", R"(\x13)", R"(\x14)", R"(\x15)", R"(\x16)", R"(\x17)",
      R"(\x18)", R"(\x19)", R"(\x1a)", R"(\x1b)", R"(\x1c)", R"(\x1d)", R"(\x1e)", R"(\x1f)",
  };
  for (int code = 0; code < 32; ++code) {
    const std::string text = "a" + std::string(1, static_cast<char>(code)) + "b";
    const Walked walked = walk(text);
    EXPECT_EQ(walked.shown, std::string("a") + expected[code] + "b") << code;
    EXPECT_EQ(walked.measured.columns, walked.shown.size()) << code;
  }
  EXPECT_EQ(walk("\x7F").shown, R"(\x7f)");
}

// Each text with its shown form and the columns that takes: an escape a
// column a byte of it, every other character its width on a terminal.
TEST(Escape, ControlsStrayBytesAndBidiControls) {
  const struct {
    std::string text;
    std::string shown;
    std::size_t columns;
  } cases[] = {
      {"", "", 0},
      {"plain text", "plain text", 10},
      {"Evil\033[2J", R"(Evil\x1b[2J)", 11},
      {"\033]0;title\a", R"(\x1b]0;title\a)", 14},
      {"over\rwrite", R"(over\rwrite)", 11},
      {"back\\slash \"quoted\"", "back\\slash \"quoted\"", 19},  // only controls change
      // C1 controls as well-formed UTF-8, and the characters around them.
      {"\xC2\x80", R"(\u0080)", 6},
      {"\xC2\x9B"
       "31m",
       R"(\u009b31m)", 9},
      {"\xC2\x9F", R"(\u009f)", 6},
      {"\xC2\xA0", "\xC2\xA0", 1},  // no-break space
      // Each byte at which no well-formed sequence begins is escaped on its
      // own, and decoding goes on at the next byte.
      {"\xC2\x7F", R"(\xc2\x7f)", 8},  // a lone lead byte, then DEL
      {"\x80", R"(\x80)", 4},
      {"\x9B", R"(\x9b)", 4},
      {"\xFF", R"(\xff)", 4},
      {"\xFF\xFE", R"(\xff\xfe)", 8},
      {"M\xFCller", R"(M\xfcller)", 9},
      {"\xC0\x80", R"(\xc0\x80)", 8},                   // overlong NUL
      {"\xC0\x9B", R"(\xc0\x9b)", 8},                   // overlong ESC
      {"\xE0\x80\x80", R"(\xe0\x80\x80)", 12},          // overlong, three bytes
      {"\xF0\x80\x80\x80", R"(\xf0\x80\x80\x80)", 16},  // overlong, four bytes
      {"\xED\xA0\x80", R"(\xed\xa0\x80)", 12},          // a surrogate
      {"\xF4\x90\x80\x80", R"(\xf4\x90\x80\x80)", 16},  // past U+10FFFF
      {"\xE2\x82", R"(\xe2\x82)", 8},                   // truncated at the end
      {"\xE2\x82x", R"(\xe2\x82x)", 9},                 // truncated before ASCII
      {"\xE5\x90"
       "a",
       R"(\xe5\x90a)", 9},                          // truncated before ASCII
      {"\xF0\x9F\x98", R"(\xf0\x9f\x98)", 12},      // truncated emoji
      {"\xE2\xC2\x9B", R"(\xe2\u009b)", 10},        // a cut sequence, then a C1 control
      {"\xE5\x90\x8D\n", "\xE5\x90\x8D\\n", 4},     // a wide character, then \n
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD", 1},          // U+FFFD is a character like any other
      {"\xF4\x8F\xBF\xBD", "\xF4\x8F\xBF\xBD", 1},  // U+10FFFD, private use
      {"\xF4\x8F\xBF\xBF", R"(\U0010ffff)", 10},    // U+10FFFF, a noncharacter
      {std::string("a\0b", 3), R"(a\x00b)", 6},     // NUL within the text
      {"\033[33m", R"(\x1b[33m)", 8},               // a colour sequence from a field
      // The bidirectional embedding, override and isolate controls.
      {"\xE2\x80\xAA", R"(\u202a)", 6},
      {"\xE2\x80\xAB", R"(\u202b)", 6},
      {"\xE2\x80\xAC", R"(\u202c)", 6},
      {"\xE2\x80\xAD", R"(\u202d)", 6},
      {"fix-\xE2\x80\xAEtxt.exe", R"(fix-\u202etxt.exe)", 17},
      {"\xE2\x81\xA6", R"(\u2066)", 6},
      {"\xE2\x81\xA7", R"(\u2067)", 6},
      {"\xE2\x81\xA8", R"(\u2068)", 6},
      {"\xE2\x81\xA9", R"(\u2069)", 6},
      // Their neighbours: the joiners and variation selectors of emoji
      // stay, the code points that border the two ranges are shown as
      // nothing and escaped like them.
      {"\xD9\x85\xE2\x80\x8C\xD9\x85\xE2\x80\x8D", "\xD9\x85\xE2\x80\x8C\xD9\x85\xE2\x80\x8D", 2},  // U+200C, U+200D
      {"\xE2\x9D\xA4\xEF\xB8\x8F", "\xE2\x9D\xA4\xEF\xB8\x8F", 1},                                  // U+2764 U+FE0F
      {"\xE2\x80\xA9\xE2\x80\xAF", "\\u2029\xE2\x80\xAF", 7},                                       // U+2029, U+202F
      {"\xE2\x81\xA5\xE2\x81\xAA", R"(\u2065\u206a)", 12},                                          // U+2065, U+206A
  };
  for (const auto& c : cases) {
    const Walked walked = walk(c.text);
    EXPECT_EQ(walked.shown, c.shown) << testing::PrintToString(c.text);
    EXPECT_EQ(walked.measured.columns, c.columns) << testing::PrintToString(c.text);
    EXPECT_EQ(walked.measured.escaped, c.shown != c.text) << testing::PrintToString(c.text);
  }
}

// Characters a terminal shows as nothing, as a line break, or drawn over
// what comes before, each text with its shown form and columns, the same in
// an author's name and in a branch name.
TEST(Escape, InvisibleCharactersAndSeparators) {
  const struct {
    std::string text;
    std::string shown;
    std::size_t columns;
  } cases[] = {
      {"ma\xE2\x80\x8Bin", R"(ma\u200bin)", 10},  // zero width space
      {"a\xE2\x81\xA0"
       "b",
       R"(a\u2060b)", 8},                         // word joiner
      {"\xEF\xBB\xBFmain", R"(\ufeffmain)", 10},  // zero width no-break space
      {"a\xC2\xAD"
       "b",
       R"(a\u00adb)", 8},                                           // soft hyphen
      {"\xE3\x85\xA4", R"(\u3164)", 6},                             // Hangul filler
      {"\xEF\xBE\xA0", R"(\uffa0)", 6},                             // halfwidth Hangul filler
      {"\xE1\x85\x9F\xE1\x85\xA0", R"(\u115f\u1160)", 12},          // Hangul choseong and jungseong fillers
      {"a\xE2\x80\x8E\xE2\x80\x8F", R"(a\u200e\u200f)", 13},        // left-to-right and right-to-left marks
      {"a\xD8\x9C", R"(a\u061c)", 7},                               // Arabic letter mark
      {"e\xCD\x8F", R"(e\u034f)", 7},                               // combining grapheme joiner
      {"\xE1\xA0\xA0\xE1\xA0\x8E", "\xE1\xA0\xA0\\u180e", 7},       // Mongolian vowel separator
      {"\xE1\xA0\xA0\xE1\xA0\x8B", "\xE1\xA0\xA0\xE1\xA0\x8B", 1},  // a free variation selector stays
      {"a\xF3\xA0\x80\x80", R"(a\U000e0000)", 11},                  // the first tag character
      {"a\xF3\xA0\x81\xA1", R"(a\U000e0061)", 11},                  // TAG LATIN SMALL LETTER A
      {"a\xF3\xA0\x81\xBF", R"(a\U000e007f)", 11},                  // cancel tag
      {"a\xF3\xA0\x83\xBF", R"(a\U000e00ff)", 11},
      {"\xE8\x91\x9B\xF3\xA0\x84\x80", "\xE8\x91\x9B\xF3\xA0\x84\x80", 2},  // variation selector 17 stays
      {"\xE8\x91\x9B\xF3\xA0\x87\xAF", "\xE8\x91\x9B\xF3\xA0\x87\xAF", 2},  // variation selector 256
      {"a\xF3\xA0\x87\xB0", R"(a\U000e01f0)", 11},
      {"a\xF3\xA0\xBF\xBF", R"(a\U000e0fff)", 11},
      {"a\xF3\xA1\x80\x80", R"(a\U000e1000)", 11},  // U+E1000, past them, unassigned
      // The flag of Scotland: the black flag shows, its tags are escaped.
      {"\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xB3\xF3\xA0\x81\xA3\xF3\xA0\x81\xB4"
       "\xF3\xA0\x81\xBF",
       "\xF0\x9F\x8F\xB4"
       R"(\U000e0067\U000e0062\U000e0073\U000e0063\U000e0074\U000e007f)",
       62},
      // Line and paragraph separators.
      {"a\xE2\x80\xA8"
       "b",
       R"(a\u2028b)", 8},
      {"a\xE2\x80\xA9"
       "b",
       R"(a\u2029b)", 8},
      {"a\xE2\x80\x8B", R"(a\u200b)", 7},  // not white space: escaped in both
      // A character of no width at the start, or after an escape, would draw
      // itself over what comes before; after a character shown as it is, it
      // stays.
      {"\xCC\x81"
       "e",
       R"(\u0301e)", 7},
      {"\t\xCC\x81", R"(\t\u0301)", 8},
      {"e\xCC\x81", "e\xCC\x81", 1},
      {"a \xCC\x81", "a \xCC\x81", 2},
      {"\xE2\x80\x8D\xF0\x9F\x91\xA9", "\\u200d\xF0\x9F\x91\xA9", 8},  // a joiner first, then an emoji
      {"\xEF\xB8\x8F", R"(\ufe0f)", 6},                                // a variation selector first
      // A character other than ASCII after a joiner is drawn into the
      // joiner's cell, as tmux does: an emoji sequence takes its first
      // emoji's width.
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",  // family
       "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", 2},
      {"\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB",  // woman, skin tone, laptop
       "\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB", 4},
      {"\xC3\xA9\xE2\x80\x8D\xE5\x90\x8D", "\xC3\xA9\xE2\x80\x8D\xE5\x90\x8D", 1},
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D"
       "a",
       "\xF0\x9F\x91\xA8\xE2\x80\x8D"
       "a",
       3},                                                           // ASCII keeps its column
      {"\t\xE2\x80\x8D\xE5\x90\x8D", "\\t\\u200d\xE5\x90\x8D", 10},  // an escaped joiner joins nothing
  };
  for (const auto& c : cases) {
    for (const OtherSpaces spaces : {OtherSpaces::AsTheyAre, OtherSpaces::Escaped}) {
      const Walked walked = walk(c.text, spaces);
      EXPECT_EQ(walked.shown, c.shown) << testing::PrintToString(c.text);
      EXPECT_EQ(walked.measured.columns, c.columns) << testing::PrintToString(c.text);
      EXPECT_EQ(walked.measured.escaped, c.shown != c.text) << testing::PrintToString(c.text);
    }
  }
}

// Each text with its shown form and columns, the same in an author's name
// and in a branch name.
struct ShownCase {
  std::string text;
  std::string shown;
  std::size_t columns;
};

void expectShown(const ShownCase& c) {
  for (const OtherSpaces spaces : {OtherSpaces::AsTheyAre, OtherSpaces::Escaped}) {
    const Walked walked = walk(c.text, spaces);
    EXPECT_EQ(walked.shown, c.shown) << testing::PrintToString(c.text);
    EXPECT_EQ(walked.measured.columns, c.columns) << testing::PrintToString(c.text);
    EXPECT_EQ(walked.measured.escaped, c.shown != c.text) << testing::PrintToString(c.text);
  }
}

// Characters that read as nothing, or that the terminal gives no column,
// between two letters: format characters, noncharacters, unassigned code
// points.
TEST(Escape, FormatCharactersNoncharactersAndUnassigned) {
  const ShownCase cases[] = {
      // Format characters outside the default-ignorable code points, at
      // the ends of their ranges; the prepended concatenation marks, which
      // fonts draw, and the characters beside the ranges stay.
      {"s\xEF\xBF\xB9x", R"(s\ufff9x)", 8},             // interlinear annotation anchor
      {"s\xEF\xBF\xBBx", R"(s\ufffbx)", 8},             // interlinear annotation terminator
      {"s\xEF\xBF\xBCx", "s\xEF\xBF\xBCx", 3},          // object replacement character
      {"s\xF0\x93\x90\xB0x", R"(s\U00013430x)", 12},    // Egyptian hieroglyph vertical joiner
      {"s\xF0\x93\x90\xBFx", R"(s\U0001343fx)", 12},    // the last hieroglyph format control
      {"s\xF0\x93\x90\xAEx", "s\xF0\x93\x90\xAEx", 3},  // a hieroglyph
      {"s\xD8\x80\xD8\x85\xDB\x9D\xDC\x8F\xE0\xA2\x90\xE0\xA2\x91\xE0\xA3\xA2\xF0\x91\x82\xBD\xF0\x91\x83\x8Dx",
       "s\xD8\x80\xD8\x85\xDB\x9D\xDC\x8F\xE0\xA2\x90\xE0\xA2\x91\xE0\xA3\xA2\xF0\x91\x82\xBD\xF0\x91\x83\x8Dx",
       11},  // the prepended concatenation marks
      // Noncharacters, and their neighbours.
      {"s\xEF\xB7\x90x", R"(s\ufdd0x)", 8},
      {"s\xEF\xB7\xAFx", R"(s\ufdefx)", 8},
      {"s\xEF\xB7\x8F\xEF\xB7\xB0x", "s\xEF\xB7\x8F\xEF\xB7\xB0x", 4},
      {"s\xEF\xBF\xBE\xEF\xBF\xBFx", R"(s\ufffe\uffffx)", 14},
      {"s\xF0\x9F\xBF\xBEx", R"(s\U0001fffex)", 12},
      {"s\xF4\x8F\xBF\xBEx", R"(s\U0010fffex)", 12},
      // Unassigned code points: unassigned to the C library of the widths,
      // which follows Unicode 14.0, as the terminal asks it.
      {"s\xCD\xB8x", R"(s\u0378x)", 8},
      {"s\xCD\xB9x", R"(s\u0379x)", 8},
      {"s\xCD\xB7\xCD\xBAx", "s\xCD\xB7\xCD\xBAx", 4},
      {"s\xF0\x9F\xA9\xB5x", R"(s\U0001fa75x)", 12},                    // light blue heart, new in Unicode 15.0
      {"s\xF0\x9F\xA9\xB4x", "s\xF0\x9F\xA9\xB4x", 4},                  // thong sandal, of Unicode 13.0
      {"s\xF0\x93\x90\xB9x", R"(s\U00013439x)", 12},                    // a hieroglyph format control of Unicode 15.0
      {"s\xEE\x80\x80\xEF\xA3\xBFx", "s\xEE\x80\x80\xEF\xA3\xBFx", 4},  // private use stays
  };
  for (const ShownCase& c : cases) expectShown(c);
}

// The joiners and the variation selectors, shown as they are only where
// they join or select something.
TEST(Escape, JoinersAndSelectorsOnlyWhereTheyJoinOrSelect) {
  const ShownCase cases[] = {
      // Where they join or select nothing: after ASCII, at the start, after
      // an escape, after a joiner, a selector after a selector.
      {"s\xE2\x80\x8Dx", R"(s\u200dx)", 8},
      {"s\xE2\x80\x8Cx", R"(s\u200cx)", 8},
      {"s\xEF\xB8\x80x", R"(s\ufe00x)", 8},
      {"s\xEF\xB8\x8Fx", R"(s\ufe0fx)", 8},
      {"s\xF3\xA0\x84\x80x", R"(s\U000e0100x)", 12},
      {"s\xF3\xA0\x87\xAFx", R"(s\U000e01efx)", 12},
      {"s\xE1\xA0\x8Bx", R"(s\u180bx)", 8},  // Mongolian free variation selector one
      {"\xE2\x80\x8Cx", R"(\u200cx)", 7},
      {"\xF3\xA0\x84\x80", R"(\U000e0100)", 10},
      {"\t\xE2\x80\x8C", R"(\t\u200c)", 8},
      {"s\xE2\x80\x8B\xE2\x80\x8Dx", R"(s\u200b\u200dx)", 14},   // after the escape of a character not ASCII
      {"a\xE2\x80\x8D\xE5\x90\x8D", "a\\u200d\xE5\x90\x8D", 9},  // the character after it keeps its columns
      {"\xC3\xA9\xE2\x80\x8D\xE2\x80\x8Dx", "\xC3\xA9\xE2\x80\x8D\\u200dx", 8},
      {"\xC3\xA9\xE2\x80\x8D\xEF\xB8\x8F", "\xC3\xA9\xE2\x80\x8D\\ufe0f", 7},
      {"\xE2\x9D\xA4\xEF\xB8\x8F\xEF\xB8\x8F", "\xE2\x9D\xA4\xEF\xB8\x8F\\ufe0f", 7},
      // Where they do: after a character other than ASCII shown as it is,
      // a joiner after a selector so placed too.
      {"\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x94\xA5", "\xE2\x9D\xA4\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x94\xA5",
       1},  // heart on fire
      {"\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88",
       "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88", 1},  // rainbow flag
      {"\xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xAE\xD9\x88\xD8\xA7\xD9\x87\xD9\x85",
       "\xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xAE\xD9\x88\xD8\xA7\xD9\x87\xD9\x85", 7},  // Persian, a non-joiner within
      {"\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8D\xE0\xA4\xB7", "\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8D\xE0\xA4\xB7",
       1},  // Devanagari, KSSA drawn into the joiner's cell
      // Keycaps: 0 to 9, # or *, the emoji selector, U+20E3.
      {"0\xEF\xB8\x8F\xE2\x83\xA3", "0\xEF\xB8\x8F\xE2\x83\xA3", 1},
      {"9\xEF\xB8\x8F\xE2\x83\xA3", "9\xEF\xB8\x8F\xE2\x83\xA3", 1},
      {"#\xEF\xB8\x8F\xE2\x83\xA3*\xEF\xB8\x8F\xE2\x83\xA3", "#\xEF\xB8\x8F\xE2\x83\xA3*\xEF\xB8\x8F\xE2\x83\xA3", 2},
      {"1\xE2\x83\xA3", "1\xE2\x83\xA3", 1},                  // no selector
      {"/\xEF\xB8\x8F\xE2\x83\xA3", R"(/\ufe0f\u20e3)", 13},  // the characters beside 0 to 9, # and *
      {":\xEF\xB8\x8F\xE2\x83\xA3", R"(:\ufe0f\u20e3)", 13},
      {"$\xEF\xB8\x8F\xE2\x83\xA3", R"($\ufe0f\u20e3)", 13},
      {"+\xEF\xB8\x8F\xE2\x83\xA3", R"(+\ufe0f\u20e3)", 13},
      {"1\xEF\xB8\x8F", R"(1\ufe0f)", 7},  // no keycap
      {"1\xEF\xB8\x8Fx\xE2\x83\xA3", "1\\ufe0fx\xE2\x83\xA3", 8},
      {"1\xEF\xB8\x8E\xE2\x83\xA3", R"(1\ufe0e\u20e3)", 13},  // the text selector
      {"1\xEF\xB8\x8F\xE2\x83", R"(1\ufe0f\xe2\x83)", 15},    // the keycap cut short
  };
  for (const ShownCase& c : cases) expectShown(c);
}

// White space outside ASCII: in an author's name as it is, in a branch
// name, where Git allows no ASCII space, escaped.
TEST(Escape, SpacesOutsideAsciiInBranchNamesOnly) {
  const struct {
    std::string text;
    std::size_t authorColumns;
    std::string name;
    std::size_t nameColumns;
  } cases[] = {
      {"fix\xC2\xA0login", 9, R"(fix\u00a0login)", 14},
      {"\xE5\xB1\xB1\xE7\x94\xB0\xE3\x80\x80\xE5\xA4\xAA\xE9\x83\x8E",  // 山田　太郎
       10, "\xE5\xB1\xB1\xE7\x94\xB0\\u3000\xE5\xA4\xAA\xE9\x83\x8E", 14},
      {"a\xE1\x9A\x80", 2, R"(a\u1680)", 7},  // Ogham space mark
      {"a\xE2\x80\x80", 2, R"(a\u2000)", 7},  // en quad
      {"a\xE2\x80\x8A", 2, R"(a\u200a)", 7},  // hair space
      {"a\xE2\x80\xAF", 2, R"(a\u202f)", 7},  // narrow no-break space
      {"a\xE2\x81\x9F", 2, R"(a\u205f)", 7},  // medium mathematical space
  };
  for (const auto& c : cases) {
    const Walked author = walk(c.text);
    EXPECT_EQ(author.shown, c.text);
    EXPECT_EQ(author.measured.columns, c.authorColumns) << testing::PrintToString(c.text);
    EXPECT_FALSE(author.measured.escaped) << testing::PrintToString(c.text);
    const Walked branch = walk(c.text, OtherSpaces::Escaped);
    EXPECT_EQ(branch.shown, c.name) << testing::PrintToString(c.text);
    EXPECT_EQ(branch.measured.columns, c.nameColumns) << testing::PrintToString(c.text);
    EXPECT_TRUE(branch.measured.escaped) << testing::PrintToString(c.text);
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
  for (const auto& c : cases) EXPECT_EQ(columnsOf(c.text), c.width) << testing::PrintToString(c.text);
  // Other characters are not escapes of their own.
  EscapeBuffer buffer;
  for (const char32_t c :
       {char32_t{' '}, char32_t{'~'}, char32_t{0xA0}, char32_t{0x7F0}, char32_t{0x200F}, char32_t{0x2029},
        char32_t{0x202F}, char32_t{0x2065}, char32_t{0x206A}, char32_t{0xFFFD}, char32_t{0x1F600}}) {
    EXPECT_TRUE(controlEscape(c, buffer).empty()) << static_cast<unsigned>(c);
  }
}

// Texts whose characters are shown as they are, each its width: 2 for wide
// ones, 0 for combining marks, 1 for the rest.
TEST(Escape, ColumnsOfCharactersShownAsTheyAre) {
  const struct {
    std::string text;
    std::size_t columns;
  } cases[] = {
      {"main", 4},
      {"wide/\xE5\x90\x8D\xE5\x89\x8D", 9},  // "wide/名前"
      {"\xE5\xBC\xA0\xE4\xBC\x9F", 4},       // "张伟"
      {"e\xCC\x81", 1},                      // e and a combining acute accent
      {"a\xF0\x9F\x98\x80"
       "b",
       4},                 // a, a wide emoji, b
      {"Jos\xC3\xA9", 4},  // "José"
      // Scripts mixed in one text, each character looked up in its own.
      {"\xD0\x98\xD1\x80\xD0\xB8\xD0\xBD\xD0\xB0 \xE7\x8E\x8B", 8},  // "Ирина 王"
      {"\xE5\x90\x8D\xC3\xA9\xE5\x90\x8D", 5},                       // "名é名"
      {"\xE5\x90\x8D\xCC\x81\xE5\x90\x8D\xE0\xA4\x95", 5},           // 名, combining acute, 名, क
  };
  for (const auto& c : cases) {
    const Walked walked = walk(c.text);
    EXPECT_EQ(walked.measured.columns, c.columns) << testing::PrintToString(c.text);
    EXPECT_FALSE(walked.measured.escaped) << testing::PrintToString(c.text);
    EXPECT_EQ(walked.shown, c.text);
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

// The walk over the one character `c` after a letter, as it shows there:
// a character of no width at the start is escaped.
Shown walkOne(char32_t c) {
  char buffer[5] = {'a'};
  Shown shown = showText({buffer, 1 + encodeUtf8(c, buffer + 1)}, nullptr);
  --shown.columns;
  return shown;
}

TEST(Escape, KnownCharacterWidths) {
  const struct {
    char32_t codePoint;
    std::size_t columns;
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
      {0x200D, 6},   // zero width joiner, after an ASCII letter: \u200d
      {0x1161, 0},   // Hangul jungseong a
      {0x0378, 6},   // unassigned
      // Characters shown as nothing take the columns of their escapes.
      {0x200B, 6},  // zero width space, \u200b
      {0x1160, 6},  // Hangul jungseong filler
      {0x00AD, 6},  // soft hyphen
      {0xE000, 1},  // private use
      // Controls take the columns of their escapes.
      {0x0000, 4},  // NUL, \x00
      {0x001B, 4},  // escape, \x1b
      {0x007F, 4},  // delete, \x7f
      {0x0085, 6},  // next line, a C1 control, \u0085
      // Both sides of the first and the last range of the table, the edges
      // of the search and of the shortcut below U+0300.
      {0x02FF, 1},
      {0x0300, 0},
      {0x036F, 0},
      {0x0370, 1},
      {0xE00FF, 10},  // an unassigned tag, \U000e00ff
      {0xE0100, 10},  // variation selector 17, which selects nothing after ASCII
      {0xE01EF, 10},
      {0xE01F0, 10},
      {0xF0000, 1},  // private use
      {0x10FFFD, 1},
      {0x10FFFE, 10},  // noncharacters
      {0x10FFFF, 10},
      {0x20000, 2},  // the first ideograph past the basic plane
  };
  for (const auto& c : cases) {
    EXPECT_EQ(walkOne(c.codePoint).columns, c.columns) << std::hex << "U+" << static_cast<unsigned>(c.codePoint);
  }
}

// Longer texts are read a word at a time: a control character, a stray
// byte, or a character that only looks like one, is found at every offset,
// and so is any other character that is not ASCII, at any distance from the
// end.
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
      {"\xE2\x82", R"(\xe2\x82)", 8},  // cut short
      {"\xED\xA0\x80", R"(\xed\xa0\x80)", 12},
      {"\xE2\x80\xAE", R"(\u202e)", 6},
      {"\xE2\x81\xA9", R"(\u2069)", 6},
      {"\xE2\x80\x8F", R"(\u200f)", 6},  // U+200F
      {"e\xCC\x81", "e\xCC\x81", 1},     // combining acute accent
      {"\xC3\xA9", "\xC3\xA9", 1},       // é
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD", 1},
      {"\xE5\x90\x8D", "\xE5\x90\x8D", 2},  // wide
      {"~", "~", 1},
  };
  for (const auto& c : cases) {
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after = 0; after <= 17; ++after) {
        const std::string text = std::string(before, 'a') + c.piece + std::string(after, 'b');
        const std::string shown = std::string(before, 'a') + c.shown + std::string(after, 'b');
        const Walked walked = walk(text);
        EXPECT_EQ(walked.shown, shown) << testing::PrintToString(text);
        EXPECT_EQ(walked.measured.columns, before + c.columns + after) << testing::PrintToString(text);
        EXPECT_EQ(walked.measured.escaped, shown != text) << testing::PrintToString(text);
      }
    }
  }
}

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The walk keeps the run of code points of one width that the last
// character it looked up fell in. A character just past either end of that
// run, wherever the width changes from one code point to the next, must be
// measured as it is alone, with either neighbour before it. The widths of
// characters alone are checked against the C library in the next test.
TEST(Escape, EachCodePointAfterEitherNeighbourAsAlone) {
  constexpr char32_t kLast = 0x10FFFF;
  std::vector<Shown> alone(kLast + 1);
  for (char32_t c = 0; c <= kLast; ++c) {
    if (!isSurrogate(c)) alone[c] = walkOne(c);
  }
  int changes = 0;
  int mismatches = 0;
  for (char32_t c = 1; c <= kLast; ++c) {
    if (isSurrogate(c) || isSurrogate(c - 1) || alone[c].columns == alone[c - 1].columns) continue;
    ++changes;
    const char32_t pairs[][2] = {{c - 1, c}, {c, c - 1}};
    for (const auto& pair : pairs) {
      // Each after a letter, as walkOne measures it.
      char buffer[10] = {'a'};
      const std::size_t first = 1 + encodeUtf8(pair[0], buffer + 1);
      buffer[first] = 'a';
      const std::string_view text(buffer, first + 1 + encodeUtf8(pair[1], buffer + first + 1));
      const Shown expected = {2 + alone[pair[0]].columns + alone[pair[1]].columns,
                              alone[pair[0]].escaped || alone[pair[1]].escaped};
      const Shown actual = showText(text, nullptr);
      if ((actual.columns != expected.columns || actual.escaped != expected.escaped) && ++mismatches <= 10) {
        ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(pair[1]) << " after U+"
                      << static_cast<unsigned>(pair[0]) << ": " << actual.columns << " columns, not "
                      << expected.columns;
      }
    }
  }
  EXPECT_GT(changes, 100);  // the widths do change, at each end of each range
  EXPECT_EQ(mismatches, 0);
}

// What Unicode's data files say of each code point, for the guard below.
enum Class : unsigned {
  kIgnorable = 1u << 0,     // Default_Ignorable_Code_Point
  kSelector = 1u << 1,      // Variation_Selector
  kPrepended = 1u << 2,     // Prepended_Concatenation_Mark
  kNoncharacter = 1u << 3,  // Noncharacter_Code_Point
  kFormat = 1u << 4,        // category Cf
  kSeparator = 1u << 5,     // Zl, Zp
  kSpace = 1u << 6,         // Zs
  kUnassigned = 1u << 7,    // Cn, or assigned after the widths' Unicode
  kControl = 1u << 8,       // Cc
  kSurrogate = 1u << 9,     // Cs
};

// Calls `each(first, last, value)` for every line "XXXX..YYYY ; Value # ..."
// of one of Unicode's data files; false when the file cannot be read.
template <typename Each>
bool forEachRange(const std::string& path, Each each) {
  std::ifstream file(path);
  if (!file) return false;
  for (std::string line; std::getline(file, line);) {
    line = line.substr(0, line.find('#'));
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) continue;
    const std::string range = line.substr(0, semicolon);
    const std::size_t dots = range.find("..");
    const auto first = static_cast<char32_t>(std::stoul(range, nullptr, 16));
    const auto last =
        dots == std::string::npos ? first : static_cast<char32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
    const std::size_t start = line.find_first_not_of(' ', semicolon + 1);
    each(first, last, line.substr(start, line.find_last_not_of(' ') + 1 - start));
  }
  return true;
}

// The guard of the escape table, independent of it and of its generator:
// the classes the walk shows as escapes, read from Unicode's own files
// (Debian's unicode-data), and every code point checked against them,
// after an ASCII letter as a name would hold it, in both walks. Unassigned
// is what the widths' C library calls so: glibc 2.36 follows Unicode 14.0,
// so that a code point Unicode assigned later is unassigned too (the test
// above checks this against the library itself, where it is that one).
TEST(Escape, EveryCodePointOfTheClassesInUnicodesData) {
  constexpr double kWidthsUnicode = 14.0;
  const std::string dir = UNICODE_DATA_DIR;
  std::vector<unsigned> classes(0x110000);
  const auto mark = [&classes](char32_t first, char32_t last, unsigned bits) {
    for (char32_t c = first; c <= last; ++c) classes[c] |= bits;
  };
  const struct {
    const char* file;
    const char* value;
    unsigned bits;
  } properties[] = {
      {"DerivedCoreProperties.txt", "Default_Ignorable_Code_Point", kIgnorable},
      {"PropList.txt", "Variation_Selector", kSelector},
      {"PropList.txt", "Prepended_Concatenation_Mark", kPrepended},
      {"PropList.txt", "Noncharacter_Code_Point", kNoncharacter},
      {"extracted/DerivedGeneralCategory.txt", "Cf", kFormat},
      {"extracted/DerivedGeneralCategory.txt", "Zl", kSeparator},
      {"extracted/DerivedGeneralCategory.txt", "Zp", kSeparator},
      {"extracted/DerivedGeneralCategory.txt", "Zs", kSpace},
      {"extracted/DerivedGeneralCategory.txt", "Cn", kUnassigned},
      {"extracted/DerivedGeneralCategory.txt", "Cc", kControl},
      {"extracted/DerivedGeneralCategory.txt", "Cs", kSurrogate},
  };
  for (const auto& p : properties) {
    const bool read = forEachRange(dir + "/" + p.file, [&](char32_t first, char32_t last, const std::string& value) {
      if (value == p.value) mark(first, last, p.bits);
    });
    if (!read) GTEST_SKIP() << "unicode-data is not installed (no " << dir << "/" << p.file << ")";
  }
  const bool read = forEachRange(dir + "/DerivedAge.txt", [&](char32_t first, char32_t last, const std::string& age) {
    if (std::stod(age) > kWidthsUnicode) mark(first, last, kUnassigned);
  });
  if (!read) GTEST_SKIP() << "unicode-data is not installed (no " << dir << "/DerivedAge.txt)";

  int mismatches = 0;
  const auto check = [&mismatches](char32_t c, std::string_view before, OtherSpaces spaces, bool escaped) {
    char buffer[8];
    std::copy(before.begin(), before.end(), buffer);
    const std::size_t size = before.size() + encodeUtf8(c, buffer + before.size());
    if (showText({buffer, size}, nullptr, spaces).escaped != escaped && ++mismatches <= 10) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << " after \"" << before << "\" in "
                    << (spaces == OtherSpaces::Escaped ? "a branch name" : "an author's name") << ": "
                    << (escaped ? "shown as it is, not escaped" : "escaped, not shown as it is");
    }
  };
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    const unsigned is = classes[c];
    if ((is & (kControl | kSurrogate)) != 0) continue;  // their own tests are above
    const bool joining = c == 0x200C || c == 0x200D || (is & kSelector) != 0;
    const bool always = !joining && ((is & (kIgnorable | kNoncharacter | kSeparator | kUnassigned)) != 0 ||
                                     (is & (kFormat | kPrepended)) == kFormat);
    const bool inNames = (is & kSpace) != 0 && c >= 0x80;
    check(c, "a", OtherSpaces::AsTheyAre, always || joining);
    check(c, "a", OtherSpaces::Escaped, always || joining || inNames);
    // A joiner or selector after a letter other than ASCII joins or selects it.
    if (joining) check(c, "\xC3\xA9", OtherSpaces::Escaped, false);
  }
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

// The walk's widths are a table made from the C library; on the version it
// was made from, every code point is checked against wcwidth() itself. A
// character with an escape takes the columns of the escape instead: a
// control's, or \uNNNN or \UNNNNNNNN for the characters the walk shows as
// escapes besides, among them every one that the C library calls not
// printable, the unassigned code points (the other classes are checked
// against Unicode's data below).
TEST(Escape, EveryCodePointAgreesWithTheCLibraryTheTableWasMadeFrom) {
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
    EscapeBuffer buffer;
    const Shown actual = walkOne(c);
    const int width = wcwidth(static_cast<wchar_t>(c));
    std::size_t escape = controlEscape(c, buffer).size();
    if (escape == 0 && (actual.escaped || width == -1)) escape = c < 0x10000 ? 6 : 10;
    const std::size_t expected = escape != 0 ? escape : static_cast<std::size_t>(width);
    if (actual.columns != expected && ++mismatches <= 10) {
      ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << ": " << actual.columns << " columns, wcwidth "
                    << width;
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace stalewood
