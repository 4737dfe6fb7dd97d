// Fuzzes the aligned-table writer. The input is the text given to it. The
// output must equal a reference layout, and, checked on the output itself:
// cut by the reference's column widths, each piece is its cell followed by
// at least 3 spaces and the last piece is the last cell unchanged; only
// spaces and line ends are added; no line ends in padding unless its last
// cell is empty. A sink that refuses a block ends the output there.

#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "layout.h"
#include "report/table.h"

using namespace stalewood;

namespace {

// Byte length of the first `count` characters of `text` from `pos`.
std::size_t bytesOf(std::string_view text, std::size_t pos, std::size_t count) {
  const std::size_t start = pos;
  for (; count > 0 && pos < text.size(); --count) {
    const std::size_t length = fuzzref::sequenceAt(text, pos);
    pos += length == 0 ? 1 : length;
  }
  FUZZ_CHECK(count == 0);
  return pos - start;
}

bool isSpaceRun(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // Given in two pieces, cut where the first byte says.
  TableWriter writer;
  const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
  writer.write(text.substr(0, cut));
  writer.write(text.substr(cut));
  std::string out;
  std::size_t blocks = 0;
  FUZZ_CHECK(writer.flush([&](std::string_view block) {
    out.append(block);
    ++blocks;
    return true;
  }));
  FUZZ_CHECK(out == layoutTable(text));
  // The writer is empty after a flush.
  FUZZ_CHECK(writer.flush([](std::string_view block) { return block.empty(); }));

  // A sink that refuses a block stops the output there: the flush fails,
  // what went out is a prefix of the whole, and nothing is held after it.
  if (blocks > 0) {
    const std::size_t refused = size == 0 ? 0 : data[size - 1] % blocks;
    std::string partial;
    std::size_t calls = 0;
    writer.write(text);
    FUZZ_CHECK(!writer.flush([&](std::string_view block) {
      if (calls++ == refused) return false;
      partial.append(block);
      return true;
    }));
    FUZZ_CHECK(calls == refused + 1);
    FUZZ_CHECK(out.starts_with(partial));
    std::size_t after = 0;
    FUZZ_CHECK(writer.flush([&after](std::string_view block) {
      after += block.size();
      return true;
    }));
    FUZZ_CHECK(after == 0);
  }

  std::vector<fuzzref::Table> tables;
  const std::string expected = fuzzref::layout(text, &tables);
  if (out != expected) {
    std::fprintf(stderr, "layout differs\n");
  }
  FUZZ_CHECK(out == expected);

  // Only spaces and line ends are added: with them and the separators
  // dropped, input and output hold the same bytes.
  std::string bare;
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\v' && c != '\n' && c != '\f') bare += c;
  }
  std::string bareOut;
  for (const char c : out) {
    if (c != ' ' && c != '\n') bareOut += c;
  }
  FUZZ_CHECK(bare == bareOut);

  // The output re-split by the column widths gives back the cells.
  std::size_t pos = 0;
  for (const fuzzref::Table& table : tables) {
    for (const fuzzref::Line& line : table) {
      const std::size_t lineStart = pos;
      for (std::size_t j = 0; j < line.cells.size(); ++j) {
        const std::string_view cell = line.cells[j];
        if (j + 1 == line.cells.size()) {
          FUZZ_CHECK(std::string_view(out).substr(pos, cell.size()) == cell);
          pos += cell.size();
          break;
        }
        const std::size_t pieceBytes = bytesOf(out, pos, line.widths[j]);
        const std::string_view piece = std::string_view(out).substr(pos, pieceBytes);
        FUZZ_CHECK(piece.size() >= cell.size() + 3);
        FUZZ_CHECK(piece.substr(0, cell.size()) == cell);
        FUZZ_CHECK(isSpaceRun(piece.substr(cell.size())));
        pos += pieceBytes;
      }
      const std::string_view written = std::string_view(out).substr(lineStart, pos - lineStart);
      if (!line.cells.back().empty() && !written.empty() && written.back() == ' ') {
        FUZZ_CHECK(line.cells.back().back() == ' ');  // its own text, not padding
      }
      if (line.ended) {
        FUZZ_CHECK(pos < out.size() && out[pos] == '\n');
        ++pos;
      }
    }
  }
  FUZZ_CHECK(pos == out.size());
  return 0;
}
