// Fuzzes the report writer. The records are cut from the input here, so
// that a field may hold any byte, newlines included:
//  byte 0  settings: bit 0 lists every ref, bits 1-3 pick the stale
//          threshold, bit 4 makes the name of record (bits 5-7) modulo
//          the count the current branch, which is "" otherwise;
//  byte 1  the byte between fields, byte 2 the byte between records;
//  rest    the records, each cut into name, relative date, committer date
//          and author (the author keeps any further field separators;
//          missing fields are empty). A committer date "#N" or "#-N", with
//          1 to 7 digits, stands for the date N hours before or after now,
//          written as Git writes it, so that every age is within reach;
//          its age is then taken as N / 24 whole days (0 for "#-N"), held
//          to 106751, rather than from the library's reading of it.
//
// The report, rendered against 2024-03-11 07:00:00 UTC, is compared byte
// for byte with one worked out here from its own escaping of controls, of
// the characters Unicode's files (read from /usr/share/unicode) call
// invisible, format characters, noncharacters or white space, of those the
// C library calls not printable, and of joiners and variation selectors
// that join or select nothing; screen widths from the C library's wcwidth()
// in C.UTF-8, and days text,
// colour and filter. Checked first, without the reference's layout: ESC
// bytes only begin the three colour sequences, four of them a coloured
// row; no other byte below 0x20 than '\n', no C1 or bidirectional control,
// no character shown as nothing and no byte that begins no UTF-8 character
// remain; there
// are 2 + shown rows table lines before the legend; no table line ends in
// a space; every row's last three cells start at the screen columns where
// the header's do. A sink that refuses the output stops the report.

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "repo/listing.h"
#include "report/days.h"
#include "report/report.h"
#include "text/date.h"

using namespace stalewood;

namespace {

const Instant kNow{1710140400, 0};  // 2024-03-11 07:00:00 UTC
constexpr std::int64_t kStaleChoices[] = {0, -1, 30, 90, 1, 0, 31, 106750};
constexpr std::int64_t kMostDays = 106751;  // whole days in 2^63 - 1 nanoseconds
constexpr std::string_view kRed = "\033[31m";
constexpr std::string_view kYellow = "\033[33m";
constexpr std::string_view kReset = "\033[0m";
constexpr std::string_view kColorSequences[] = {kRed, kYellow, kReset};
constexpr std::string_view kHeader[4] = {"Branch", "Last Commit", "Author", "Days Stale"};
constexpr std::string_view kRule[4] = {"------", "-----------", "------", "----------"};

// Code points read from Unicode's own files when the target starts (Debian
// package unicode-data), not from the tool's generated table.
std::vector<bool> gIgnorable;     // Default_Ignorable_Code_Point
std::vector<bool> gSelector;      // Variation_Selector
std::vector<bool> gSpace;         // White_Space
std::vector<bool> gPrepended;     // Prepended_Concatenation_Mark
std::vector<bool> gNoncharacter;  // Noncharacter_Code_Point
std::vector<bool> gFormat;        // general category Cf

// Marks in `set` the code points of `property` in the Unicode file `name`.
void readProperty(const char* name, std::string_view property, std::vector<bool>& set) {
  set.assign(0x110000, false);
  const std::string path = std::string("/usr/share/unicode/") + name;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    std::fprintf(stderr, "report_fuzzer: %s is missing; install unicode-data\n", path.c_str());
    std::abort();
  }
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
    const std::string_view line(buffer);
    const std::size_t semicolon = line.find(';');
    if (line.starts_with('#') || semicolon == std::string_view::npos) continue;
    std::string_view value = line.substr(semicolon + 1, line.find('#') - semicolon - 1);
    value.remove_prefix(value.find_first_not_of(' '));
    value = value.substr(0, value.find_last_not_of(' ') + 1);
    if (value != property) continue;
    unsigned long first = std::strtoul(buffer, nullptr, 16);
    unsigned long last = first;
    if (line.substr(0, semicolon).find("..") != std::string_view::npos) {
      last = std::strtoul(buffer + line.find("..") + 2, nullptr, 16);
    }
    for (unsigned long c = first; c <= last; ++c) set[c] = true;
  }
  std::fclose(file);
}

bool isJoiner(char32_t c) { return c == 0x200C || c == 0x200D; }

