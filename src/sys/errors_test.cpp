#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "sys/errors.h"

namespace stalewood {
namespace {

TEST(Errors, ReasonsAreLowerCaseSystemMessages) {
  const struct {
    int number;
    const char* reason;
  } cases[] = {
      {ENOENT, "no such file or directory"},
      {ENOTDIR, "not a directory"},
      {EACCES, "permission denied"},
      {ENOEXEC, "exec format error"},
      {ETXTBSY, "text file busy"},
      {ELOOP, "too many levels of symbolic links"},
      {ENAMETOOLONG, "file name too long"},
      {ENOMEM, "cannot allocate memory"},
      {EAGAIN, "resource temporarily unavailable"},
      {EMFILE, "too many open files"},
      {73, "RFS specific error"},
      {116, "stale NFS file handle"},
      {0, "errno 0"},
      {-1, "errno -1"},
      {41, "errno 41"},
      {58, "errno 58"},
      {133, "errno 133"},
      {4000, "errno 4000"},
  };
  for (const auto& c : cases) EXPECT_EQ(errnoReason(c.number), c.reason) << c.number;
}

TEST(Errors, EverySignalHasItsText) {
  const char* const texts[] = {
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
  for (int signal = 1; signal <= 31; ++signal) EXPECT_EQ(signalDescription(signal), texts[signal - 1]) << signal;
  // The texts sit at the machine's own numbers.
  EXPECT_EQ(signalDescription(SIGXCPU), "CPU time limit exceeded");
  EXPECT_EQ(signalDescription(SIGXFSZ), "file size limit exceeded");
  EXPECT_EQ(signalDescription(SIGPWR), "power failure");
  for (int unknown : {0, 32, 64, -1}) EXPECT_EQ(signalDescription(unknown), "signal " + std::to_string(unknown));
}

TEST(Errors, WaitStatusTexts) {
  const struct {
    int status;
    const char* text;
  } cases[] = {
      {1 << 8, "exit status 1"},
      {255 << 8, "exit status 255"},
      {SIGKILL, "signal: killed"},
      {SIGSEGV, "signal: segmentation fault"},
      {SIGSEGV | 0x80, "signal: segmentation fault (core dumped)"},
      {SIGSYS, "signal: bad system call"},
      {SIGSTKFLT, "signal: stack fault"},
      {34, "signal: signal 34"},
  };
  for (const auto& c : cases) EXPECT_EQ(waitStatusText(c.status), c.text) << c.status;
}

}  // namespace
}  // namespace stalewood
