// Fuzzes the environment a Git child gets. The input, cut at NUL bytes, is
// the target's absolute path, then the inherited entries. The result must
// be a reference's, which notes where each name occurs last and keeps the
// entries found there, every non-empty entry without "=", and nothing else.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "repo/environment.h"

using namespace stalewood;

namespace {

// The name of an entry: what comes before its first "=", not counting one
// that opens it (so "=" and "=x" have an empty name); none without "=".
std::optional<std::string_view> nameOf(std::string_view entry) {
  if (entry.find('=') == std::string_view::npos) return std::nullopt;
  std::size_t end = entry[0] == '=' ? 1 : 0;
  while (end < entry.size() && entry[end] != '=') ++end;
  return end == entry.size() ? entry.substr(0, 0) : entry.substr(0, end);
}

std::vector<std::string> referenceEnvironment(const std::vector<std::string_view>& inherited, std::string_view pwd) {
  const std::string pwdEntry = "PWD=" + std::string(pwd);
  std::vector<std::string_view> all = inherited;
  all.push_back(pwdEntry);
  std::map<std::string_view, std::size_t> last;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (const auto name = nameOf(all[i])) last[*name] = i;
  }
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const auto name = nameOf(all[i]);
    if (name ? last[*name] == i : !all[i].empty()) kept.emplace_back(all[i]);
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = input.find('\0', start);
    pieces.push_back(input.substr(start, end == std::string_view::npos ? input.npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  const std::string_view pwd = pieces.front();
  const std::vector<std::string_view> inherited(pieces.begin() + 1, pieces.end());
  const std::vector<std::string> env = childEnvironment(inherited, pwd);
  FUZZ_CHECK(env == referenceEnvironment(inherited, pwd));
  return 0;
}
