#include "repo/process.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "repo/environment.h"
#include "repo/path.h"
#include "sys/errors.h"
#include "text/escape.h"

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

// Opens the null device into `fd`.
Result<void> openNull(int flags, Fd& fd) {
  fd.reset(::open("/dev/null", flags | O_CLOEXEC));
  if (fd.get() < 0 || !liftAboveStandard(fd)) return Failure{"open /dev/null: " + errnoReason(errno)};
  return {};
}

Result<void> openPipe(Fd& readEnd, Fd& writeEnd) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return Failure{"pipe: " + errnoReason(errno)};
  readEnd.reset(ends[0]);
  writeEnd.reset(ends[1]);
  if (!liftAboveStandard(readEnd) || !liftAboveStandard(writeEnd)) return Failure{"pipe: " + errnoReason(errno)};
  return {};
}

constexpr int kOutputPipeSize = 1 << 20;  // the most an unprivileged process gets by default
constexpr std::size_t kReadSize = 65536;

// The child's standard streams, and the tool's ends of the pipes when its
// output and error are captured.
struct Streams {
  Fd in, out, err;
  Fd outRead, errRead;
};

// /dev/null for the child's input; pipes for its output and error when
// they are captured, else /dev/null.
Result<void> openStreams(bool capture, Streams& streams) {
  if (auto opened = openNull(O_RDONLY, streams.in); !opened) return opened.failure();
  if (!capture) {
    if (auto opened = openNull(O_WRONLY, streams.out); !opened) return opened.failure();
    return openNull(O_WRONLY, streams.err);
  }
  if (auto opened = openPipe(streams.outRead, streams.out); !opened) return opened.failure();
  if (auto opened = openPipe(streams.errRead, streams.err); !opened) return opened.failure();
  // A large listing then rarely fills the pipe, so git seldom waits for the
  // tool to read. Where the system refuses, the default size serves.
  (void)fcntl(streams.outRead.get(), F_SETPIPE_SZ, kOutputPipeSize);
  return {};
}

// One read from the pipe `fd` into `room`; gives the count of bytes read.
// At the pipe's end, or when the read fails, the pipe is closed, and the
// first failure is kept in `firstFailure`, which holds success until then.
// An interrupted read gives 0 and is made again after the next poll. The
// pipes are blocking and poll has said this one is ready, so a read never
// gives EAGAIN.
std::size_t readSome(Fd& fd, char* room, std::size_t size, Result<void>& firstFailure) {
  const ssize_t got = ::read(fd.get(), room, size);
  if (got > 0) return static_cast<std::size_t>(got);
  if (got < 0 && errno == EINTR) return 0;
  if (got < 0 && firstFailure) firstFailure = Failure{"read: " + errnoReason(errno)};
  fd.reset();
  return 0;
}

// Reads both pipes side by side until each reaches its end: standard output
// into `output`, standard error into a scratch block that the next read
// overwrites, as nothing reads it. Gives the first failure, if any. After
// it, standard output goes to the scratch block too: when `output` cannot
// grow, Git still writes all it has and ends as it would, rather than die
// of a closed pipe and be blamed for the tool's want of memory.
Result<void> drain(Fd& out, Fd& err, ByteBuffer& output) {
  Result<void> firstFailure;
  char scratch[kReadSize];
  while (out.get() >= 0 || err.get() >= 0) {
    pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return Failure{"poll: " + errnoReason(errno)};
    }
    if (fds[0].revents != 0) {
      char* room = firstFailure ? output.reserveTail(kReadSize) : nullptr;
      if (room != nullptr) {
        output.commit(readSome(out, room, output.spare(), firstFailure));
      } else {
        // With no memory left to read into, the read is what fails.
        if (firstFailure) firstFailure = Failure{"read: " + errnoReason(ENOMEM)};
        (void)readSome(out, scratch, sizeof scratch, firstFailure);
      }
    }
    if (fds[1].revents != 0) (void)readSome(err, scratch, sizeof scratch, firstFailure);
  }
  return firstFailure;
}

// Makes every descriptor above the standard ones close-on-exec, so that
// Git gets none of those the tool inherited open (its own are opened
// close-on-exec). One call where the kernel has close_range's flag for it
// (Linux 5.11), else each descriptor /proc lists, else each number below
// the descriptor limit: the kernel hands out none above it, so only one
// opened before whoever started the tool lowered the limit escapes.
void closeInheritedOnExec() {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  if (DIR* listed = opendir("/proc/self/fd")) {
    while (const dirent* entry = readdir(listed)) {
      const long fd = std::strtol(entry->d_name, nullptr, 10);  // "." and ".." give 0
      if (fd > 2 && fd != dirfd(listed)) (void)fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    }
    closedir(listed);
    return;
  }
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  for (rlim_t fd = 3; fd < limit.rlim_cur && fd <= INT_MAX; ++fd) {
    (void)fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  }
}

