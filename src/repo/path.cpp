#include "repo/path.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "sys/errors.h"

namespace stalewood {

std::string cleanPath(std::string_view path) {
  const bool rooted = !path.empty() && path[0] == '/';
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(pos, end - pos);
    pos = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  return out.empty() ? "." : out;
}

Result<std::string> currentDirectory() {
  struct stat dot;
  if (stat(".", &dot) != 0) return Failure{"stat .: " + errnoReason(errno)};
  if (const char* pwd = std::getenv("PWD"); pwd != nullptr && pwd[0] == '/') {
    struct stat named;
    if (stat(pwd, &named) == 0 && named.st_dev == dot.st_dev && named.st_ino == dot.st_ino) return std::string(pwd);
  }
  std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
  // The failure keeps the name "getwd", the older name of the same call:
  // scripts match the text.
  if (!cwd) return Failure{"getwd: " + errnoReason(errno)};
  return std::string(cwd.get());
}

Result<std::string> absolutePath(std::string_view dir) {
  if (!dir.empty() && dir[0] == '/') return cleanPath(dir);
  Result<std::string> cwd = currentDirectory();
  if (!cwd) return cwd.failure();
  *cwd += '/';
  *cwd += dir;
  return cleanPath(*cwd);
}

namespace {

bool isExecutable(const std::string& candidate) {
  struct stat status;
  if (stat(candidate.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
  if (faccessat(AT_FDCWD, candidate.c_str(), X_OK, AT_EACCESS) == 0) return true;
  // Where the query is missing or refused by a sandbox, the mode bits decide.
  if (errno == ENOSYS || errno == EPERM) return (status.st_mode & 0111) != 0;
  return false;
}

}  // namespace

Result<std::string> findGit(const char* searchPath) {
  const std::string_view path = searchPath == nullptr ? "" : searchPath;
  if (!path.empty()) {
    std::size_t pos = 0;
    while (true) {
      std::size_t end = path.find(':', pos);
      if (end == std::string_view::npos) end = path.size();
      std::string_view dir = path.substr(pos, end - pos);
      if (dir.empty()) dir = ".";
      std::string candidate = cleanPath(std::string(dir) + "/git");
      if (isExecutable(candidate)) {
        if (candidate[0] != '/') {
          return Failure{"exec: \"git\": cannot run executable found relative to current directory"};
        }
        return candidate;
      }
      if (end == path.size()) break;
      pos = end + 1;
    }
  }
  return Failure{"exec: \"git\": executable file not found in $PATH"};
}

}  // namespace stalewood