// A character a terminal shows as nothing or as a line break, or gives no
// column: a default-ignorable code point or a format character but the
// joiners, the variation selectors and the prepended concatenation marks,
// the line or paragraph separator, a noncharacter, or one the C library
// calls not printable (unassigned in its Unicode) outside the controls.
bool isInvisible(char32_t c) {
  const bool joining = isJoiner(c) || gSelector[c];
  return (!joining && (gIgnorable[c] || (gFormat[c] && !gPrepended[c]))) || c == 0x2028 || c == 0x2029 ||
         gNoncharacter[c] || (c > 0x9F && wcwidth(static_cast<wchar_t>(c)) < 0);
}

// `text` as it may reach a terminal: C0 controls and DEL as \a \b \t \n
// \v \f \r or \xNN, well-formed C1 controls and the bidirectional controls
// U+202A to U+202E and U+2066 to U+2069 as \uNNNN, each byte that begins no
// well-formed character as \xNN; as \uNNNN or \UNNNNNNNN invisible
// characters, white space outside ASCII in a branch name, a character of
// width 0 at the start or after an escape, and a joiner or variation
// selector but just after a character shown as is that is neither ASCII nor
// a joiner (nor, for a selector, a selector), or U+FE0F between 0-9, # or *
// and U+20E3; all else as is.
std::string escapeText(std::string_view text, bool name) {
  static constexpr const char* kNamed[] = {"\\a", "\\b", "\\t", "\\n", "\\v", "\\f", "\\r"};
  std::string out;
  bool afterEscape = true;   // nothing of the text's own before
  char32_t shownBefore = 0;  // the character just before, when shown as is
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = 0;
    const std::size_t length = fuzzref::sequenceAt(text, pos, &c);
    char escape[16];
    const bool wasAfterEscape = afterEscape;
    const char32_t before = wasAfterEscape ? 0 : shownBefore;
    afterEscape = true;
    const bool keycapBase = (before >= '0' && before <= '9') || before == '#' || before == '*';
    const bool keycap = c == 0xFE0F && keycapBase && text.substr(pos + length).starts_with("\xE2\x83\xA3");
    const bool joinsNothing = (isJoiner(c) || gSelector[c]) && !keycap &&
                              !(before >= 0x80 && !isJoiner(before) && (isJoiner(c) || !gSelector[before]));
    if (length == 0) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(text[pos++]));
      out += escape;
      continue;
    }
    if (c >= '\a' && c <= '\r') {
      out += kNamed[c - '\a'];
    } else if (c < 0x20 || c == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned>(c));
      out += escape;
    } else if ((c >= 0x80 && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
               isInvisible(c) || (name && c >= 0x80 && gSpace[c]) || joinsNothing ||
               (wasAfterEscape && wcwidth(static_cast<wchar_t>(c)) == 0)) {
      std::snprintf(escape, sizeof escape, c < 0x10000 ? "\\u%04x" : "\\U%08x", static_cast<unsigned>(c));
      out += escape;
    } else {
      out.append(text.substr(pos, length));
      afterEscape = false;
      shownBefore = c;
    }
    pos += length;
  }
  return out;
}

// Columns `text` takes on a terminal: wcwidth() of each well-formed
// character, 1 where it gives -1, and 1 for each byte that begins none;
// none for a character other than ASCII after U+200D, which tmux draws into
// the joiner's cell.
std::size_t screenWidth(std::string_view text) {
  std::size_t width = 0;
  char32_t before = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = 0;
    const std::size_t length = fuzzref::sequenceAt(text, pos, &c);
    if (length == 0) {
      ++width;
      ++pos;
      before = 0;
      continue;
    }
    const int columns = wcwidth(static_cast<wchar_t>(c));
    if (before != 0x200D || c < 0x80) width += columns < 0 ? 1 : static_cast<std::size_t>(columns);
    before = c;
    pos += length;
  }
  return width;
}

// A committer date "#N" / "#-N": N hours before / after now, in Git's
// form, and the whole days it lies before now. False for other texts.
bool hoursDate(std::string_view field, std::string& date, std::int64_t& days) {
  if (field.size() < 2 || field[0] != '#') return false;
  const bool later = field[1] == '-';
  const std::string_view digits = field.substr(later ? 2 : 1);
  if (digits.empty() || digits.size() > 7) return false;
  std::int64_t hours = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return false;
    hours = hours * 10 + (digit - '0');
  }
  const std::time_t when = static_cast<std::time_t>(kNow.seconds + (later ? hours : -hours) * 3600);
  std::tm fields{};
  FUZZ_CHECK(gmtime_r(&when, &fields) != nullptr);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d +0000", fields.tm_year + 1900, fields.tm_mon + 1,
                fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec);
  date = text;
  days = later ? 0 : std::min(hours / 24, kMostDays);
  return true;
}

