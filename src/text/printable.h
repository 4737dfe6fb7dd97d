#pragma once

namespace stalewood {

// True for letters, marks, numbers, punctuation, symbols (Unicode general
// categories L, M, N, P and S) and the ASCII space.
bool isPrintable(char32_t codePoint);

}  // namespace stalewood