// An ignored SIGCHLD, inherited from whoever started the tool, would have
// the kernel reap Git itself, and the wait for it fail.
void restoreChildSignal() {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGCHLD, &action, nullptr);
}

bool isIgnored(int signal) {
  struct sigaction action;
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// The signals that Git starts with at their default: every one, whatever
// the tool was started with, but an ignored SIGINT, SIGHUP or SIGQUIT,
// which stays ignored: that is what nohup and a shell's background job
// (SIGINT and SIGQUIT, where the shell has no job control) ask of every
// program they run.
sigset_t signalsAtDefault() {
  sigset_t defaults;
  sigfillset(&defaults);
  for (int kept : {SIGINT, SIGHUP, SIGQUIT}) {
    if (isIgnored(kept)) sigdelset(&defaults, kept);
  }
  return defaults;
}

// The child's descriptors, directory and signals, in `actions` and
// `attributes`; gives 0 or the error number of the first call that failed.
int describeChild(const std::string& dir, const Streams& streams, const sigset_t& defaults,
                  posix_spawn_file_actions_t* actions, posix_spawnattr_t* attributes) {
  if (int error = posix_spawn_file_actions_addchdir_np(actions, dir.c_str()); error != 0) return error;
  if (int error = posix_spawn_file_actions_adddup2(actions, streams.in.get(), 0); error != 0) return error;
  if (int error = posix_spawn_file_actions_adddup2(actions, streams.out.get(), 1); error != 0) return error;
  if (int error = posix_spawn_file_actions_adddup2(actions, streams.err.get(), 2); error != 0) return error;
  // Nothing blocked. The C library's posix_spawn leaves its two internal
  // signals (32 and 33), which sigaddset refuses, ignored.
  sigset_t none;
  sigemptyset(&none);
  if (int error = posix_spawnattr_setsigdefault(attributes, &defaults); error != 0) return error;
  if (int error = posix_spawnattr_setsigmask(attributes, &none); error != 0) return error;
  return posix_spawnattr_setflags(attributes, static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
}

// Starts the child with posix_spawn; gives 0 or the error number.
int spawnChild(const std::string& program, const std::string& dir, char* const* argv, char* const* envp,
               const Streams& streams, const sigset_t& defaults, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  int error = posix_spawn_file_actions_init(&actions);
  if (error != 0) return error;
  posix_spawnattr_t attributes;
  error = posix_spawnattr_init(&attributes);
  if (error != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return error;
  }
  error = describeChild(dir, streams, defaults, &actions, &attributes);
  if (error == 0) error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// What the forked child is given, all made before the fork: after it, the
// child calls only functions that are safe in a signal handler (and the C
// library's syscall(), which only traps and sets errno).
struct ForkedChild {
  const char* program;
  const char* dir;
  char* const* argv;
  char* const* envp;
  int in, out, err;
  int report;  // the write end of the pipe that carries a failure's number
  const sigset_t* defaults;
  int firstUserSignal;  // SIGRTMIN: the C library keeps those below it
};

// The C library's sigaction refuses the signals it keeps for itself (32
// and 33, from the kernel's first real-time signal to SIGRTMIN), which the
// tool may have been started with ignored; the system call sets them to
// their default all the same. A zeroed kernel sigaction is SIG_DFL with no
// flags on every architecture, whatever the order of its fields.
void defaultInternalSignals(int firstUserSignal) {
  constexpr int kFirstRealtime = 32;
  const std::uint64_t zeroed[8] = {};
  for (int signal = kFirstRealtime; signal < firstUserSignal; ++signal) {
    (void)syscall(SYS_rt_sigaction, signal, zeroed, nullptr, (NSIG - 1) / 8);
  }
}

// The forked child: the dispositions, descriptors, directory and mask that
// posix_spawn would have set, but with the C library's two signals at
// their default rather than ignored, then the program. A failure's error
// number goes to the tool through the report pipe, which the exec closes.
[[noreturn]] void runForkedChild(const ForkedChild& child) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(child.defaults, signal) == 1) (void)sigaction(signal, &action, nullptr);
  }
  defaultInternalSignals(child.firstUserSignal);
  int error = 0;
  if (dup2(child.in, 0) < 0 || dup2(child.out, 1) < 0 || dup2(child.err, 2) < 0 || chdir(child.dir) != 0) {
    error = errno;
  } else {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execve(child.program, child.argv, child.envp);
    error = errno;
  }
  while (write(child.report, &error, sizeof error) < 0 && errno == EINTR) {
  }
  _exit(127);
}

