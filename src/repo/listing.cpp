#include "repo/listing.h"

#include <algorithm>
#include <cstring>

#include "text/trim.h"

namespace stalewood {

namespace {

// Position of the next '|' in [pos, end), or end.
std::size_t nextBar(std::string_view text, std::size_t pos, std::size_t end) {
  const void* hit = std::memchr(text.data() + pos, '|', end - pos);
  return hit == nullptr ? end : static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

}  // namespace

std::vector<BranchInfo> parseBranchListing(std::string_view listing) {
  const std::string_view text = trimSpace(listing);
  std::vector<BranchInfo> records;
  if (text.empty()) return records;
  // One record per line at most; a cheap upper bound avoids regrowth.
  records.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const void* newline = std::memchr(text.data() + pos, '\n', text.size() - pos);
    const std::size_t end =
        newline == nullptr ? text.size() : static_cast<std::size_t>(static_cast<const char*>(newline) - text.data());
    const std::size_t bar1 = nextBar(text, pos, end);
    const std::size_t bar2 = bar1 < end ? nextBar(text, bar1 + 1, end) : end;
    const std::size_t bar3 = bar2 < end ? nextBar(text, bar2 + 1, end) : end;
    if (bar3 < end) {
      const std::string_view name = text.substr(pos, bar1 - pos);
      if (name.find("HEAD") == std::string_view::npos) {
        records.push_back({name, text.substr(bar1 + 1, bar2 - bar1 - 1), text.substr(bar2 + 1, bar3 - bar2 - 1),
                           text.substr(bar3 + 1, end - bar3 - 1)});
      }
    }
    pos = end + 1;
  }
  records.shrink_to_fit();
  return records;
}

}  // namespace stalewood
