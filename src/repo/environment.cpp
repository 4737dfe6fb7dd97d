#include "repo/environment.h"

#include <algorithm>
#include <unordered_set>

namespace stalewood {

namespace {

// The name of an entry, or nothing for an entry without "=". A leading "="
// belongs to the name, as some systems write hidden entries that way: the
// name of "=C:=C:\\" is "=C:", and that of "=x" is empty.
bool entryName(std::string_view entry, std::string_view& name) {
  std::size_t equals = entry.find('=');
  if (equals == 0) {
    const std::size_t second = entry.find('=', 1);
    equals = second == std::string_view::npos ? 0 : second;
  }
  if (equals == std::string_view::npos) return false;
  name = entry.substr(0, equals);
  return true;
}

}  // namespace

std::vector<std::string> childEnvironment(std::span<const std::string_view> inherited, std::string_view pwd) {
  std::string pwdEntry = "PWD=";
  pwdEntry += pwd;
  std::vector<std::string_view> all(inherited.begin(), inherited.end());
  all.push_back(pwdEntry);

  // Walk backwards so the last entry of each name is the one kept.
  std::vector<std::string> kept;
  std::unordered_set<std::string_view> seen;
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    const std::string_view entry = *it;
    std::string_view name;
    if (!entryName(entry, name)) {
      if (!entry.empty()) kept.emplace_back(entry);
      continue;
    }
    if (!seen.insert(name).second) continue;
    kept.emplace_back(entry);
  }
  std::reverse(kept.begin(), kept.end());
  return kept;
}

}  // namespace stalewood
