#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace stalewood {

// Spaces after the widest cell of a column.
inline constexpr std::size_t kTablePadding = 3;
// Laid-out output goes to the sink in blocks of about this many bytes.
inline constexpr std::size_t kTableBlockSize = 1 << 16;

// Receives laid-out output in large blocks; gives false to stop the output.
using TableSink = std::function<bool(std::string_view)>;

// An aligned-table writer: cells end at a tab or vertical tab, lines at a
// newline or form feed. Each cell but a line's last is padded with spaces
// to its column's width plus 3, where a column's width is taken over the
// consecutive lines that have a cell in it. A form feed, or a line of a
// single cell, ends a table; the lines after it are aligned on their own.
// Widths count UTF-8 characters; each byte of invalid UTF-8 counts one.
class TableWriter {
 public:
  // Holds `text` until the flush; it may be given in pieces of any size.
  void write(std::string_view text) { held_.append(text); }
  void reserve(std::size_t bytes) { held_.reserve(bytes); }

  // Lays out everything held and hands it to `sink`. Gives false when the
  // sink refused a block; what was still held is dropped either way.
  bool flush(const TableSink& sink);

 private:
  std::string held_;
};

// The laid-out form of `text`, as one string.
std::string layoutTable(std::string_view text);

}  // namespace stalewood
