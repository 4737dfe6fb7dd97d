// Fuzzes the listing parser. The input is the output of for-each-ref.
//
// Records: each field is a view into one line of the input, none holds a
// newline, the name is never "HEAD" nor ends in "/HEAD", a name holds "|"
// only beside a readable committer date or three empty fields that end
// the line (a dateless ref), and the four fields joined by
// "|" give the line back; the records are exactly those of a reference
// parse with its own trimming of ASCII white space.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "repo/listing.h"
#include "text/date.h"

using namespace stalewood;

namespace {

// Only ASCII's white space: a name may begin with a no-break space, and an
// author end with an ideographic one.
bool isWhiteSpace(char32_t c) { return (c >= 0x09 && c <= 0x0D) || c == 0x20; }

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
    const std::string_view line = text.substr(start, newline == std::string_view::npos ? text.npos : newline - start);
    // Every piece between the '|'; the name takes pieces 0 to k for the
    // smallest k whose piece k + 2 is a date; with none, when the last three
    // pieces are empty, all but those three; else k = 0.
    std::vector<std::size_t> bars;
    for (std::size_t bar = line.find('|'); bar != std::string_view::npos; bar = line.find('|', bar + 1)) {
      bars.push_back(bar);
    }
    if (bars.size() >= 3) {
      const std::size_t n = bars.size();
      std::size_t k = bars[n - 1] + 1 == line.size() && bars[n - 2] + 1 == bars[n - 1] && bars[n - 3] + 1 == bars[n - 2]
                          ? n - 3
                          : 0;
      for (std::size_t j = 0; j + 2 < n; ++j) {
        if (readCommitDate(line.substr(bars[j + 1] + 1, bars[j + 2] - bars[j + 1] - 1))) {
          k = j;
          break;
        }
      }
      const std::string_view name = line.substr(0, bars[k]);
      const bool symbolic = name == "HEAD" || (name.size() >= 5 && name.substr(name.size() - 5) == "/HEAD");
      if (!symbolic) {
        records.push_back({name, line.substr(bars[k] + 1, bars[k + 1] - bars[k] - 1),
                           line.substr(bars[k + 1] + 1, bars[k + 2] - bars[k + 1] - 1), line.substr(bars[k + 2] + 1)});
      }
    }
    if (newline == std::string_view::npos) break;
    start = newline + 1;
  }
  return records;
}

bool same(std::string_view a, std::string_view b) { return a.data() == b.data() && a.size() == b.size(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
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
    const bool dateless = record.RelativeDate.empty() && record.ISODate.empty() && record.Author.empty();
    FUZZ_CHECK(record.Name.find('|') == std::string_view::npos || readCommitDate(record.ISODate) || dateless);
    FUZZ_CHECK(record.RelativeDate.find('|') == std::string_view::npos);
    FUZZ_CHECK(record.ISODate.find('|') == std::string_view::npos);
    FUZZ_CHECK(record.Name != "HEAD" && !record.Name.ends_with("/HEAD"));
    // Joined with "|" the fields give the line, but for the white space
    // that trimming the whole listing took from its first and last line.
    const std::string joined = std::string(record.Name) + "|" + std::string(record.RelativeDate) + "|" +
                               std::string(record.ISODate) + "|" + std::string(record.Author);
    const std::size_t from = static_cast<std::size_t>(record.Name.data() - begin);
    const std::size_t lineEnd = input.find('\n', from);
    const std::string_view line =
        input.substr(lineBegin, lineEnd == std::string_view::npos ? input.npos : lineEnd - lineBegin);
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
  return 0;
}
