#pragma once

#include <string_view>

namespace stalewood {

// True for the characters with the Unicode White_Space property.
bool isUnicodeSpace(char32_t codePoint);

// Removes the longest leading and trailing runs of Unicode white space.
// The text is read as UTF-8; a byte sequence that is not valid UTF-8 is
// a character that is not white space, so it ends a run.
std::string_view trimSpace(std::string_view text);

// Removes the leading and trailing ASCII white space (tab, line feed,
// vertical tab, form feed, carriage return, space) and nothing else.
std::string_view trimAsciiSpace(std::string_view text);

}  // namespace stalewood
