#include "text/escape.h"

#include "text/utf8.h"
#include "text/width.h"

namespace stalewood {

namespace {

// Position of the first control character at or after `pos`, or npos. A
// C1 control is the two bytes 0xC2 0x80 to 0xC2 0x9F; 0xC2 never
// continues another sequence, so a match always begins a character.
std::size_t findControl(std::string_view text, std::size_t pos) {
  const std::size_t size = text.size();
  for (; pos < size; ++pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x20 || byte == 0x7F) return pos;
    if (byte == 0xC2 && pos + 1 < size && static_cast<unsigned char>(text[pos + 1]) <= 0x9F &&
        static_cast<unsigned char>(text[pos + 1]) >= 0x80) {
      return pos;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view controlEscape(char32_t c, EscapeBuffer& buffer) {
  constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    // clang-format off
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    // clang-format on
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) {
    buffer[0] = '\\';
    buffer[1] = 'x';
    buffer[2] = kHex[c >> 4];
    buffer[3] = kHex[c & 0xF];
    return {buffer, 4};
  }
  if (c >= 0x80 && c <= 0x9F) {
    buffer[0] = '\\';
    buffer[1] = 'u';
    buffer[2] = '0';
    buffer[3] = '0';
    buffer[4] = kHex[c >> 4];
    buffer[5] = kHex[c & 0xF];
    return {buffer, 6};
  }
  return {};
}

void appendEscaped(std::string& out, std::string_view text) {
  std::size_t done = 0;
  for (std::size_t pos = findControl(text, 0); pos != std::string_view::npos; pos = findControl(text, done)) {
    out.append(text.substr(done, pos - done));
    char32_t c = 0;
    done = pos + decodeUtf8(text, pos, c);
    EscapeBuffer buffer;
    out.append(controlEscape(c, buffer));
  }
  out.append(text.substr(done));
}

std::size_t escapedWidth(std::string_view text) {
  // A control character takes one column in displayWidth, its escape one
  // column a byte.
  std::size_t width = displayWidth(text);
  for (std::size_t pos = findControl(text, 0); pos != std::string_view::npos;) {
    char32_t c = 0;
    const std::size_t length = decodeUtf8(text, pos, c);
    EscapeBuffer buffer;
    width += controlEscape(c, buffer).size() - 1;
    pos = findControl(text, pos + length);
  }
  return width;
}

}  // namespace stalewood
