#include <gtest/gtest.h>

#include <string>

#include "report/table.h"

namespace stalewood {
namespace {

TEST(LayoutTable, PadsColumnsOverConsecutiveLines) {
  const struct {
    const char* name;
    std::string text;
    std::string laidOut;
  } cases[] = {
      {"empty", "", ""},
      {"last cell unpadded", "a\tbb\tc\nddd\te\tf\n", "a     bb   c\nddd   e    f\n"},
      {"vertical tab ends a cell", "a\vb\nccc\vd\n", "a     b\nccc   d\n"},
      {"no newline at the end", "a\tb\nccc\td", "a     b\nccc   d"},
      {"trailing tab at the very end", "ab\t", "ab"},
      {"empty cells take the full width", "\tx\nabc\ty\n", "      x\nabc   y\n"},
      {"empty last cell leaves the padding", "a\t\n", "a   \n"},
      {"widths count characters", "\xC3\xA9t\xC3\xA9\tx\nab\ty\n", "\xC3\xA9t\xC3\xA9   x\nab    y\n"},
      {"each invalid byte counts one", "\xFF\xFE\tx\nabcd\ty\n", "\xFF\xFE     x\nabcd   y\n"},
      {"0xFF is ordinary text", "a\xFF\tb\nc\td\xFF\ne\tf\n", "a\xFF   b\nc    d\xFF\ne    f\n"},
      {"carriage return is cell text", "a\r\tb\n", "a\r   b\n"},
      // A line of one cell breaks every block; lines after it align on their own.
      {"single cell line", "aaaa\tb\nsolo\nc\td\n", "aaaa   b\nsolo\nc   d\n"},
      {"empty line", "aaaa\tb\n\nc\td\n", "aaaa   b\n\nc   d\n"},
      // A form feed ends the line and the table.
      {"form feed", "aaaa\tb\fc\td\n", "aaaa   b\nc   d\n"},
      {"form feed inside a cell", "x\tab\fcd\ty\n", "x   ab\ncd   y\n"},
      // Column 2 is aligned only over the lines that have a cell in it.
      {"nested blocks",
       "a\tb\tc\n"
       "aa\tbbbbbb\tc\n"
       "aaa\tx\n"
       "a\tb\tc\n",
       "a     b        c\n"
       "aa    bbbbbb   c\n"
       "aaa   x\n"
       "a     b   c\n"},
      {"extra column from a tab in a field",
       "n\tr\ta\td\n"
       "n\tr\tau\tthor\td\n"
       "n\tr\ta\td\n",
       "n   r   a    d\n"
       "n   r   au   thor   d\n"
       "n   r   a    d\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(layoutTable(c.text), c.laidOut) << c.name;
}

TEST(LayoutTable, WriterTakesPiecesAndStopsWhenTheSinkRefuses) {
  TableWriter writer;
  for (const char* piece : {"a", "b\t", "c\nd", "\te\n"}) writer.write(piece);
  std::string out;
  EXPECT_TRUE(writer.flush([&](std::string_view block) {
    out.append(block);
    return true;
  }));
  EXPECT_EQ(out, "ab   c\nd    e\n");

  // A big table goes out in several blocks; a refusal ends the output.
  std::string big;
  for (int i = 0; i < 20000; ++i) big += "branch\tdate\tauthor\t1\n";
  writer.write(big);
  int blocks = 0;
  EXPECT_FALSE(writer.flush([&](std::string_view) { return ++blocks < 2; }));
  EXPECT_EQ(blocks, 2);
}

}  // namespace
}  // namespace stalewood
