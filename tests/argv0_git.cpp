// Stands in for git where a test needs the argument zero that the tool
// starts git with, which a script never sees: the kernel puts the script's
// own path in its place. Writes it to $FAKE_GIT_DIR/argv0, where the fake
// git files it with the call it records, then runs the fake git with the
// same arguments.
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
  const char* control = std::getenv("FAKE_GIT_DIR");
  if (argc < 1 || control == nullptr) return 125;
  const std::string path = std::string(control) + "/argv0";
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return 125;
  const std::string name = argv[0];
  const bool written = write(fd, name.data(), name.size()) == static_cast<ssize_t>(name.size());
  close(fd);
  if (!written) return 125;
  std::vector<char*> args = {const_cast<char*>("sh"), const_cast<char*>(FAKE_GIT_SCRIPT)};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execv("/bin/sh", args.data());
  return 126;
}
