#include "sys/errors.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <sys/wait.h>

namespace stalewood {

namespace {

// The reasons follow one fixed table of messages, so that a failure reads
// the same whichever C library and kernel headers the tool was built with
// (the portable build carries its own C library). Where the C library's
// text differs from that table, the table's is written here: "RFS" keeps
// its capitals, ESTALE keeps its older wording, and numbers the table has
// no message for read "errno N": the two that Linux leaves unused, and
// those from EHWPOISON on, which came later.
constexpr int kFirstWithoutMessage = EHWPOISON;  // 133
// The places of EWOULDBLOCK and EDEADLOCK, which Linux makes other names of
// EAGAIN and EDEADLK.
constexpr int kUnusedAfterEloop = ELOOP + 1;     // 41
constexpr int kUnusedBeforeEbfont = EBFONT - 1;  // 58

}  // namespace

std::string errnoReason(int number) {
  if (number == EDOTDOT) return "RFS specific error";
  if (number == ESTALE) return "stale NFS file handle";
  if (number <= 0 || number >= kFirstWithoutMessage || number == kUnusedAfterEloop || number == kUnusedBeforeEbfont) {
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
