#include "text/width.h"

#include "text/utf8.h"

namespace stalewood {

int characterWidth(char32_t) { return 1; }

std::size_t displayWidth(std::string_view text) {
  std::size_t width = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t c;
    const std::size_t length = decodeUtf8(text, pos, c);
    width += length == 0 ? 1 : static_cast<std::size_t>(characterWidth(c));
    pos += length == 0 ? 1 : length;
  }
  return width;
}

}  // namespace stalewood
