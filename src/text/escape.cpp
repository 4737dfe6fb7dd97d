#include "text/escape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "text/utf8.h"

namespace stalewood {

namespace {

// How a character outside the controls is shown. The order matters: a
// walk shows as they are the characters below its limit.
enum class Shows : unsigned char {
  AsItIs,
  EscapedInNames,  // white space other than ASCII's
  Escaped,         // shown as nothing, or as a line break
  Joining,         // a joiner or a variation selector: as it is only where
                   // it joins or selects something
};

// A run of consecutive code points that each take `width` columns and are
// shown the same way.
struct WidthRun {
  char32_t first;
  char32_t last;
  int width;
  Shows shows = Shows::AsItIs;
};

// The code points that do not take one column, from
// tools/gen-width-table.py.
constexpr WidthRun kWidths[] = {
#include "text/width_table.inc"
};

struct ShowsRun {
  char32_t first;
  char32_t last;
  Shows shows;
};

// The code points outside the controls that are shown as escapes, from
// tools/gen-escape-table.py.
constexpr ShowsRun kEscapes[] = {
#include "text/escape_table.inc"
};

// Every code point from just past the soft hyphen to below the combining
// diacritical marks (U+0300) takes one column and is shown as it is: the
// rest of Latin-1 and the Latin extensions, where most names outside ASCII
// stay.
constexpr WidthRun kLatin = {0xAE, 0x2FF, 1};
static_assert(kWidths[0].first == kLatin.last + 1, "no width in the shortcut but 1");
static_assert(kEscapes[1].last + 1 == kLatin.first && kEscapes[2].first > kLatin.last, "no escape in the shortcut");

// The longest run of `table` that holds `c`: its range in the table, or
// the gap between two ranges, which takes the value of `gap`.
template <typename Run, std::size_t N>
Run runIn(const Run (&table)[N], char32_t c, Run gap) {
  const Run* begin = std::begin(table);
  const Run* end = std::end(table);
  const Run* it = std::upper_bound(begin, end, c, [](char32_t value, const Run& r) { return value < r.first; });
  if (it != begin && c <= (it - 1)->last) return *(it - 1);
  gap.first = it == begin ? 0 : (it - 1)->last + 1;
  gap.last = it == end ? 0x10FFFF : it->first - 1;
  return gap;
}

// The longest run of code points around `c` of one width shown one way.
// The walk keeps the last run and looks up only the characters outside it:
// a name keeps to one script, mostly.
WidthRun runOf(char32_t c) {
  const WidthRun width = runIn(kWidths, c, WidthRun{0, 0, 1});
  const ShowsRun shows = runIn(kEscapes, c, ShowsRun{0, 0, Shows::AsItIs});
  return {std::max(width.first, shows.first), std::min(width.last, shows.last), width.width, shows.shows};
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

bool isPrintableByte(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// True when every byte of `text` is printable ASCII, as most branch names
// and dates are: it is shown as it is, a column a byte.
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

// The characters that controlEscape has an escape for: the C0 controls,
// DEL, the C1 controls, and the embedding, override and isolate controls
// that reorder the text after them (the characters compilers warn about in
// source code, as they can make a name show as another).
bool isEscaped(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string_view hexEscape(char kind, char32_t value, int digits, EscapeBuffer& buffer) {
  constexpr char kHex[] = "0123456789abcdef";
  buffer[0] = '\\';
  buffer[1] = kind;
  for (int i = 0; i < digits; ++i) buffer[2 + i] = kHex[(value >> (4 * (digits - 1 - i))) & 0xF];
  return {buffer, static_cast<std::size_t>(2 + digits)};
}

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

namespace {

// True when the bytes before `pos`, and after `written`, are U+200D ZERO
// WIDTH JOINER, looked at from its last byte, which few characters share.
bool followsJoiner(std::string_view text, std::size_t pos, std::size_t written) {
  return pos - written >= 3 && text[pos - 1] == '\x8D' && text[pos - 2] == '\x80' && text[pos - 3] == '\xE2';
}

constexpr char32_t kEmojiSelector = 0xFE0F;
constexpr std::string_view kKeycap = "\xE2\x83\xA3";  // U+20E3 COMBINING ENCLOSING KEYCAP

// True when the emoji selector at `pos`, `length` bytes long, is one of a
// keycap sequence: 0 to 9, # or *, the selector, then U+20E3.
bool inKeycap(std::string_view text, std::size_t pos, std::size_t length) {
  if (pos == 0) return false;
  const char base = text[pos - 1];
  return ((base >= '0' && base <= '9') || base == '#' || base == '*') &&
         text.substr(pos + length, kKeycap.size()) == kKeycap;
}

// The escape of a character that has no control escape: \uNNNN, or
// \UNNNNNNNN past the basic plane.
std::string_view codePointEscape(char32_t c, EscapeBuffer& buffer) {
  return c < 0x10000 ? hexEscape('u', c, 4, buffer) : hexEscape('U', c, 8, buffer);
}

// The walk of showText, for a text with something that is not printable
// ASCII in it: printable ASCII a column a byte, passed over a word at a
// time where it can; any other character that is shown as it is its width,
// looked up in the run of the last one when it falls there; an escape a
// column a byte of it. A joiner or a variation selector is shown as it is
// only just after a character shown as it is that is neither ASCII nor a
// joiner or selector (a joiner also just after a selector so shown, as in
// an emoji sequence), and the emoji selector of a keycap sequence; anywhere
// else it joins or selects nothing and is escaped. When `Writes`, it also
// appends to `*out` what lies between two escapes, in one piece, and each
// escape. One loop, made once for each, so that counting, which the report
// does for every cell, costs nothing for the writing.
template <bool Writes>
Shown walk(std::string_view text, std::string* out, Shows escapedFrom) {
  const std::size_t size = text.size();
  Shown shown;
  WidthRun recent = kLatin;
  std::size_t pos = 0;
  std::size_t written = 0;  // the bytes before this are in *out
  // Where a variation selector, and where a joiner, would follow a
  // character it can select or join.
  std::size_t selects = std::string_view::npos;
  std::size_t joins = std::string_view::npos;
  while (pos < size) {
    if (size - pos >= kWord && isPrintableWord(wordAt(text, pos))) {
      pos += kWord;
      shown.columns += kWord;
    } else if (isPrintableByte(static_cast<unsigned char>(text[pos]))) {
      ++pos;
      ++shown.columns;
    } else {
      char32_t c = 0;
      std::size_t length = decodeUtf8(text, pos, c);
      if (length != 0 && !isEscaped(c)) {
        if (c < recent.first || c > recent.last) recent = runOf(c);
        // A character of no width draws itself over the one before it: at
        // the start of the text or just after an escape, that is not its own.
        if (recent.shows < escapedFrom && (recent.width != 0 || pos != written)) {
          // A terminal draws a character after a joiner into the joiner's
          // cell, as tmux does with the emoji of a sequence; ASCII keeps
          // its column.
          if (!followsJoiner(text, pos, written)) shown.columns += static_cast<std::size_t>(recent.width);
          pos += length;
          selects = joins = pos;
          continue;
        }
        if (recent.shows == Shows::Joining) {
          const bool joiner = (c | 1) == 0x200D;
          if (pos == (joiner ? joins : selects) || (c == kEmojiSelector && inKeycap(text, pos, length))) {
            shown.columns += static_cast<std::size_t>(recent.width);
            pos += length;
            if (!joiner) joins = pos;
            continue;
          }
        }
      }
      EscapeBuffer buffer;
      std::string_view escape;
      if (length == 0) {
        length = 1;
        escape = hexEscape('x', static_cast<unsigned char>(text[pos]), 2, buffer);
      } else if (isEscaped(c)) {
        escape = controlEscape(c, buffer);
      } else {
        escape = codePointEscape(c, buffer);
      }
      shown.columns += escape.size();
      shown.escaped = true;
      if constexpr (Writes) {
        out->append(text.substr(written, pos - written));
        out->append(escape);
      }
      pos += length;
      written = pos;
    }
  }
  if constexpr (Writes) out->append(text.substr(written));
  return shown;
}

}  // namespace

Shown showText(std::string_view text, std::string* out, OtherSpaces spaces) {
  if (isPrintableAscii(text)) {
    if (out != nullptr) out->append(text);
    return {text.size(), false};
  }
  const Shows escapedFrom = spaces == OtherSpaces::Escaped ? Shows::EscapedInNames : Shows::Escaped;
  return out == nullptr ? walk<false>(text, nullptr, escapedFrom) : walk<true>(text, out, escapedFrom);
}

}  // namespace stalewood
