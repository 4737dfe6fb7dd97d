#include "text/quote.h"

#include "text/escape.h"
#include "text/printable.h"
#include "text/utf8.h"

namespace stalewood {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendHex(std::string& out, char32_t value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
    out += kHex[(value >> shift) & 0xF];
  }
}

}  // namespace

void appendQuoted(std::string& out, std::string_view value) {
  out += '"';
  std::size_t pos = 0;
  while (pos < value.size()) {
    char32_t c;
    const std::size_t length = decodeUtf8(value, pos, c);
    if (length == 0) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(value[pos]), 2);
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
    EscapeBuffer buffer;
    const std::string_view escape = controlEscape(c, buffer);
    if (!escape.empty()) {
      out += escape;
    } else if (c < 0x10000) {
      out += "\\u";
      appendHex(out, c, 4);
    } else {
      out += "\\U";
      appendHex(out, c, 8);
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