struct Cut {
  std::vector<BranchInfo> records;
  std::deque<std::string> dates;        // texts behind "#N" committer dates
  std::vector<std::int64_t> hoursDays;  // days of a "#N" date, else -1
};

Cut cutRecords(std::string_view text, char fieldBreak, char recordBreak) {
  Cut cut;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(recordBreak, start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view rest = text.substr(start, end - start);
    start = end + 1;
    std::string_view fields[4];
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t at = rest.find(fieldBreak);
      fields[i] = rest.substr(0, at);
      rest = at == std::string_view::npos ? rest.substr(rest.size()) : rest.substr(at + 1);
    }
    fields[3] = rest;
    std::string date;
    std::int64_t days = -1;
    if (hoursDate(fields[2], date, days)) fields[2] = cut.dates.emplace_back(std::move(date));
    cut.records.push_back({fields[0], fields[1], fields[2], fields[3]});
    cut.hoursDays.push_back(days);
  }
  return cut;
}

// A table line as it should be: its colour and its four cells, escaped,
// the first with its marker.
struct Line {
  std::string_view color;
  std::string cells[4];
};

// The table: each of the first three columns as wide on screen as its
// widest cell plus 3, its cells padded with spaces to that; the colour
// around the first and the last cell.
std::string layOut(const std::vector<Line>& lines) {
  std::size_t columns[3] = {0, 0, 0};
  for (const Line& line : lines) {
    for (std::size_t k = 0; k < 3; ++k) columns[k] = std::max(columns[k], screenWidth(line.cells[k]) + 3);
  }
  std::string out;
  for (const Line& line : lines) {
    const std::string_view reset = line.color.empty() ? "" : kReset;
    out.append(line.color).append(line.cells[0]).append(reset);
    for (std::size_t k = 0; k < 3; ++k) {
      if (k > 0) out.append(line.cells[k]);
      out.append(columns[k] - screenWidth(line.cells[k]), ' ');
    }
    out.append(line.color).append(line.cells[3]).append(reset) += '\n';
  }
  return out;
}

