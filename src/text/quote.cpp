#include "text/quote.h"

#include "text/escape.h"
#include "text/printable.h"
#include "text/utf8.h"

namespace stalewood {

void appendQuoted(std::string& out, std::string_view value) {
  out += '"';
  std::size_t pos = 0;
  while (pos < value.size()) {
    char32_t c;
    const std::size_t length = decodeUtf8(value, pos, c);
    EscapeBuffer buffer;
    if (length == 0) {
      out += hexEscape('x', static_cast<unsigned char>(value[pos]), 2, buffer);
      ++pos;
      continue;
    }
    const std::string_view raw = value.substr(pos, length);
    pos += length;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += raw;
      continue;
    }
    if (isPrintable(c)) {
      out += raw;
      continue;
    }
    const std::string_view escape = controlEscape(c, buffer);
    if (!escape.empty()) {
      out += escape;
    } else if (c < 0x10000) {
      out += hexEscape('u', c, 4, buffer);
    } else {
      out += hexEscape('U', c, 8, buffer);
    }
  }
  out += '"';
}

std::string quoteValue(std::string_view value) {
  std::string out;
  appendQuoted(out, value);
  return out;
}

}  // namespace stalewood
