#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stalewood {

// Room for the longest escape, "\u009f" or "\u202e".
using EscapeBuffer = char[8];

// The escape that stands for the control character `codePoint`: \a \b \t
// \n \v \f \r where one fits, \xNN for the other codes below 32 and for
// DEL, \uNNNN for U+0080 to U+009F and for the bidirectional formatting
// controls U+202A to U+202E and U+2066 to U+2069; hexadecimal digits are
// lowercase. Empty for every other character.
std::string_view controlEscape(char32_t codePoint, EscapeBuffer& buffer);

// Appends `text` as it may safely reach a terminal: each control character
// (codes below 32, DEL, U+0080 to U+009F and the bidirectional formatting
// controls) as its escape, each byte at which no well-formed UTF-8 sequence
// begins as \xNN, every other character as it is. Terminals disagree about
// such bytes (one drops them, another draws a replacement character, one in
// an 8-bit mode takes 0x9B for a control sequence), and the bidirectional
// controls reorder what is shown after them, so that a name can show as
// another name.
void appendEscaped(std::string& out, std::string_view text);

// How `text` shows on a terminal once appendEscaped has written it.
struct EscapedWidth {
  std::size_t columns = 0;  // that it takes
  bool escaped = false;     // it holds something shown as an escape, so the
                            // escaped form differs from the text
};
EscapedWidth measureEscaped(std::string_view text);

}  // namespace stalewood
