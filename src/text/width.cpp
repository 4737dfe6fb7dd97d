#include "text/width.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "text/utf8.h"

namespace stalewood {

namespace {

// The code points that do not take one column, from
// tools/gen-width-table.py.
constexpr WidthRun kWidths[] = {
#include "text/width_table.inc"
};

constexpr char32_t kFirstNotOne = kBelowCombiningMarks.last + 1;
static_assert(kWidths[0].first == kFirstNotOne, "the table starts where the shortcut ends");

}  // namespace

// The range of `c` in the table, or the gap between two ranges, all of
// width 1.
WidthRun widthRunOf(char32_t c) {
  const WidthRun* begin = std::begin(kWidths);
  const WidthRun* end = std::end(kWidths);
  const WidthRun* it =
      std::upper_bound(begin, end, c, [](char32_t value, const WidthRun& r) { return value < r.first; });
  if (it != begin && c <= (it - 1)->last) return *(it - 1);
  return {it == begin ? 0 : (it - 1)->last + 1, it == end ? 0x10FFFF : it->first - 1, 1};
}

int characterWidth(char32_t c) { return c < kFirstNotOne ? 1 : widthRunOf(c).width; }

std::size_t displayWidth(std::string_view text) {
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t width = 0;
  std::size_t pos = 0;
  // The run of the last character looked up, at first the one below U+0300.
  WidthRun recent = kBelowCombiningMarks;
  while (pos < size) {
    // Every ASCII byte takes one column, control characters included; runs
    // of them are counted eight bytes at a time, then byte by byte up to the
    // next byte that is not ASCII.
    std::uint64_t word;
    while (size - pos >= sizeof word) {
      std::memcpy(&word, data + pos, sizeof word);
      if (word & 0x8080808080808080u) break;
      pos += sizeof word;
      width += sizeof word;
    }
    while (pos < size && static_cast<unsigned char>(data[pos]) < 0x80) {
      ++pos;
      ++width;
    }
    if (pos == size) break;
    char32_t c;
    const std::size_t length = decodeUtf8(text, pos, c);
    if (length == 0) {
      ++pos;
      ++width;
    } else {
      pos += length;
      if (c < recent.first || c > recent.last) recent = widthRunOf(c);
      width += static_cast<std::size_t>(recent.width);
    }
  }
  return width;
}

}  // namespace stalewood
