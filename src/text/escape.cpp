#include "text/escape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

constexpr char32_t kLastCodePoint = 0x10FFFF;

// What a table says of the code point `c`: the value of its range that
// holds `c`, or `gap` between two ranges; and the first code point past `c`
// where that may change. `at`, the range looked at, only moves forward.
struct Said {
  int value;
  char32_t next;
};
template <typename Run, std::size_t N, typename Value>
constexpr Said sayOf(const Run (&table)[N], std::size_t& at, char32_t c, int gap, Value value) {
  while (at < N && table[at].last < c) ++at;
  if (at == N) return {gap, kLastCodePoint + 1};
  if (table[at].first > c) return {gap, table[at].first};
  return {value(table[at]), table[at].last + 1};
}

// The two tables as one, made when compiling: the runs of code points of
// one width shown one way, each from its first code point up to the next
// run's, every code point in one, so that a character is looked up with one
// search.
template <std::size_t N>
struct Runs {
  char32_t first[N + 1] = {};  // and past the last one, U+10FFFF + 1
  signed char width[N] = {};
  Shows shows[N] = {};
};

// Calls `each(first, width, shows)` for each run of both tables merged.
template <typename Each>
constexpr void forEachRun(Each each) {
  std::size_t inWidths = 0;
  std::size_t inEscapes = 0;
  int lastWidth = -1;
  int lastShows = -1;
  for (char32_t c = 0; c <= kLastCodePoint;) {
    const Said width = sayOf(kWidths, inWidths, c, 1, [](const WidthRun& r) { return r.width; });
    const Said shows = sayOf(kEscapes, inEscapes, c, static_cast<int>(Shows::AsItIs),
                             [](const ShowsRun& r) { return static_cast<int>(r.shows); });
    if (width.value != lastWidth || shows.value != lastShows) each(c, width.value, shows.value);
    lastWidth = width.value;
    lastShows = shows.value;
    c = std::min(width.next, shows.next);
  }
}

constexpr std::size_t countRuns() {
  std::size_t count = 0;
  forEachRun([&count](char32_t, int, int) { ++count; });
  return count;
}

constexpr std::size_t kRunCount = countRuns();

constexpr Runs<kRunCount> mergeRuns() {
  Runs<kRunCount> runs;
  std::size_t i = 0;
  forEachRun([&runs, &i](char32_t first, int width, int shows) {
    runs.first[i] = first;
    runs.width[i] = static_cast<signed char>(width);
    runs.shows[i] = static_cast<Shows>(shows);
    ++i;
  });
  runs.first[kRunCount] = kLastCodePoint + 1;
  return runs;
}

constexpr Runs<kRunCount> kRuns = mergeRuns();
static_assert(kRuns.first[0] == 0, "every code point is in a run");
static_assert(kRunCount < 0xFFFF, "a run's number fits in 16 bits");

// For each block of 256 code points, the run that holds its first one: a
// character's run is that block's or one up to the next block's.
constexpr int kBlockBits = 8;
constexpr std::size_t kBlocks = (kLastCodePoint >> kBlockBits) + 1;
struct BlockIndex {
  std::uint16_t run[kBlocks + 1] = {};
};
constexpr BlockIndex indexBlocks() {
  BlockIndex index;
  std::size_t at = 0;
  for (std::size_t block = 0; block < kBlocks; ++block) {
    while (kRuns.first[at + 1] <= static_cast<char32_t>(block << kBlockBits)) ++at;
    index.run[block] = static_cast<std::uint16_t>(at);
  }
  index.run[kBlocks] = static_cast<std::uint16_t>(kRunCount - 1);
  return index;
}
constexpr BlockIndex kBlockIndex = indexBlocks();

// The longest run of code points around `c` of one width shown one way.
// The walk keeps the last run and looks up only the characters outside it:
// a name keeps to one script, mostly. A search without branches among the
// runs of the block of `c`: the last run that starts at `c` or before.
WidthRun runOf(char32_t c) {
  const std::size_t block = c >> kBlockBits;
  std::size_t at = kBlockIndex.run[block];
  for (std::size_t n = kBlockIndex.run[block + 1] - at + 1; n > 1;) {
    const std::size_t half = n / 2;
    at = kRuns.first[at + half] <= c ? at + half : at;
    n -= half;
  }
  return {kRuns.first[at], kRuns.first[at + 1] - 1, kRuns.width[at], kRuns.shows[at]};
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

bool isJoiner(char32_t c) { return c == 0x200C || c == 0x200D; }

// True when the joiner or variation selector `c`, `length` bytes at `pos`,
// joins or selects something. Everything from `written` on is shown as it
// is, so the character just before `c` is when `c` is not the first there;
// it must be other than ASCII, not a joiner, and for a selector not a
// selector. Or `c` is the emoji selector of a keycap sequence: 0 to 9, # or
// *, the selector, then U+20E3.
bool joinsOrSelects(std::string_view text, std::size_t pos, std::size_t length, std::size_t written, char32_t c) {
  if (pos == written) return false;
  const auto last = static_cast<unsigned char>(text[pos - 1]);
  if (last < 0x80) {
    return c == kEmojiSelector && ((last >= '0' && last <= '9') || last == '#' || last == '*') &&
           text.substr(pos + length, kKeycap.size()) == kKeycap;
  }
  std::size_t start = pos - 1;
  while ((static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  char32_t before = 0;
  decodeUtf8(text, start, before);
  return !isJoiner(before) && (isJoiner(c) || runOf(before).shows != Shows::Joining);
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
          continue;
        }
        if (recent.shows == Shows::Joining && joinsOrSelects(text, pos, length, written, c)) {
          shown.columns += static_cast<std::size_t>(recent.width);
          pos += length;
          continue;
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
