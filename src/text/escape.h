#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stalewood {

// Room for the longest escape of a control character, "\u009f".
using EscapeBuffer = char[8];

// The escape that stands for the control character `codePoint`: \a \b \t
// \n \v \f \r where one fits, \xNN for the other codes below 32 and for
// DEL, \uNNNN for U+0080 to U+009F; hexadecimal digits are lowercase.
// Empty when `codePoint` is no control character.
std::string_view controlEscape(char32_t codePoint, EscapeBuffer& buffer);

// Appends `text` as it may safely reach a terminal: each control character
// (codes below 32, DEL, and U+0080 to U+009F where they are well-formed
// UTF-8) as its escape, every other byte as it is.
void appendEscaped(std::string& out, std::string_view text);

// How `text` shows on a terminal once appendEscaped has written it.
struct EscapedWidth {
  std::size_t columns = 0;  // that it takes
  bool escaped = false;     // it holds a control character, so the escaped
                            // form differs from the text
};
EscapedWidth measureEscaped(std::string_view text);

}  // namespace stalewood
