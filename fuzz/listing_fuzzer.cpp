// Fuzzes the listing parser and the report drawn from its records. The
// first input byte picks the report's options and current branch; the rest
// is the output of for-each-ref.
//
// Records: each field is a view into one line of the input, none holds a
// newline, the name never holds "HEAD", and the four fields joined by "|"
// give the line back; the records are exactly those of a reference parse
// with its own trimming.
//
// Report, rendered with a fixed now: it equals the reference layout of the
// expected rows followed by the closing lines; and when no field holds a
// tab, vertical tab, newline or form feed, every table line has its four
// cells starting at the same character columns, each column as wide as
// its widest cell plus 3, and no line ends with a space.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "layout.h"
#include "repo/listing.h"
#include "report/days.h"
#include "report/report.h"

using namespace stalewood;

namespace {

bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Trims by reading the characters from the left once and dropping the
// white space ones at both ends.
std::string_view referenceTrim(std::string_view text) {
  struct Char {
    std::size_t pos, length;
    bool space;
  };
  std::vector<Char> chars;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = 0;
    const std::size_t length = fuzzref::sequenceAt(text, pos, &c);
    chars.push_back({pos, length == 0 ? 1 : length, length != 0 && isWhiteSpace(c)});
    pos += chars.back().length;
  }
  std::size_t first = 0, last = chars.size();
  while (first < last && chars[first].space) ++first;
  while (last > first && chars[last - 1].space) --last;
  if (first == last) return text.substr(0, 0);
  const std::size_t begin = chars[first].pos;
  return text.substr(begin, chars[last - 1].pos + chars[last - 1].length - begin);
}

