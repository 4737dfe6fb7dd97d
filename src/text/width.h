#pragma once

#include <cstddef>
#include <string_view>

namespace stalewood {

// Columns a terminal gives the character `codePoint`: 2 for wide and
// fullwidth characters, 0 for combining marks and other zero-width
// characters, 1 for the rest, control characters and unassigned code
// points included. The widths are those of wcwidth() in the C.UTF-8 locale
// of glibc 2.36, frozen into a table, so no locale is read at run time;
// only NUL differs, a control character like the others here, where
// wcwidth() gives it 0 as the end of a string.
int characterWidth(char32_t codePoint);

// Columns `text` takes on a terminal: each well-formed UTF-8 character its
// characterWidth, each byte at which no well-formed sequence begins 1.
std::size_t displayWidth(std::string_view text);

}  // namespace stalewood
