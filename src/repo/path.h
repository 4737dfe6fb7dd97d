#pragma once

#include <string>
#include <string_view>

#include "sys/result.h"

namespace stalewood {

// Lexical cleaning: runs of "/" become one, "." elements go, ".." removes
// the element before it (a ".." right after the root is dropped), and an
// empty result is ".". No symbolic link is looked at.
std::string cleanPath(std::string_view path);

// The tool's current directory: $PWD when it is absolute and names the same
// directory as ".", else what the system reports.
Result<std::string> currentDirectory();

// The absolute, cleaned form of `dir` (relative ones are joined to the
// current directory).
Result<std::string> absolutePath(std::string_view dir);

// Finds "git" on the search path `searchPath` (null when PATH is unset). A
// relative hit is refused rather than run.
Result<std::string> findGit(const char* searchPath);

}  // namespace stalewood
