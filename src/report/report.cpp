#include "report/report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "sys/output.h"
#include "text/escape.h"

namespace stalewood {

namespace {

// The table has four cells a line: branch, last commit, author and days.
// The first three are padded to their column's width, which is the widest
// such cell on screen plus kPadding spaces; the days cell is written as it
// is, so no line ends in padding.
constexpr std::size_t kPadding = 3;
constexpr std::string_view kHeaderCells[4] = {"Branch", "Last Commit", "Author", "Days Stale"};
constexpr std::string_view kRuleCells[4] = {"------", "-----------", "------", "----------"};
constexpr std::string_view colorYellow = "\033[33m";
constexpr std::string_view colorRed = "\033[31m";
constexpr std::string_view colorReset = "\033[0m";
// Rows older than these many days are shown in yellow, and in red.
constexpr std::int64_t kYellowAfterDays = 30;
constexpr std::int64_t kRedAfterDays = 90;
constexpr std::string_view kLegend = "\n* = current branch\n";
constexpr std::string_view kRemoteNote = "Showing local and remote branches\n";
// Output goes to the sink in blocks of about this many bytes.
constexpr std::size_t kBlockSize = 1 << 16;
// Room beyond a block for the line that takes the text past it.
constexpr std::size_t kLineRoom = 4096;
// The age of a record whose committer date cannot be read.
constexpr std::int64_t kUnknownAge = -1;

// One line of the table, as given: the texts of its four cells, with the
// marker in front of the first, and the colour that wraps the first and
// the last cell. Cell texts are escaped as they are measured and written.
struct Line {
  std::string_view color;
  std::string_view marker;
  std::string_view cells[4];
};

using Widths = std::size_t[3];

// Measures the columns that each of the line's first three cells takes on
// screen; the colour takes none. The branch name shows white space outside
// ASCII as escapes: Git allows no space in a name, so one that shows as a
// space would make the name pass for two words. Gives true when a cell holds something
// shown as an escape, so that the line must be written with its cells
// escaped.
bool measure(const Line& line, Widths& widths) {
  const Shown name = showText(line.cells[0], nullptr, OtherSpaces::Escaped);
  const Shown date = showText(line.cells[1], nullptr);
  const Shown author = showText(line.cells[2], nullptr);
  widths[0] = line.marker.size() + name.columns;
  widths[1] = date.columns;
  widths[2] = author.columns;
  return name.escaped || date.escaped || author.escaped;
}

// Appends the line, each of its first three cells padded from its measured
// width to its column's, with the cells escaped when `escaped` is set.
void append(std::string& out, const Line& line, const Widths& widths, bool escaped, const Widths& columns) {
  const auto cell = [&out, escaped](std::string_view text, OtherSpaces spaces = OtherSpaces::AsTheyAre) {
    if (escaped) {
      showText(text, &out, spaces);
    } else {
      out.append(text);
    }
  };
  const std::string_view reset = line.color.empty() ? "" : colorReset;
  out.append(line.color);
  out.append(line.marker);
  cell(line.cells[0], OtherSpaces::Escaped);
  out.append(reset);
  out.append(columns[0] - widths[0], ' ');
  cell(line.cells[1]);
  out.append(columns[1] - widths[1], ' ');
  cell(line.cells[2]);
  out.append(columns[2] - widths[2], ' ');
  out.append(line.color);
  out.append(line.cells[3]);
  out.append(reset);
  out += '\n';
}

// A record that passed the filter, with the widths of its cells as they
// were measured, kept whole: however wide a cell, its padding comes from
// them, and no row is measured twice.
struct Row {
  const BranchInfo* record;
  Widths widths;
  std::int32_t days;  // 0 to 106751, or kUnknownAge when the date cannot be read
  bool escaped;       // a field holds something shown as an escape
};

std::string_view daysText(std::int64_t days, char (&buffer)[24]) {
  if (days == kUnknownAge) return "-";
  if (days == 0) return "<1";
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, days);
  return {buffer, static_cast<std::size_t>(result.ptr - buffer)};
}

// The line a row is shown as, with its days text when `number` is given to
// hold it; measuring needs none.
Line lineOf(const Row& row, std::string_view current, char (*number)[24]) {
  const BranchInfo& record = *row.record;
  return {row.days > kRedAfterDays      ? colorRed
          : row.days > kYellowAfterDays ? colorYellow
                                        : "",
          record.Name == current ? "*" : " ",
          {record.Name, record.RelativeDate, record.Author, number ? daysText(row.days, *number) : ""}};
}

}  // namespace

Result<void> renderReport(std::span<const BranchInfo> records, std::string_view current, const ReportSettings& settings,
                          Instant now, const ReportSink& sink) {
  const Line header = {"", "", {kHeaderCells[0], kHeaderCells[1], kHeaderCells[2], kHeaderCells[3]}};
  const Line rule = {"", "", {kRuleCells[0], kRuleCells[1], kRuleCells[2], kRuleCells[3]}};
  Widths headerWidths, ruleWidths;
  measure(header, headerWidths);  // plain text, nothing to escape
  measure(rule, ruleWidths);
  Widths columns;
  for (std::size_t i = 0; i < 3; ++i) columns[i] = std::max(headerWidths[i], ruleWidths[i]);

  std::vector<Row> rows;
  rows.reserve(records.size());
  for (const BranchInfo& record : records) {
    const std::int64_t days = parseDaysStale(record.ISODate, now).value_or(kUnknownAge);
    // An unknown age is older than no positive threshold.
    if (settings.staleDays > 0 && days <= settings.staleDays) continue;
    Row row = {&record, {}, static_cast<std::int32_t>(days), false};
    row.escaped = measure(lineOf(row, current, nullptr), row.widths);
    for (std::size_t i = 0; i < 3; ++i) columns[i] = std::max(columns[i], row.widths[i]);
    rows.push_back(row);
  }
  for (std::size_t& column : columns) column += kPadding;

  std::string out;
  out.reserve(kBlockSize + kLineRoom);
  append(out, header, headerWidths, false, columns);
  append(out, rule, ruleWidths, false, columns);
  char number[24];
  for (const Row& row : rows) {
    append(out, lineOf(row, current, &number), row.widths, row.escaped, columns);
    if (out.size() >= kBlockSize) {
      if (Result<void> written = sink(out); !written) return written;
      out.clear();
    }
  }
  out.append(kLegend);
  if (settings.includeRemote) out.append(kRemoteNote);
  return sink(out);
}

Result<void> printReport(std::span<const BranchInfo> records, std::string_view current,
                         const ReportSettings& settings) {
  const Instant now = readClock();
  return renderReport(records, current, settings, now,
                      [](std::string_view block) { return writeAll(STDOUT_FILENO, block); });
}

}  // namespace stalewood
