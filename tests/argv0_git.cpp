// Stands in for git where a test needs what the tool starts git with that a
// script never sees: the argument zero (the kernel puts the script's own
// path in its place), the blocked and ignored signals (the shell that runs
// the script sets its own), and the open descriptors, found without /proc,
// which a test may hide. Writes them to $FAKE_GIT_DIR/argv0,
// $FAKE_GIT_DIR/signals and $FAKE_GIT_DIR/open, where the fake git files
// them with the call it records, then runs the fake git with the same
// arguments.
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool writeFile(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  return written;
}

// The "SigBlk:" and "SigIgn:" lines of this process's status.
std::string signalLines() {
  std::ifstream status("/proc/self/status");
  std::string lines;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0) lines += line + "\n";
  }
  return lines;
}

// The numbers of the open descriptors below 1024, one a line.
std::string openDescriptors() {
  std::string lines;
  for (int fd = 0; fd < 1024; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0) lines += std::to_string(fd) + "\n";
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  const char* control = std::getenv("FAKE_GIT_DIR");
  if (argc < 1 || control == nullptr) return 125;
  const std::string open = openDescriptors();
  if (!writeFile(std::string(control) + "/open", open)) return 125;
  if (!writeFile(std::string(control) + "/signals", signalLines())) return 125;
  if (!writeFile(std::string(control) + "/argv0", argv[0])) return 125;
  std::vector<char*> args = {const_cast<char*>("sh"), const_cast<char*>(FAKE_GIT_SCRIPT)};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execv("/bin/sh", args.data());
  return 126;
}