// Screen columns where the cells of `line` (colours stripped) start, found
// from the expected cell texts: each is the text of its cell after a run
// of padding. A cell of spaces only cannot be told from the padding; its
// start stays 0 and the next cell's is found past both.
void cellStarts(std::string_view line, const Line& cells, std::size_t (&starts)[4]) {
  FUZZ_CHECK(line.substr(0, cells.cells[0].size()) == cells.cells[0]);
  std::size_t at = cells.cells[0].size();
  starts[0] = 0;
  for (std::size_t k = 1; k < 4; ++k) {
    const std::string_view cell = cells.cells[k];
    starts[k] = 0;
    const std::size_t lead = cell.find_first_not_of(' ');
    if (lead == std::string_view::npos) continue;
    const std::size_t run = line.find_first_not_of(' ', at);
    FUZZ_CHECK(run != std::string_view::npos && run - at >= lead + 3);
    const std::size_t begin = run - lead;
    FUZZ_CHECK(line.substr(begin, cell.size()) == cell);
    starts[k] = screenWidth(line.substr(0, begin));
    at = begin + cell.size();
  }
  FUZZ_CHECK(at == line.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    std::fprintf(stderr, "report_fuzzer: the C.UTF-8 locale is missing; wcwidth() needs it\n");
    std::abort();
  }
  readProperty("DerivedCoreProperties.txt", "Default_Ignorable_Code_Point", gIgnorable);
  readProperty("PropList.txt", "Variation_Selector", gSelector);
  readProperty("PropList.txt", "White_Space", gSpace);
  readProperty("PropList.txt", "Prepended_Concatenation_Mark", gPrepended);
  readProperty("PropList.txt", "Noncharacter_Code_Point", gNoncharacter);
  readProperty("extracted/DerivedGeneralCategory.txt", "Cf", gFormat);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint8_t settings = data[0];
  const Cut cut = cutRecords(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3),
                             static_cast<char>(data[1]), static_cast<char>(data[2]));
  const std::vector<BranchInfo>& records = cut.records;
  ReportSettings options;
  options.includeRemote = (settings & 1) != 0;
  options.staleDays = kStaleChoices[settings >> 1 & 7];
  std::string current;  // a copy: names are compared by their bytes
  if ((settings & 0x10) != 0 && !records.empty()) current = records[(settings >> 5) % records.size()].Name;

  std::string out;
  FUZZ_CHECK(renderReport(records, current, options, kNow, [&out](std::string_view block) {
    out.append(block);
    return Result<void>();
  }));

  // The lines the table should hold.
  std::vector<Line> lines(2);
  for (std::size_t k = 0; k < 4; ++k) {
    lines[0].cells[k] = kHeader[k];
    lines[1].cells[k] = kRule[k];
  }
  std::size_t colored = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const BranchInfo& record = records[i];
    std::int64_t days = cut.hoursDays[i];
    if (days < 0) {
      const auto then = readCommitDate(record.ISODate);
      if (then) days = daysBetween(*then, kNow);
    }
    // days < 0: the date cannot be read, and the age is not known.
    if (options.staleDays > 0 && days <= options.staleDays) continue;
    Line& line = lines.emplace_back();
    line.color = days > 90 ? kRed : days > 30 ? kYellow : "";
    line.cells[0] = (record.Name == current ? "*" : " ") + escapeText(record.Name, true);
    line.cells[1] = escapeText(record.RelativeDate, false);
    line.cells[2] = escapeText(record.Author, false);
    line.cells[3] = days < 0 ? "-" : days == 0 ? "<1" : std::to_string(days);
    if (!line.color.empty()) ++colored;
  }
  std::string closing = "\n* = current branch\n";
  if (options.includeRemote) closing += "Showing local and remote branches\n";

  // ESC only begins a colour sequence; with those taken out, no control
  // but the line ends is left.
  std::string plain;
  std::size_t sequences = 0;
  for (std::size_t pos = 0; pos < out.size();) {
    if (out[pos] == '\033') {
      std::size_t length = 0;
      for (const std::string_view sequence : kColorSequences) {
        if (std::string_view(out).substr(pos).starts_with(sequence)) length = sequence.size();
      }
      FUZZ_CHECK(length != 0);
      ++sequences;
      pos += length;
      continue;
    }
    plain += out[pos++];
  }
  FUZZ_CHECK(sequences == 4 * colored);
  for (std::size_t pos = 0; pos < plain.size();) {
    const auto byte = static_cast<unsigned char>(plain[pos]);
    FUZZ_CHECK(byte >= 0x20 || byte == '\n');
    char32_t c = 0;
    const std::size_t length = fuzzref::sequenceAt(plain, pos, &c);
    FUZZ_CHECK(length != 0);
    FUZZ_CHECK(!(c >= 0x80 && c <= 0x9F) && !(c >= 0x202A && c <= 0x202E) && !(c >= 0x2066 && c <= 0x2069));
    FUZZ_CHECK(!isInvisible(c));
    pos += length;
  }

  // The table's lines, then the legend; cells aligned on screen.
  FUZZ_CHECK(plain.ends_with(closing));
  std::size_t newlines = 0;
  for (const char c : plain) newlines += c == '\n' ? 1 : 0;
  FUZZ_CHECK(newlines == lines.size() + (options.includeRemote ? 3 : 2));
  std::size_t pos = 0;
  std::size_t headerStarts[4];
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t newline = plain.find('\n', pos);
    const std::string_view line = std::string_view(plain).substr(pos, newline - pos);
    pos = newline + 1;
    FUZZ_CHECK(!line.empty() && line.back() != ' ');
    std::size_t starts[4];
    cellStarts(line, lines[i], i == 0 ? headerStarts : starts);
    if (i == 0) continue;
    for (std::size_t k = 1; k < 4; ++k) {
      if (starts[k] != 0) FUZZ_CHECK(starts[k] == headerStarts[k]);
    }
  }
  FUZZ_CHECK(pos + closing.size() == plain.size());

  const std::string expected = layOut(lines) + closing;
  if (out != expected) {
    const std::string both = "report:\n" + out + "expected:\n" + expected;
    std::fwrite(both.data(), 1, both.size(), stderr);
  }
  FUZZ_CHECK(out == expected);

  // A sink that refuses the first block is handed no more.
  std::size_t blocks = 0;
  FUZZ_CHECK(!renderReport(records, current, options, kNow, [&blocks](std::string_view) -> Result<void> {
    ++blocks;
    return Failure{"refused"};
  }));
  FUZZ_CHECK(blocks == 1);
  return 0;
}
