#include "text/printable.h"

#include <algorithm>
#include <iterator>

namespace stalewood {

namespace {

struct Range {
  char32_t first;
  char32_t last;
};

constexpr Range kPrintable[] = {
#include "text/printable_table.inc"
};

}  // namespace

bool isPrintable(char32_t c) {
  if (c < 0x80) return c >= 0x20 && c < 0x7F;
  const Range* end = std::end(kPrintable);
  const Range* it =
      std::upper_bound(std::begin(kPrintable), end, c, [](char32_t value, const Range& r) { return value < r.first; });
  return it != std::begin(kPrintable) && c <= (it - 1)->last;
}

}  // namespace stalewood
