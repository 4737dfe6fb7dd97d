// Fuzzes the lookup of git on PATH and the lexical cleaning of paths. The
// input, whole, is a path to clean: the result must be a reference's, which
// rewrites the elements until no rule applies, and cleaning it again must
// change nothing. Up to its first NUL the input is also PATH, with each "~"
// standing for the absolute name of a scratch directory that holds
//   git      an executable file (found relative to ".": refused)
//   x/git    an executable file
//   s/git    a link to x/git
//   n/git    a file without execute permission
//   d/git/   a directory
// the fuzzer's working directory. The lookup must give what a reference
// gives that reads PATH a character at a time.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "check.h"
#include "repo/path.h"

using namespace stalewood;

namespace {

std::string referenceClean(std::string_view path) {
  const bool rooted = !path.empty() && path[0] == '/';
  std::vector<std::string> parts(1);
  for (char c : path) {
    if (c == '/') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  // Each turn applies one rule where it first fits, until none does.
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < parts.size() && !changed; ++i) {
      if (parts[i].empty() || parts[i] == ".") {
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
      } else if (parts[i] == ".." && i > 0 && parts[i - 1] != "..") {
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i - 1),
                    parts.begin() + static_cast<std::ptrdiff_t>(i + 1));
        changed = true;
      } else if (parts[i] == ".." && i == 0 && rooted) {
        parts.erase(parts.begin());
        changed = true;
      }
    }
  }
  std::string out = rooted ? "/" : "";
  for (const std::string& part : parts) out += (out.empty() || out == "/" ? "" : "/") + part;
  return out.empty() ? "." : out;
}

bool qualifies(const std::string& candidate) {
  struct stat status;
  return stat(candidate.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && access(candidate.c_str(), X_OK) == 0;
}

// The lookup's failure text, or the path found.
std::string referenceFind(const char* searchPath) {
  std::string notFound = "exec: \"git\": executable file not found in $PATH";
  if (searchPath == nullptr || *searchPath == '\0') return notFound;
  std::string element;
  for (const char* c = searchPath;; ++c) {
    if (*c != ':' && *c != '\0') {
      element += *c;
      continue;
    }
    const std::string candidate = cleanPath((element.empty() ? "." : element) + "/git");
    if (qualifies(candidate)) {
      return candidate[0] == '/' ? candidate
                                 : "exec: \"git\": cannot run executable found relative to current directory";
    }
    if (*c == '\0') return notFound;
    element.clear();
  }
}

// Made on the first call, with the fuzzer in it, and removed at exit.
const char* scratch() {
  static char root[] = "/tmp/path-fuzzer-XXXXXX";
  static const bool made = [] {
    FUZZ_CHECK(mkdtemp(root) != nullptr);
    FUZZ_CHECK(chdir(root) == 0);
    for (const char* dir : {"x", "s", "n", "d", "d/git"}) FUZZ_CHECK(mkdir(dir, 0755) == 0);
    for (const auto& [file, mode] : {std::pair{"git", 0755}, {"x/git", 0755}, {"n/git", 0644}}) {
      FILE* made = std::fopen(file, "w");
      FUZZ_CHECK(made != nullptr && std::fclose(made) == 0 && chmod(file, static_cast<mode_t>(mode)) == 0);
    }
    FUZZ_CHECK(symlink("../x/git", "s/git") == 0);
    std::atexit([] { std::filesystem::remove_all(root); });
    return true;
  }();
  (void)made;
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string root = scratch();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string cleaned = cleanPath(input);
  FUZZ_CHECK(cleaned == referenceClean(input));
  FUZZ_CHECK(cleanPath(cleaned) == cleaned);

  std::string searchPath;
  for (char c : input.substr(0, input.find('\0'))) searchPath += c == '~' ? root : std::string(1, c);
  const char* given = size == 0 ? nullptr : searchPath.c_str();
  const Result<std::string> found = findGit(given);
  FUZZ_CHECK((found ? *found : found.failureText()) == referenceFind(given));
  return 0;
}