std::vector<BranchInfo> referenceParse(std::string_view listing) {
  std::vector<BranchInfo> records;
  const std::string_view text = referenceTrim(listing);
  std::size_t start = 0;
  while (true) {
    const std::size_t newline = text.find('\n', start);
    const std::string_view line =
        text.substr(start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
    std::string_view pieces[4];
    std::size_t count = 0, from = 0;
    for (; count < 3; ++count) {
      const std::size_t bar = line.find('|', from);
      if (bar == std::string_view::npos) break;
      pieces[count] = line.substr(from, bar - from);
      from = bar + 1;
    }
    if (count == 3) {
      pieces[3] = line.substr(from);
      if (pieces[0].find("HEAD") == std::string_view::npos) {
        records.push_back({pieces[0], pieces[1], pieces[2], pieces[3]});
      }
    }
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  return records;
}

bool same(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }

bool hasCellBreak(std::string_view field) { return field.find_first_of("\t\v\n\f") != std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t settings = data[0];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* const begin = input.data();
  const char* const end = begin + input.size();

  const std::vector<BranchInfo> records = parseBranchListing(input);
  for (const BranchInfo& record : records) {
    const std::string_view fields[] = {record.Name, record.RelativeDate, record.ISODate, record.Author};
    // The line that holds the record starts after the newline before Name.
    const std::string_view lineStart = input.substr(0, static_cast<std::size_t>(record.Name.data() - begin));
    const std::size_t lineBegin = lineStart.rfind('\n') == std::string_view::npos ? 0 : lineStart.rfind('\n') + 1;
    const char* cursor = record.Name.data();
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string_view field = fields[i];
      FUZZ_CHECK(field.data() >= begin && field.data() + field.size() <= end);
      FUZZ_CHECK(field.find('\n') == std::string_view::npos);
      // Consecutive pieces of the same line, with one "|" between them.
      FUZZ_CHECK(field.data() == cursor);
      cursor = field.data() + field.size();
      if (i < 3) {
        FUZZ_CHECK(cursor < end && *cursor == '|');
        ++cursor;
      }
    }
    FUZZ_CHECK(record.Name.find('|') == std::string_view::npos);
    FUZZ_CHECK(record.RelativeDate.find('|') == std::string_view::npos);
    FUZZ_CHECK(record.ISODate.find('|') == std::string_view::npos);
    FUZZ_CHECK(record.Name.find("HEAD") == std::string_view::npos);
    // Joined with "|" the fields give the line, but for the white space
    // that trimming the whole listing took from its first and last line.
    const std::string joined = std::string(record.Name) + "|" + std::string(record.RelativeDate) + "|" +
                               std::string(record.ISODate) + "|" + std::string(record.Author);
    const std::size_t from = static_cast<std::size_t>(record.Name.data() - begin);
    const std::size_t lineEnd = input.find('\n', from);
    const std::string_view line =
        input.substr(lineBegin, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineBegin);
    FUZZ_CHECK(line.substr(from - lineBegin, joined.size()) == joined);
    FUZZ_CHECK(referenceTrim(line.substr(0, from - lineBegin)).empty());
    FUZZ_CHECK(referenceTrim(line.substr(from - lineBegin + joined.size())).empty());
  }
  const std::vector<BranchInfo> expected = referenceParse(input);
  FUZZ_CHECK(records.size() == expected.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    FUZZ_CHECK(same(records[i].Name, expected[i].Name));
    FUZZ_CHECK(same(records[i].RelativeDate, expected[i].RelativeDate));
    FUZZ_CHECK(same(records[i].ISODate, expected[i].ISODate));
    FUZZ_CHECK(same(records[i].Author, expected[i].Author));
  }

  // The report, against 2024-03-11 07:00:00 UTC.
  const Instant now{1710140400, 0};
  ReportSettings options;
  options.allRefs = settings & 1;
  constexpr std::int64_t kStale[] = {0, -1, 30, 90, 1, 0, 31, 106750};
  options.staleDays = kStale[settings >> 1 & 7];
  std::string_view current;
  if (!records.empty() && (settings & 0x10)) current = records[(settings >> 5) % records.size()].Name;
  std::string out;
  renderReport(records, current, options, now, [&out](std::string_view block) {
    out.append(block);
    return true;
  });

  // The rows the report should hold, as cells.
  std::vector<std::vector<std::string>> rows = {{"Branch", "Last Commit", "Author", "Days Stale"},
                                                {"------", "-----------", "------", "----------"}};
  bool plain = true;
  for (const BranchInfo& record : records) {
    const std::int64_t days = parseDaysStale(record.ISODate, now);
    if (options.staleDays > 0 && days <= options.staleDays) continue;
    const std::string color = days > 90 ? "\033[31m" : days > 30 ? "\033[33m" : "";
    const std::string reset = color.empty() ? "" : "\033[0m";
    const std::string marker = record.Name == current ? "*" : " ";
    rows.push_back({color + marker + std::string(record.Name) + reset, std::string(record.RelativeDate),
                    std::string(record.Author), color + (days == 0 ? "<1" : std::to_string(days)) + reset});
    plain = plain && !hasCellBreak(record.Name) && !hasCellBreak(record.RelativeDate) && !hasCellBreak(record.Author);
  }
  std::string tableText;
  for (const auto& row : rows) tableText += row[0] + "\t" + row[1] + "\t" + row[2] + "\t" + row[3] + "\n";
  std::string closing = "\n* = current branch\n";
  if (options.allRefs) closing += "Showing local and remote branches\n";
  FUZZ_CHECK(out == fuzzref::layout(tableText) + closing);

  if (!plain) return 0;
  // One block: column k starts where the widest cell of columns before it,
  // plus 3 each, ends. A cell of spaces only cannot be told from padding,
  // so its start is not checked; the next cell's is.
  std::size_t starts[4] = {0, 0, 0, 0};
  for (std::size_t k = 1; k < 4; ++k) {
    std::size_t widest = 0;
    for (const auto& row : rows) widest = std::max(widest, fuzzref::characters(row[k - 1]));
    starts[k] = starts[k - 1] + widest + 3;
  }
  FUZZ_CHECK(out.size() >= closing.size() && out.ends_with(closing));
  const std::string_view table = std::string_view(out).substr(0, out.size() - closing.size());
  std::size_t pos = 0;
  for (const auto& row : rows) {
    const std::size_t newline = table.find('\n', pos);
    FUZZ_CHECK(newline != std::string_view::npos);
    const std::string_view line = table.substr(pos, newline - pos);
    pos = newline + 1;
    FUZZ_CHECK(!line.empty() && line.back() != ' ');
    FUZZ_CHECK(line.substr(0, row[0].size()) == row[0]);
    std::size_t at = row[0].size();
    for (std::size_t k = 1; k < 4; ++k) {
      const std::string_view cell = row[k];
      const std::size_t lead = cell.find_first_not_of(' ');
      if (lead == std::string_view::npos) continue;
      const std::size_t run = line.find_first_not_of(' ', at);
      FUZZ_CHECK(run != std::string_view::npos && run - at >= lead);
      const std::size_t cellStart = run - lead;
      FUZZ_CHECK(line.substr(cellStart, cell.size()) == cell);
      FUZZ_CHECK(fuzzref::characters(line.substr(0, cellStart)) == starts[k]);
      at = cellStart + cell.size();
    }
    FUZZ_CHECK(at == line.size());
  }
  FUZZ_CHECK(pos == table.size());
  return 0;
}
