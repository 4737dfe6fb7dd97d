#include "text/escape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/utf8.h"
#include "text/width.h"

namespace stalewood {

namespace {

// True when a control character begins at `pos`. A C1 control is the two
// bytes 0xC2 0x80 to 0xC2 0x9F; 0xC2 never continues another sequence, so
// a match always begins a character.
bool controlAt(std::string_view text, std::size_t pos) {
  const auto byte = static_cast<unsigned char>(text[pos]);
  if (byte < 0x20 || byte == 0x7F) return true;
  if (byte != 0xC2 || pos + 1 == text.size()) return false;
  const auto next = static_cast<unsigned char>(text[pos + 1]);
  return next >= 0x80 && next <= 0x9F;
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

// False only when none of the eight bytes of `word` can begin a control
// character: none is below 0x20, DEL or 0xC2.
bool mayHoldControl(std::uint64_t word) {
  return (anyBelow(word, 0x20) | anyBelow(word ^ (kOnes * 0x7F), 1) | anyBelow(word ^ (kOnes * 0xC2), 1)) != 0;
}

// True when every byte of `text` is printable ASCII, 0x20 to 0x7E, as most
// branch names and dates are: each takes one column and none is escaped.
bool isPrintableAscii(std::string_view text) {
  const std::size_t size = text.size();
  if (size < kWord) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  }
  // Word by word, the last one overlapping the one before. A byte of 0x7F
  // or more has its high bit set in the word or in the word plus one.
  for (std::size_t pos = 0; pos < size; pos += kWord) {
    const std::uint64_t word = wordAt(text, std::min(pos, size - kWord));
    if ((anyBelow(word, 0x20) | ((word | (word + kOnes)) & kHighBits)) != 0) return false;
  }
  return true;
}

// Position of the first control character at or after `pos`, or npos.
// Fields rarely hold one, so a text of eight bytes or more is passed over a
// word at a time, the last word overlapping the one before, up to the first
// word that may hold one; from there on, and in a shorter text, byte by byte.
std::size_t findControl(std::string_view text, std::size_t pos) {
  const std::size_t size = text.size();
  if (size >= kWord) {
    while (pos < size) {
      const std::size_t at = std::min(pos, size - kWord);
      if (mayHoldControl(wordAt(text, at))) break;
      pos = at + kWord;
    }
  }
  for (; pos < size; ++pos) {
    if (controlAt(text, pos)) return pos;
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view controlEscape(char32_t c, EscapeBuffer& buffer) {
  constexpr char kHex[] = "0123456789abcdef";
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
  if (c < 0x20 || c == 0x7F) {
    buffer[0] = '\\';
    buffer[1] = 'x';
    buffer[2] = kHex[c >> 4];
    buffer[3] = kHex[c & 0xF];
    return {buffer, 4};
  }
  if (c >= 0x80 && c <= 0x9F) {
    buffer[0] = '\\';
    buffer[1] = 'u';
    buffer[2] = '0';
    buffer[3] = '0';
    buffer[4] = kHex[c >> 4];
    buffer[5] = kHex[c & 0xF];
    return {buffer, 6};
  }
  return {};
}

void appendEscaped(std::string& out, std::string_view text) {
  std::size_t done = 0;
  for (std::size_t pos = findControl(text, 0); pos != std::string_view::npos; pos = findControl(text, done)) {
    out.append(text.substr(done, pos - done));
    char32_t c = 0;
    done = pos + decodeUtf8(text, pos, c);
    EscapeBuffer buffer;
    out.append(controlEscape(c, buffer));
  }
  out.append(text.substr(done));
}

EscapedWidth measureEscaped(std::string_view text) {
  if (isPrintableAscii(text)) return {text.size(), false};
  // Each control character is shown as its escape, one column a byte.
  EscapedWidth measured = {displayWidth(text), false};
  for (std::size_t pos = findControl(text, 0); pos != std::string_view::npos;) {
    char32_t c = 0;
    const std::size_t length = decodeUtf8(text, pos, c);
    EscapeBuffer buffer;
    measured.columns += controlEscape(c, buffer).size();
    measured.columns -= static_cast<std::size_t>(characterWidth(c));
    measured.escaped = true;
    pos = findControl(text, pos + length);
  }
  return measured;
}

}  // namespace stalewood
