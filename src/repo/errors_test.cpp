#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

#include "repo/errors.h"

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
      {41, "errno 41"},
      {58, "errno 58"},
      {133, "errno 133"},
      {4000, "errno 4000"},
  };
  for (const auto& c : cases) EXPECT_EQ(errnoReason(c.number), c.reason) << c.number;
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
