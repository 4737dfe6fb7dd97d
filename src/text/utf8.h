#pragma once

#include <cstddef>
#include <string_view>

namespace stalewood {

// Decodes the well-formed UTF-8 sequence that begins at `pos` (shortest
// form, no surrogate, at most U+10FFFF). Gives its length, 1 to 4, and
// stores the code point; gives 0 when no well-formed sequence begins there.
std::size_t decodeUtf8(std::string_view text, std::size_t pos, char32_t& codePoint);

}  // namespace stalewood
