#include "report/report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "text/output.h"
#include "text/utf8.h"

namespace stalewood {

namespace {

// The header and rule lines, cell by cell.
constexpr std::string_view kHeaderCells[4] = {"Branch", "Last Commit", "Author", "Days Stale"};
constexpr std::string_view kRuleCells[4] = {"------", "-----------", "------", "----------"};
constexpr std::string_view colorYellow = "\033[33m";
constexpr std::string_view colorRed = "\033[31m";
constexpr std::string_view colorReset = "\033[0m";
constexpr std::string_view kLegend = "\n* = current branch\n";
constexpr std::string_view kRemoteNote = "Showing local and remote branches\n";

// A record that passed the filter, with what its row needs.
struct Row {
  const BranchInfo* record;
  std::int64_t days;
  std::size_t widths[3];  // of its cells in columns 1 to 3; see laidOutDirectly
};

std::string_view colorFor(std::int64_t days) { return days > 90 ? colorRed : days > 30 ? colorYellow : ""; }
std::string_view resetFor(std::int64_t days) { return days > 30 ? colorReset : ""; }
std::string_view markerFor(const BranchInfo& record, std::string_view current) {
  return record.Name == current ? "*" : " ";
}

std::string_view daysText(std::int64_t days, char (&buffer)[24]) {
  if (days == 0) return "<1";
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, days);
  return std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

// The width the table writer gives `field`, in characters, or npos when
// the field holds a byte the writer reads as structure: a tab, newline,
// vertical tab or form feed (9 to 12).
std::size_t plainWidth(std::string_view field) {
  const bool structural = std::any_of(field.begin(), field.end(), [](char c) { return c >= '\t' && c <= '\f'; });
  return structural ? std::string_view::npos : countCharacters(field);
}

// Measures each row's cells for laidOutDirectly. Gives false when a field
// holds a byte that would change the table's shape.
bool measureRows(std::vector<Row>& rows, std::string_view current) {
  for (Row& row : rows) {
    const std::size_t name = plainWidth(row.record->Name);
    const std::size_t relative = plainWidth(row.record->RelativeDate);
    const std::size_t author = plainWidth(row.record->Author);
    if (name == std::string_view::npos || relative == std::string_view::npos || author == std::string_view::npos) {
      return false;
    }
    const std::size_t colors = colorFor(row.days).size() + resetFor(row.days).size();
    row.widths[0] = colors + markerFor(*row.record, current).size() + name;
    row.widths[1] = relative;
    row.widths[2] = author;
  }
  return true;
}

// Lays the table out straight from the measured rows, as the table writer
// would lay out the text the slow path gives it. With no structural byte in
// any field every line has the same four cells, so each of the three
// columns is aligned over the whole table: its width is its widest cell
// plus the padding, and the fourth cell is written unpadded.
bool laidOutDirectly(std::span<const Row> rows, std::string_view current, const TableSink& sink) {
  std::size_t columns[3];
  for (std::size_t i = 0; i < 3; ++i) columns[i] = std::max(kHeaderCells[i].size(), kRuleCells[i].size());
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < 3; ++i) columns[i] = std::max(columns[i], row.widths[i]);
  }
  for (std::size_t& column : columns) column += kTablePadding;

  std::string out;
  out.reserve(kTableBlockSize + 4096);
  // Each cell but the last is followed by its column's width less its own.
  const auto pad = [&out, &columns](std::size_t column, std::size_t width) {
    out.append(columns[column] - width, ' ');
  };
  for (const auto& cells : {kHeaderCells, kRuleCells}) {
    for (std::size_t i = 0; i < 3; ++i) {
      out.append(cells[i]);
      pad(i, cells[i].size());
    }
    out.append(cells[3]);
    out += '\n';
  }
  for (const Row& row : rows) {
    const BranchInfo& record = *row.record;
    const std::string_view color = colorFor(row.days);
    const std::string_view reset = resetFor(row.days);
    out.append(color);
    out.append(markerFor(record, current));
    out.append(record.Name);
    out.append(reset);
    pad(0, row.widths[0]);
    out.append(record.RelativeDate);
    pad(1, row.widths[1]);
    out.append(record.Author);
    pad(2, row.widths[2]);
    char number[24];
    out.append(color);
    out.append(daysText(row.days, number));
    out.append(reset);
    out += '\n';
    if (out.size() >= kTableBlockSize) {
      if (!sink(out)) return false;
      out.clear();
    }
  }
  return out.empty() || sink(out);
}

// Gives the rows to the table writer as text, which handles any field.
bool laidOutByWriter(std::span<const Row> rows, std::string_view current, const TableSink& sink) {
  TableWriter table;
  std::size_t estimate = 128;  // the header and rule lines
  for (const Row& row : rows) {
    estimate += row.record->Name.size() + row.record->RelativeDate.size() + row.record->Author.size() + 32;
  }
  table.reserve(estimate);
  for (const auto& cells : {kHeaderCells, kRuleCells}) {
    for (std::size_t i = 0; i < 4; ++i) {
      table.write(cells[i]);
      table.write(i < 3 ? "\t" : "\n");
    }
  }
  for (const Row& row : rows) {
    const BranchInfo& record = *row.record;
    const std::string_view color = colorFor(row.days);
    const std::string_view reset = resetFor(row.days);
    char number[24];
    for (const std::string_view piece :
         {color, markerFor(record, current), record.Name, reset, std::string_view("\t"), record.RelativeDate,
          std::string_view("\t"), record.Author, std::string_view("\t"), color, daysText(row.days, number), reset,
          std::string_view("\n")}) {
      table.write(piece);
    }
  }
  return table.flush(sink);
}

}  // namespace

bool renderReport(std::span<const BranchInfo> records, std::string_view current, const ReportSettings& settings,
                  Instant now, const TableSink& sink) {
  std::vector<Row> rows;
  rows.reserve(records.size());
  for (const BranchInfo& record : records) {
    const std::int64_t days = parseDaysStale(record.ISODate, now);
    if (settings.staleDays > 0 && days <= settings.staleDays) continue;
    rows.push_back({&record, days, {}});
  }
  // Nearly every listing takes the direct way; a field with a tab, newline,
  // vertical tab or form feed in it goes through the table writer.
  const bool tableWritten =
      measureRows(rows, current) ? laidOutDirectly(rows, current, sink) : laidOutByWriter(rows, current, sink);
  if (!tableWritten || !sink(kLegend)) return false;
  return !settings.allRefs || sink(kRemoteNote);
}

int printReport(std::span<const BranchInfo> records, std::string_view current, const ReportSettings& settings) {
  const Instant now = instantFromClock(std::chrono::system_clock::now());
  int error = 0;
  renderReport(records, current, settings, now, [&error](std::string_view block) {
    error = writeAll(1, block);
    return error == 0;
  });
  return error;
}

}  // namespace stalewood
