// Stands in for a git that writes its standard error in small pieces: it
// cuts the pipe behind descriptor 2 down to one page, so a reader never
// finds more than a page waiting, then writes COUNT lines of WIDTH bytes
// there, one write each.
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  char* end = nullptr;
  const long count = std::strtol(argv[1], &end, 10);
  if (*end != '\0') return 2;
  const long width = std::strtol(argv[2], &end, 10);
  if (*end != '\0' || count < 0 || width < 1) return 2;
  (void)fcntl(2, F_SETPIPE_SZ, 4096);
  std::string line(static_cast<std::size_t>(width - 1), 'x');
  line += '\n';
  for (long i = 0; i < count; ++i) {
    std::size_t done = 0;
    while (done < line.size()) {
      const ssize_t written = write(2, line.data() + done, line.size() - done);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) return 1;
      done += static_cast<std::size_t>(written);
    }
  }
  return 0;
}
