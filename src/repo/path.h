#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stalewood {

// Lexical cleaning: runs of "/" become one, "." elements go, ".." removes
// the element before it (a ".." right after the root is dropped), and an
// empty result is ".". No symbolic link is looked at.
std::string cleanPath(std::string_view path);

struct PathResult {
  std::string path;
  std::optional<std::string> failure;
};

// The tool's current directory: $PWD when it is absolute and names the same
// directory as ".", else what the system reports.
PathResult currentDirectory();

// The absolute, cleaned form of `dir` (relative ones are joined to the
// current directory).
PathResult absolutePath(std::string_view dir);

// Finds "git" on the search path `searchPath` (null when PATH is unset). A
// relative hit is refused rather than run.
PathResult findGit(const char* searchPath);

}  // namespace stalewood