// Starts the child with fork and execve, as posix_spawn would have; gives
// its process id, or the failure of the step that failed, in the tool or
// in the child, with posix_spawn's text. Every signal is blocked across the
// fork, so that none reaches the child before its dispositions are set.
Result<pid_t> forkChild(const std::string& program, const std::string& dir, char* const* argv, char* const* envp,
                        const Streams& streams, const sigset_t& defaults) {
  Fd reportRead, reportWrite;
  // The child's dup2 steps must not land on the end it writes to.
  if (auto opened = openPipe(reportRead, reportWrite); !opened) return opened.failure();
  const ForkedChild child = {
      program.c_str(),   dir.c_str(),       argv,      envp,    streams.in.get(), streams.out.get(),
      streams.err.get(), reportWrite.get(), &defaults, SIGRTMIN};
  sigset_t all, saved;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &saved);
  const pid_t pid = fork();
  if (pid == 0) runForkedChild(child);
  const int forkError = errno;
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  if (pid < 0) return Failure{"fork/exec " + program + ": " + errnoReason(forkError)};
  reportWrite.reset();
  int childError = 0;
  ssize_t got;
  while ((got = ::read(reportRead.get(), &childError, sizeof childError)) < 0 && errno == EINTR) {
  }
  // Nothing to read: the exec closed the pipe, and Git runs.
  if (got != static_cast<ssize_t>(sizeof childError)) return pid;
  int status;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return Failure{"fork/exec " + program + ": " + errnoReason(childError)};
}

// Starts `program` in `dir` with the child's ends of `streams` as its
// descriptors 0 to 2; gives its process id.
Result<pid_t> spawn(const std::string& program, const std::string& dir, std::span<const std::string_view> args,
                    const std::vector<std::string>& env, const Streams& streams) {
  // Argument zero is "git", not the path where it was found.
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
  restoreChildSignal();
  closeInheritedOnExec();

  const sigset_t defaults = signalsAtDefault();
  pid_t pid = 0;
  const int error = spawnChild(program, dir, argv.data(), envp.data(), streams, defaults, pid);
  if (error == 0) return pid;
  // posix_spawn starts the child with clone3, and falls back to clone only
  // where the kernel has no clone3 (ENOSYS). A seccomp profile that refuses
  // clone3 with EPERM instead, as Docker's did before 20.10.10 and profiles
  // copied from it still do, leaves it failing there; fork uses clone. An
  // exec that itself fails with EPERM fails the same way again.
  if (error == EPERM) return forkChild(program, dir, argv.data(), envp.data(), streams, defaults);
  return Failure{"fork/exec " + program + ": " + errnoReason(error)};
}

Result<int> waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return Failure{"wait: " + errnoReason(errno)};
  }
  return status;
}

std::vector<std::string> environmentFor(std::string_view pwd) {
  std::vector<std::string_view> inherited;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) inherited.emplace_back(*entry);
  return childEnvironment(inherited, pwd);
}

}  // namespace

Result<void> runGit(std::string_view dir, std::span<const std::string_view> args, ByteBuffer* output) {
  const Result<std::string> program = findGit(std::getenv("PATH"));
  if (!program) return program.failure();

  Streams streams;
  if (auto opened = openStreams(output != nullptr, streams); !opened) return opened.failure();

  const Result<std::string> pwd = absolutePath(dir);
  if (!pwd) return pwd.failure();
  const std::vector<std::string> env = environmentFor(*pwd);

  // Checked before the start, so that a target that is not there costs no
  // child. The failure names the step that the check stands in for, the
  // child's change into the target, and shows the target as an author's
  // name is shown, so that a control character in it reaches no terminal.
  const std::string target(dir);
  struct stat status;
  if (stat(target.c_str(), &status) != 0) {
    const std::string reason = errnoReason(errno);
    std::string text = "chdir ";
    showText(target, &text);
    return Failure{text + ": " + reason};
  }

  const Result<pid_t> pid = spawn(*program, target, args, env, streams);
  if (!pid) return pid.failure();
  // The child holds its own copies now; the pipes end when it and its
  // descendants close theirs.
  streams.in.reset();
  streams.out.reset();
  streams.err.reset();

  Result<void> drained = output != nullptr ? drain(streams.outRead, streams.errRead, *output) : Result<void>();
  // After a failed poll or read nothing drains the pipes any more; closing
  // them lets a child that still writes end instead of waiting forever.
  streams.outRead.reset();
  streams.errRead.reset();
  const Result<int> exitStatus = waitFor(*pid);
  if (!exitStatus) return exitStatus.failure();
  if (!WIFEXITED(*exitStatus) || WEXITSTATUS(*exitStatus) != 0) return Failure{waitStatusText(*exitStatus)};
  // A read failure counts only when the child itself succeeded.
  return drained;
}

}  // namespace stalewood
