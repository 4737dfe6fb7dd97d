#include "repo/listing.h"

#include <algorithm>
#include <cstring>

#include "text/date.h"
#include "text/trim.h"

namespace stalewood {

namespace {

// Position of the next '|' in [pos, end), or end.
std::size_t nextBar(std::string_view text, std::size_t pos, std::size_t end) {
  const void* hit = std::memchr(text.data() + pos, '|', end - pos);
  return hit == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

// Git allows '|' in a branch name, and an author name may hold one too, so
// a line with more than three '|' is ambiguous. The name takes as many
// pieces as it needs for the piece after the relative date to read as a
// committer date. When no cut gives a readable date and the line ends in
// three empty fields, as Git writes the line of an annotated tag, which has
// no committer, the name is everything before them. Otherwise the name ends
// at the first '|' and the author takes the rest.
// `bars` holds the positions of the line's '|', at least four of them.
std::size_t nameEndingBar(std::string_view line, const std::vector<std::size_t>& bars) {
  for (std::size_t k = 0; k + 2 < bars.size(); ++k) {
    const std::string_view date = line.substr(bars[k + 1] + 1, bars[k + 2] - bars[k + 1] - 1);
    if (readCommitDate(date)) return k;
  }
  return line.ends_with("|||") ? bars.size() - 3 : 0;
}

// A symbolic ref such as origin/HEAD, or HEAD itself. A branch whose name
// merely holds "HEAD" is listed.
bool isHeadRef(std::string_view name) {
  constexpr std::string_view kHead = "HEAD";
  return name == kHead ||
         (name.size() > kHead.size() && name.ends_with(kHead) && name[name.size() - kHead.size() - 1] == '/');
}

}  // namespace

std::vector<BranchInfo> parseBranchListing(std::string_view listing) {
  const std::string_view text = trimAsciiSpace(listing);
  std::vector<BranchInfo> records;
  if (text.empty()) return records;
  // One record per line at most; a cheap upper bound avoids regrowth.
  records.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::vector<std::size_t> bars;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const void* newline = std::memchr(text.data() + pos, '\n', text.size() - pos);
    const std::size_t end =
        newline == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(newline) - text.data());
    const std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t bar1 = nextBar(line, 0, line.size());
    const std::size_t bar2 = bar1 < line.size() ? nextBar(line, bar1 + 1, line.size()) : line.size();
    const std::size_t bar3 = bar2 < line.size() ? nextBar(line, bar2 + 1, line.size()) : line.size();
    if (bar3 == line.size()) continue;  // fewer than three '|'
    std::size_t nameEnd = bar1, dateStart = bar2, authorStart = bar3;
    if (nextBar(line, bar3 + 1, line.size()) < line.size()) {
      bars.clear();
      for (std::size_t bar = bar1; bar < line.size(); bar = nextBar(line, bar + 1, line.size())) bars.push_back(bar);
      const std::size_t k = nameEndingBar(line, bars);
      nameEnd = bars[k];
      dateStart = bars[k + 1];
      authorStart = bars[k + 2];
    }
    const std::string_view name = line.substr(0, nameEnd);
    if (isHeadRef(name)) continue;
    records.push_back({name, line.substr(nameEnd + 1, dateStart - nameEnd - 1),
                       line.substr(dateStart + 1, authorStart - dateStart - 1), line.substr(authorStart + 1)});
  }
  records.shrink_to_fit();
  return records;
}

}  // namespace stalewood
