#include "text/trim.h"

namespace stalewood {

std::string_view trimAsciiSpace(std::string_view text) {
  constexpr std::string_view kAsciiSpace = " \t\n\v\f\r";
  const std::size_t begin = text.find_first_not_of(kAsciiSpace);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kAsciiSpace) + 1 - begin);
}

}  // namespace stalewood
