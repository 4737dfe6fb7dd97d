#pragma once

// A reference layout of the aligned-table writer, written apart from the
// library: the text is first cut into tables, lines and cells, then column
// widths are found block by block, column after column, recursively.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"

namespace fuzzref {

struct Line {
  std::vector<std::string_view> cells;
  bool ended = false;               // by "\n" or "\f"; only the text's last line may lack it
  std::vector<std::size_t> widths;  // per cell but the last: column width, padding included
};
using Table = std::vector<Line>;

inline std::vector<Table> cutTables(std::string_view text) {
  std::vector<Table> tables(1);
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\t' && c != '\v' && c != '\n' && c != '\f') continue;
    cells.push_back(text.substr(start, i - start));
    start = i + 1;
    if (c == '\n' || c == '\f') {
      const bool single = cells.size() == 1;
      tables.back().push_back(Line{std::move(cells), true, {}});
      cells.clear();
      if (c == '\f' || single) tables.emplace_back();
    }
  }
  // What follows the last line end is a line without one; an empty cell at
  // the very end is no cell.
  if (start < text.size()) cells.push_back(text.substr(start));
  if (!cells.empty()) tables.back().push_back(Line{std::move(cells), false, {}});
  if (tables.back().empty()) tables.pop_back();
  return tables;
}

// Column `column` over lines [first, last), which all have column - 1.
inline void assignWidths(Table& table, std::size_t first, std::size_t last, std::size_t column) {
  const auto hasColumn = [&](std::size_t line) { return table[line].cells.size() > column + 1; };
  std::size_t line = first;
  while (line < last) {
    if (!hasColumn(line)) {
      ++line;
      continue;
    }
    const std::size_t blockStart = line;
    std::size_t width = 0;
    for (; line < last && hasColumn(line); ++line) {
      width = std::max(width, characters(table[line].cells[column]) + 3);
    }
    for (std::size_t l = blockStart; l < line; ++l) table[l].widths.push_back(width);
    assignWidths(table, blockStart, line, column + 1);
  }
}

inline std::string layout(std::string_view text, std::vector<Table>* cut = nullptr) {
  std::vector<Table> tables = cutTables(text);
  std::string out;
  for (Table& table : tables) {
    assignWidths(table, 0, table.size(), 0);
    for (const Line& line : table) {
      FUZZ_CHECK(line.widths.size() + 1 == line.cells.size());
      for (std::size_t j = 0; j < line.cells.size(); ++j) {
        out.append(line.cells[j]);
        if (j < line.widths.size()) out.append(line.widths[j] - characters(line.cells[j]), ' ');
      }
      if (line.ended) out += '\n';
    }
  }
  if (cut != nullptr) *cut = std::move(tables);
  return out;
}

}  // namespace fuzzref
