#include "repo/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "repo/environment.h"
#include "repo/path.h"
#include "sys/errors.h"

// POSIX leaves the declaration to the program; glibc only makes one with
// _GNU_SOURCE, which g++ and clang++ define for C++.
extern char** environ;  // NOLINT(readability-redundant-declaration)

namespace stalewood {

namespace {

// Owns one descriptor.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(other.release()) {}
  Fd& operator=(Fd&& other) noexcept {
    reset(other.release());
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }

  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// Moves a new descriptor above the standard ones. When the tool was started
// with 0, 1 or 2 closed, open() and pipe() hand those numbers out, and the
// child's dup2 steps must never read from a number an earlier step wrote.
bool liftAboveStandard(Fd& fd) {
  if (fd.get() > 2) return true;
  const int lifted = fcntl(fd.get(), F_DUPFD_CLOEXEC, 3);
  if (lifted < 0) return false;
  fd.reset(lifted);
  return true;
}

std::optional<std::string> openNull(int flags, Fd& fd) {
  fd.reset(::open("/dev/null", flags | O_CLOEXEC));
  if (fd.get() < 0 || !liftAboveStandard(fd)) return "open /dev/null: " + errnoReason(errno);
  return std::nullopt;
}

std::optional<std::string> openPipe(Fd& readEnd, Fd& writeEnd) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return "pipe: " + errnoReason(errno);
  readEnd.reset(ends[0]);
  writeEnd.reset(ends[1]);
  if (!liftAboveStandard(readEnd) || !liftAboveStandard(writeEnd)) return "pipe: " + errnoReason(errno);
  return std::nullopt;
}

constexpr int kOutputPipeSize = 1 << 20;  // the most an unprivileged process gets by default

// Reads both pipes side by side until each reaches its end: standard output
// into `output`, standard error into a scratch block that the next read
// overwrites, as nothing reads it. Gives the first read failure, if any.
std::optional<std::string> drain(Fd& out, Fd& err, ByteBuffer& output) {
  std::optional<std::string> failure;
  char scratch[65536];
  while (out.get() >= 0 || err.get() >= 0) {
    pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      failure = "poll: " + errnoReason(errno);
      break;
    }
    if (fds[0].revents != 0) {
      char* room = output.reserveTail(65536);
      if (room == nullptr) {
        failure = "read: " + errnoReason(ENOMEM);
        break;
      }
      const ssize_t got = ::read(out.get(), room, output.spare());
      if (got > 0) {
        output.commit(static_cast<std::size_t>(got));
      } else if (got == 0) {
        out.reset();
      } else if (errno != EINTR && errno != EAGAIN) {
        if (!failure) failure = "read: " + errnoReason(errno);
        out.reset();
      }
    }
    if (fds[1].revents != 0) {
      const ssize_t got = ::read(err.get(), scratch, sizeof scratch);
      if (got == 0) {
        err.reset();
      } else if (got < 0 && errno != EINTR && errno != EAGAIN) {
        if (!failure) failure = "read: " + errnoReason(errno);
        err.reset();
      }
    }
  }
  return failure;
}

// Starts the child; gives its process id, or the spawn's error number.
int spawn(const std::string& program, std::string_view dir, std::span<const std::string_view> args,
          const std::vector<std::string>& env, int in, int out, int err, pid_t& pid) {
  std::vector<std::string> argStorage;
  argStorage.reserve(args.size() + 1);
  argStorage.emplace_back("git");
  for (std::string_view arg : args) argStorage.emplace_back(arg);
  std::vector<char*> argv;
  argv.reserve(argStorage.size() + 1);
  for (std::string& arg : argStorage) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(env.size() + 1);
  for (const std::string& entry : env) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const std::string dirText(dir);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  int rc = posix_spawn_file_actions_init(&actions);
  if (rc != 0) return rc;
  rc = posix_spawnattr_init(&attr);
  if (rc != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return rc;
  }
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&attr, &defaults);
  if (rc == 0) rc = posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  if (rc == 0) rc = posix_spawn_file_actions_addchdir_np(&actions, dirText.c_str());
  if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, in, 0);
  if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, out, 1);
  if (rc == 0) rc = posix_spawn_file_actions_adddup2(&actions, err, 2);
  // Also closes whatever the tool inherited without close-on-exec.
  if (rc == 0) rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (rc == 0) rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

std::vector<std::string> environmentFor(std::string_view pwd) {
  std::vector<std::string_view> inherited;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) inherited.emplace_back(*entry);
  return childEnvironment(inherited, pwd);
}

}  // namespace

GitRun runGit(std::string_view dir, std::span<const std::string_view> args, bool capture) {
  GitRun run;
  PathResult program = findGit(std::getenv("PATH"));
  if (program.failure) {
    run.failure = std::move(program.failure);
    return run;
  }

  Fd in, out, err, outRead, errRead;
  if (auto failure = openNull(O_RDONLY, in)) {
    run.failure = std::move(failure);
    return run;
  }
  if (capture) {
    if (auto failure = openPipe(outRead, out); failure || (failure = openPipe(errRead, err))) {
      run.failure = std::move(failure);
      return run;
    }
    // A large listing then rarely fills the pipe, so git seldom waits for
    // the tool to read. Where the system refuses, the default size serves.
    (void)fcntl(outRead.get(), F_SETPIPE_SZ, kOutputPipeSize);
  } else {
    if (auto failure = openNull(O_WRONLY, out)) {
      run.failure = std::move(failure);
      return run;
    }
    err.reset(fcntl(out.get(), F_DUPFD_CLOEXEC, 3));
    if (err.get() < 0) {
      run.failure = "open /dev/null: " + errnoReason(errno);
      return run;
    }
  }

  PathResult pwd = absolutePath(dir);
  if (pwd.failure) {
    run.failure = std::move(pwd.failure);
    return run;
  }
  const std::vector<std::string> env = environmentFor(pwd.path);

  struct stat status;
  if (stat(std::string(dir).c_str(), &status) != 0) {
    run.failure = "chdir " + std::string(dir) + ": " + errnoReason(errno);
    return run;
  }

  pid_t pid = 0;
  if (const int rc = spawn(program.path, dir, args, env, in.get(), out.get(), err.get(), pid); rc != 0) {
    run.failure = "fork/exec " + program.path + ": " + errnoReason(rc);
    return run;
  }
  // The child holds its own copies now; the pipes end when it and its
  // descendants close theirs.
  in.reset();
  out.reset();
  err.reset();

  std::optional<std::string> readFailure;
  if (capture) readFailure = drain(outRead, errRead, run.output);
  // After a failed read nothing drains the pipes any more; closing them
  // lets a child that still writes end instead of waiting forever.
  outRead.reset();
  errRead.reset();
  const int exitStatus = waitFor(pid);
  if (exitStatus < 0) {
    run.failure = "wait: " + errnoReason(errno);
  } else if (!WIFEXITED(exitStatus) || WEXITSTATUS(exitStatus) != 0) {
    run.failure = waitStatusText(exitStatus);
  } else if (readFailure) {
    run.failure = std::move(readFailure);
  }
  return run;
}

}  // namespace stalewood
