// Starts a program the way an unusual parent or an old system would, for
// the end-to-end tests:
//   starter [OPTION...] -- PROGRAM ARGV0 [ARGUMENT...]
//   --ignore=N       signal N ignored
//   --block=N        signal N blocked; --block=all blocks every signal
//   --no-close-range close_range answered with ENOSYS, as by a kernel
//                    before 5.9 (a seccomp filter, kept across exec)
//   --no-clone3      clone3 refused with EPERM, as by Docker's seccomp
//                    profile before 20.10.10 (likewise)
//   --no-proc        an empty /proc, in a mount namespace of its own
//   --as=KIB         a soft address-space limit of KIB KiB
//   --nofile=N       a soft descriptor limit of N, below descriptors
//                    already open
//   --user=NAME      as the user NAME, with that user's group and no
//                    other (which takes root)
// Exits 77 with the reason on standard error when something cannot be
// set up here, 125 on a bad command line.
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <grp.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <pwd.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

int unable(const char* what) {
  std::fprintf(stderr, "starter: %s: %s\n", what, std::strerror(errno));
  return 77;
}

// Has the system call `number` fail with `error`, here and in every
// program started from here.
bool refuse(unsigned number, unsigned error) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, number, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program = {sizeof filter / sizeof filter[0], filter};
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool hideProc() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
}

bool lowerLimit(int resource, rlim_t soft) {
  rlimit limit;
  if (getrlimit(resource, &limit) != 0) return false;
  limit.rlim_cur = soft;
  return setrlimit(resource, &limit) == 0;
}

bool becomeUser(const char* name) {
  const passwd* user = getpwnam(name);
  if (user == nullptr) {
    errno = ENOENT;
    return false;
  }
  return setgroups(0, nullptr) == 0 && setgid(user->pw_gid) == 0 && setuid(user->pw_uid) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int i = 1;
  sigset_t blocked;
  sigemptyset(&blocked);
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string option = argv[i];
    const std::string value = option.substr(option.find('=') + 1);
    if (option.starts_with("--ignore=")) {
      if (signal(static_cast<int>(std::strtol(value.c_str(), nullptr, 10)), SIG_IGN) == SIG_ERR) return unable(argv[i]);
    } else if (option == "--block=all") {
      sigfillset(&blocked);
    } else if (option.starts_with("--block=")) {
      sigaddset(&blocked, static_cast<int>(std::strtol(value.c_str(), nullptr, 10)));
    } else if (option == "--no-close-range") {
      if (!refuse(__NR_close_range, ENOSYS)) return unable("seccomp");
    } else if (option == "--no-clone3") {
      if (!refuse(__NR_clone3, EPERM)) return unable("seccomp");
    } else if (option == "--no-proc") {
      if (!hideProc()) return unable("a mount namespace with an empty /proc");
    } else if (option.starts_with("--as=")) {
      if (!lowerLimit(RLIMIT_AS, std::strtoull(value.c_str(), nullptr, 10) * 1024)) return unable(argv[i]);
    } else if (option.starts_with("--nofile=")) {
      if (!lowerLimit(RLIMIT_NOFILE, std::strtoull(value.c_str(), nullptr, 10))) return unable(argv[i]);
    } else if (option.starts_with("--user=")) {
      if (!becomeUser(value.c_str())) return unable(argv[i]);
    } else {
      return 125;
    }
  }
  if (argc - i < 3) return 125;
  sigprocmask(SIG_SETMASK, &blocked, nullptr);
  execv(argv[i + 1], argv + i + 2);
  return unable(argv[i + 1]);
}
