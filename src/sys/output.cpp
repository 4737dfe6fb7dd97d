#include "sys/output.h"

#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "sys/errors.h"

namespace stalewood {

void restoreBrokenPipeSignal() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGPIPE, &action, nullptr);
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipeOnly, nullptr);
}

Result<void> writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      const int error = errno;
      if (error == EINTR) continue;
      if (error == EPIPE) {
        // The signal normally arrived with the write; this covers a
        // disposition changed behind our back.
        restoreBrokenPipeSignal();
        raise(SIGPIPE);
      }
      return Failure{errnoReason(error)};
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace stalewood
