#include "main/integer.h"

#include <limits>

namespace stalewood {

namespace {

constexpr const char* kParseError = "parse error";
constexpr const char* kRangeError = "value out of range";

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Underscores may only separate digits, or follow a base prefix; a leading
// "0" counts as a digit, so it may be followed by one too. `text` is the
// value without its sign; parseInteger has refused it already unless every
// character after the prefix is a digit of its base or an underscore.
bool underscoresOk(std::string_view text) {
  bool afterDigit = false;  // the character before is a digit or the prefix
  std::size_t i = 0;
  if (text.size() >= 2 && text[0] == '0' && (lower(text[1]) == 'b' || lower(text[1]) == 'o' || lower(text[1]) == 'x')) {
    i = 2;
    afterDigit = true;
  }
  for (; i < text.size(); ++i) {
    if (text[i] != '_') {
      afterDigit = true;
    } else if (afterDigit) {
      afterDigit = false;
    } else {
      return false;
    }
  }
  return afterDigit;
}

}  // namespace

Result<std::int64_t> parseInteger(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return Failure{kParseError};

  const std::string_view unsignedText = text;
  unsigned base = 10;
  if (text[0] == '0') {
    // A prefix letter counts only when at least one character follows it.
    const char letter = text.size() >= 3 ? lower(text[1]) : '\0';
    base = letter == 'b' ? 2 : letter == 'x' ? 16 : 8;
    const bool hasLetter = letter == 'b' || letter == 'o' || letter == 'x';
    text.remove_prefix(hasLetter ? 2 : 1);
  }

  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  const std::uint64_t cutoff = kMax / base + 1;
  std::uint64_t magnitude = 0;
  bool underscores = false;
  for (const char c : text) {
    unsigned digit;
    if (c == '_') {
      underscores = true;
      continue;
    } else if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (lower(c) >= 'a' && lower(c) <= 'z') {
      digit = static_cast<unsigned>(lower(c) - 'a' + 10);
    } else {
      return Failure{kParseError};
    }
    if (digit >= base) return Failure{kParseError};
    if (magnitude >= cutoff) return Failure{kRangeError};
    magnitude *= base;
    const std::uint64_t next = magnitude + digit;
    if (next < magnitude) return Failure{kRangeError};
    magnitude = next;
  }
  if (underscores && !underscoresOk(unsignedText)) return Failure{kParseError};

  constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;
  if (!negative && magnitude >= kLimit) return Failure{kRangeError};
  if (negative && magnitude > kLimit) return Failure{kRangeError};
  if (negative) {
    // Two's complement negation of the magnitude; -2^63 included.
    return static_cast<std::int64_t>(~magnitude + 1);
  }
  return static_cast<std::int64_t>(magnitude);
}

}  // namespace stalewood
