#pragma once

#include <cstddef>
#include <string_view>

namespace stalewood {

// Columns a terminal gives the character `codePoint`: 2 for wide and
// fullwidth characters, 0 for combining marks and other zero-width
// characters, 1 for the rest, control characters and unassigned code
// points included. The widths are those of wcwidth() in the C.UTF-8 locale
// of glibc 2.36, frozen into a table, so no locale is read at run time,
// save for the control characters: wcwidth() gives NUL 0 and every other
// control character -1, as it has no width of its own, where they take 1
// here, the byte or character that they are (the report never shows one
// raw: it writes its escape and counts that).
int characterWidth(char32_t codePoint);

// A run of consecutive code points that each take `width` columns.
struct WidthRun {
  char32_t first;
  char32_t last;
  int width;
};

// Every code point below the combining diacritical marks (U+0300) takes one
// column: ASCII, the C1 controls, Latin-1 and the Latin extensions, where
// most names outside ASCII stay.
inline constexpr WidthRun kBelowCombiningMarks = {0, 0x2FF, 1};

// The longest run of the frozen table that holds `codePoint`. A caller that
// measures many characters keeps the last run and looks up only the
// characters outside it: a name keeps to one script, mostly.
WidthRun widthRunOf(char32_t codePoint);

// Columns `text` takes on a terminal: each well-formed UTF-8 character its
// characterWidth, each byte at which no well-formed sequence begins 1.
std::size_t displayWidth(std::string_view text);

}  // namespace stalewood
