#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stalewood {

// Room for the longest escape, "\U0010ffff".
using EscapeBuffer = char[10];

// "\\", `kind`, then the `digits` lowercase hexadecimal digits of `value`:
// every escape that names a byte or a code point by its number (\xNN,
// \uNNNN, \UNNNNNNNN) is written here.
std::string_view hexEscape(char kind, char32_t value, int digits, EscapeBuffer& buffer);

// The escape that stands for the control character `codePoint`: \a \b \t
// \n \v \f \r where one fits, \xNN for the other codes below 32 and for
// DEL, \uNNNN for U+0080 to U+009F and for the bidirectional formatting
// controls U+202A to U+202E and U+2066 to U+2069. Empty for every other
// character: these are the characters that neither a terminal nor a quoted
// value ever shows as they are.
std::string_view controlEscape(char32_t codePoint, EscapeBuffer& buffer);

// How a text shows on a terminal.
struct Shown {
  std::size_t columns = 0;  // that it takes
  bool escaped = false;     // it holds something shown as an escape, so the
                            // shown form differs from the text
};

// Whether white space outside ASCII is shown as it is, as in an author's
// name (an ideographic space is ordinary in Japanese names), or as an
// escape, as in a branch name, where Git allows no ASCII space and a
// no-break space would pass for one.
enum class OtherSpaces : unsigned char { AsTheyAre, Escaped };

// Walks `text` as it may safely reach a terminal, and appends that form to
// `*out`, or only counts its columns when `out` is null. Shown as escapes:
// each character that controlEscape has an escape for, as that escape; each
// byte at which no well-formed UTF-8 sequence begins, as \xNN; as \uNNNN
// (\UNNNNNNNN past the basic plane), the characters a terminal shows as
// nothing or as a line break (Unicode's default-ignorable code points but
// the two joiners and the variation selectors, the format characters but
// the joiners and the prepended concatenation marks, the line and paragraph
// separators), noncharacters and unassigned code points (those the C
// library of the widths below calls not printable), white space outside
// ASCII when `spaces` says so, a character of no width, such as a combining
// mark, at the start of the text or just after an escape, where it would
// draw itself over what comes before, and a joiner or a variation selector
// that joins or selects nothing: one not just after a character shown as it
// is that is neither ASCII nor a joiner or selector (a joiner may follow a
// selector so placed, as in U+2764 U+FE0F U+200D U+1F525), but for the
// selector U+FE0F of a keycap sequence (0 to 9, # or *, U+FE0F, U+20E3).
// Every other character is shown as it is, and so are the joiners and
// selectors of emoji sequences, of Arabic and Indic joining and of
// ideographic variation sequences. Terminals disagree about stray bytes
// (one drops them, another draws a replacement character, one in an 8-bit
// mode takes 0x9B for a control sequence), the bidirectional controls
// reorder what is shown after them, and an invisible character makes two
// names look the same, so that a name can show as another name.
//
// An escape takes a column a byte of it; every other character the columns
// a terminal gives it, 2 for wide and fullwidth characters, 0 for combining
// marks and other zero-width characters, 1 for the rest: the widths of
// wcwidth() in the C.UTF-8 locale of glibc 2.36, frozen into a table, so
// that no locale is read at run time. A character other than ASCII just
// after a ZERO WIDTH JOINER takes no column: tmux draws it into the
// joiner's cell, so that an emoji sequence takes the width of its first
// emoji.
Shown showText(std::string_view text, std::string* out, OtherSpaces spaces = OtherSpaces::AsTheyAre);

}  // namespace stalewood
