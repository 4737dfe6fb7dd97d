#include "report/table.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "text/utf8.h"

namespace stalewood {

namespace {

bool endsCell(char c) { return c == '\t' || c == '\v' || c == '\n' || c == '\f'; }
bool endsLine(char c) { return c == '\n' || c == '\f'; }

// Position of the first byte at or after `pos` that ends a cell, or the
// end of the text.
std::size_t cellEnd(std::string_view text, std::size_t pos) {
  while (pos < text.size() && !endsCell(text[pos])) ++pos;
  return pos;
}

// Lays out one table: the lines of `text` up to and including the one that
// ended it. `Width` is 32-bit unless the text is too large for that, which
// halves the memory a large report needs.
template <typename Width>
class Layout {
 public:
  Layout(std::string_view text, std::string& out, const TableSink& sink) : text_(text), out_(out), sink_(sink) {}

  // Lays out the table that starts at `pos`; gives the position after it,
  // or npos when the sink refused output.
  std::size_t run(std::size_t pos) {
    const std::size_t end = measure(pos);
    assignColumnWidths();
    return emit(pos) ? end : std::string_view::npos;
  }

 private:
  struct Cell {
    Width text;    // characters of the cell's own text
    Width column;  // the width of its column, padding included
  };

  // Reads lines from `pos` until a form feed, a line of one cell, or the
  // end of the text; records each cell's width. Gives the end position.
  std::size_t measure(std::size_t pos) {
    cells_.clear();
    lineStarts_.clear();
    while (pos < text_.size()) {
      lineStarts_.push_back(cells_.size());
      std::size_t count = 0;
      char last = '\0';
      while (true) {
        const std::size_t end = cellEnd(text_, pos);
        cells_.push_back({static_cast<Width>(countCharacters(text_.substr(pos, end - pos))), 0});
        ++count;
        if (end == text_.size()) {
          // Text after the last separator is a cell only when not empty.
          if (end == pos) {
            cells_.pop_back();
            --count;
          }
          pos = end;
          break;
        }
        pos = end + 1;
        last = text_[end];
        if (endsLine(last)) break;
      }
      if (last == '\f' || (endsLine(last) && count == 1)) break;
    }
    lineStarts_.push_back(cells_.size());
    return pos;
  }

  std::size_t cellCount(std::size_t line) const { return lineStarts_[line + 1] - lineStarts_[line]; }

  // Column j of a line is aligned over the longest run of consecutive lines
  // around it that all have a cell in column j other than their last. One
  // pass keeps the open run of each column on a stack.
  void assignColumnWidths() {
    struct Run {
      std::size_t firstLine;
      Width width;
    };
    std::vector<Run> open;
    const std::size_t lines = lineStarts_.size() - 1;
    for (std::size_t line = 0; line <= lines; ++line) {
      const std::size_t columns = line < lines && cellCount(line) > 0 ? cellCount(line) - 1 : 0;
      while (open.size() > columns) {
        const std::size_t column = open.size() - 1;
        for (std::size_t l = open.back().firstLine; l < line; ++l) {
          cells_[lineStarts_[l] + column].column = open.back().width;
        }
        open.pop_back();
      }
      while (open.size() < columns) open.push_back({line, 0});
      for (std::size_t column = 0; column < columns; ++column) {
        const Width padded = static_cast<Width>(cells_[lineStarts_[line] + column].text + kTablePadding);
        open[column].width = std::max(open[column].width, padded);
      }
    }
  }

  bool emit(std::size_t pos) {
    const std::size_t lines = lineStarts_.size() - 1;
    for (std::size_t line = 0; line < lines; ++line) {
      const std::size_t count = cellCount(line);
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t end = cellEnd(text_, pos);
        out_.append(text_.data() + pos, end - pos);
        pos = end + 1;
        const Cell& cell = cells_[lineStarts_[line] + i];
        if (i + 1 < count) out_.append(cell.column - cell.text, ' ');
      }
      // pos - 1 holds the byte that ended the line's last cell, or lies
      // past the end of the text when nothing ended it.
      if (pos - 1 < text_.size() && endsLine(text_[pos - 1])) out_ += '\n';
      if (out_.size() >= kTableBlockSize) {
        if (!sink_(out_)) return false;
        out_.clear();
      }
    }
    return true;
  }

  std::string_view text_;
  std::string& out_;
  const TableSink& sink_;
  std::vector<Cell> cells_;
  std::vector<std::size_t> lineStarts_;
};

template <typename Width>
bool layoutAll(std::string_view text, const TableSink& sink) {
  std::string out;
  out.reserve(kTableBlockSize + 4096);
  Layout<Width> layout(text, out, sink);
  std::size_t pos = 0;
  while (pos < text.size()) {
    pos = layout.run(pos);
    if (pos == std::string_view::npos) return false;
    // Each table is written as soon as it is laid out.
    if (!out.empty()) {
      if (!sink(out)) return false;
      out.clear();
    }
  }
  return true;
}

}  // namespace

bool TableWriter::flush(const TableSink& sink) {
  std::string text;
  text.swap(held_);
  // Widths never exceed the number of bytes, plus the padding.
  if (text.size() < std::numeric_limits<std::uint32_t>::max() - kTablePadding) {
    return layoutAll<std::uint32_t>(text, sink);
  }
  return layoutAll<std::uint64_t>(text, sink);
}

std::string layoutTable(std::string_view text) {
  std::string out;
  TableWriter writer;
  writer.write(text);
  writer.flush([&out](std::string_view block) {
    out.append(block);
    return true;
  });
  return out;
}

}  // namespace stalewood
