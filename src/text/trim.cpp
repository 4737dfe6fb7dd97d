#include "text/trim.h"

#include "text/utf8.h"

namespace stalewood {

bool isUnicodeSpace(char32_t c) {
  switch (c) {
    // clang-format off
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      // clang-format on
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

namespace {

// Length of the white-space character that ends at `end`, or 0. A valid
// sequence is found by trying each start that could reach `end`.
std::size_t spaceEndingAt(std::string_view text, std::size_t end) {
  for (std::size_t length = 1; length <= 3 && length <= end; ++length) {
    char32_t c;
    if (decodeUtf8(text, end - length, c) == length) {
      return isUnicodeSpace(c) ? length : 0;
    }
  }
  return 0;
}

}  // namespace

std::string_view trimSpace(std::string_view text) {
  std::size_t begin = 0;
  while (begin < text.size()) {
    char32_t c;
    const std::size_t length = decodeUtf8(text, begin, c);
    if (length == 0 || !isUnicodeSpace(c)) break;
    begin += length;
  }
  std::size_t end = text.size();
  while (end > begin) {
    const std::size_t length = spaceEndingAt(text.substr(begin), end - begin);
    if (length == 0) break;
    end -= length;
  }
  return text.substr(begin, end - begin);
}

std::string_view trimAsciiSpace(std::string_view text) {
  constexpr std::string_view kAsciiSpace = " \t\n\v\f\r";
  const std::size_t begin = text.find_first_not_of(kAsciiSpace);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kAsciiSpace) + 1 - begin);
}

}  // namespace stalewood
