#include "sys/errors.h"

#include <cstring>
#include <iterator>
#include <sys/wait.h>

namespace stalewood {

std::string errnoReason(int number) {
  if (number == 73) return "RFS specific error";
  if (number == 116) return "stale NFS file handle";
  if (number <= 0 || number >= 133 || number == 41 || number == 58) {
    return "errno " + std::to_string(number);
  }
  std::string reason = std::strerror(number);
  if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
  return reason;
}

std::string signalDescription(int signal) {
  static constexpr const char* kNames[] = {
      nullptr,
      "hangup",
      "interrupt",
      "quit",
      "illegal instruction",
      "trace/breakpoint trap",
      "aborted",
      "bus error",
      "floating point exception",
      "killed",
      "user defined signal 1",
      "segmentation fault",
      "user defined signal 2",
      "broken pipe",
      "alarm clock",
      "terminated",
      "stack fault",
      "child exited",
      "continued",
      "stopped (signal)",
      "stopped",
      "stopped (tty input)",
      "stopped (tty output)",
      "urgent I/O condition",
      "CPU time limit exceeded",
      "file size limit exceeded",
      "virtual timer expired",
      "profiling timer expired",
      "window changed",
      "I/O possible",
      "power failure",
      "bad system call",
  };
  if (signal > 0 && signal < static_cast<int>(std::size(kNames))) return kNames[signal];
  return "signal " + std::to_string(signal);
}

std::string waitStatusText(int status) {
  std::string text;
  if (WIFEXITED(status)) {
    text = "exit status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    text = "signal: " + signalDescription(WTERMSIG(status));
  }
  if (WCOREDUMP(status)) text += " (core dumped)";
  return text;
}

}  // namespace stalewood
