#include "text/escape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/utf8.h"
#include "text/width.h"

namespace stalewood {

namespace {

// "\\", `kind`, then `digits` lowercase hexadecimal digits of `value`.
std::string_view hexEscape(char kind, char32_t value, int digits, EscapeBuffer& buffer) {
  constexpr char kHex[] = "0123456789abcdef";
  buffer[0] = '\\';
  buffer[1] = kind;
  for (int i = 0; i < digits; ++i) buffer[2 + i] = kHex[(value >> (4 * (digits - 1 - i))) & 0xF];
  return {buffer, static_cast<std::size_t>(2 + digits)};
}

constexpr std::size_t kWord = sizeof(std::uint64_t);
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

std::uint64_t wordAt(std::string_view text, std::size_t pos) {
  std::uint64_t word;
  std::memcpy(&word, text.data() + pos, kWord);
  return word;
}

// Nonzero when a byte of `word` is below `n` (at most 0x80).
std::uint64_t anyBelow(std::uint64_t word, std::uint64_t n) { return (word - kOnes * n) & ~word & kHighBits; }

// True when every byte of `word` is printable ASCII, 0x20 to 0x7E: each
// takes one column and none is escaped. A byte of 0x7F or more has its high
// bit set in the word or in the word plus one.
bool isPrintableWord(std::uint64_t word) { return (anyBelow(word, 0x20) | ((word | (word + kOnes)) & kHighBits)) == 0; }

// The characters that controlEscape has an escape for: the C0 controls,
// DEL, the C1 controls, and the embedding, override and isolate controls
// that reorder the text after them (the characters compilers warn about in
// source code, as they can make a name show as another).
bool isEscaped(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The length of "\xNN", the escape of a byte at which no well-formed
// sequence begins.
constexpr std::size_t kStrayEscapeLength = 4;

bool isPrintableByte(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// True when every byte of `text` is printable ASCII, as most branch names
// and dates are.
bool isPrintableAscii(std::string_view text) {
  const std::size_t size = text.size();
  if (size < kWord) {
    return std::all_of(text.begin(), text.end(), [](char c) { return isPrintableByte(static_cast<unsigned char>(c)); });
  }
  // Word by word, the last one overlapping the one before.
  for (std::size_t pos = 0; pos < size; pos += kWord) {
    if (!isPrintableWord(wordAt(text, std::min(pos, size - kWord)))) return false;
  }
  return true;
}

// The escape of what begins at `pos`, where findEscape stopped, and the
// count of bytes it stands for: a character that controlEscape escapes, or
// a byte at which no well-formed sequence begins.
std::string_view escapeAt(std::string_view text, std::size_t pos, EscapeBuffer& buffer, std::size_t& length) {
  char32_t c = 0;
  length = decodeUtf8(text, pos, c);
  if (length != 0) return controlEscape(c, buffer);
  length = 1;
  return hexEscape('x', static_cast<unsigned char>(text[pos]), 2, buffer);
}

// Position of the first character or byte at or after `pos` that is shown
// as an escape, or npos. Fields rarely hold one, so runs of printable ASCII
// are passed over a word at a time.
std::size_t findEscape(std::string_view text, std::size_t pos) {
  const std::size_t size = text.size();
  while (pos < size) {
    if (size - pos >= kWord && isPrintableWord(wordAt(text, pos))) {
      pos += kWord;
    } else if (isPrintableByte(static_cast<unsigned char>(text[pos]))) {
      ++pos;
    } else {
      char32_t c = 0;
      const std::size_t length = decodeUtf8(text, pos, c);
      if (length == 0 || isEscaped(c)) return pos;
      pos += length;
    }
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view controlEscape(char32_t c, EscapeBuffer& buffer) {
  switch (c) {
    // clang-format off
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    // clang-format on
    default:
      break;
  }
  if (c < 0x20 || c == 0x7F) return hexEscape('x', c, 2, buffer);
  if (isEscaped(c)) return hexEscape('u', c, 4, buffer);
  return {};
}

void appendEscaped(std::string& out, std::string_view text) {
  std::size_t done = 0;
  for (std::size_t pos = findEscape(text, 0); pos != std::string_view::npos; pos = findEscape(text, done)) {
    out.append(text.substr(done, pos - done));
    EscapeBuffer buffer;
    std::size_t length = 0;
    out.append(escapeAt(text, pos, buffer, length));
    done = pos + length;
  }
  out.append(text.substr(done));
}

EscapedWidth measureEscaped(std::string_view text) {
  const std::size_t size = text.size();
  if (isPrintableAscii(text)) return {size, false};
  // One pass: printable ASCII a column a byte, a word at a time where it
  // can; an escape a column a byte of it; any other character its width.
  EscapedWidth measured;
  WidthRun recent = kBelowCombiningMarks;
  std::size_t pos = 0;
  while (pos < size) {
    if (size - pos >= kWord && isPrintableWord(wordAt(text, pos))) {
      pos += kWord;
      measured.columns += kWord;
    } else if (isPrintableByte(static_cast<unsigned char>(text[pos]))) {
      ++pos;
      ++measured.columns;
    } else {
      char32_t c = 0;
      const std::size_t length = decodeUtf8(text, pos, c);
      if (length == 0) {
        measured.columns += kStrayEscapeLength;
        measured.escaped = true;
        ++pos;
        continue;
      }
      pos += length;
      if (isEscaped(c)) {
        EscapeBuffer buffer;
        measured.columns += controlEscape(c, buffer).size();
        measured.escaped = true;
        continue;
      }
      if (c < recent.first || c > recent.last) recent = widthRunOf(c);
      measured.columns += static_cast<std::size_t>(recent.width);
    }
  }
  return measured;
}

}  // namespace stalewood
