#include "text/utf8.h"

namespace stalewood {

std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint) {
  const std::size_t left = text.size() - pos;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[pos + i]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) {
    codePoint = b0;
    return 1;
  }
  // The bounds of the second byte depend on the first, which is how
  // overlong forms, surrogates and values past U+10FFFF are refused.
  unsigned char low = 0x80, high = 0xBF;
  std::size_t length;
  char32_t value;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    value = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    value = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    value = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char b = byte(i);
    if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  codePoint = value;
  return length;
}

}  // namespace stalewood
