// Misbehaving children, hostile descriptors and signals.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

#include "e2e_harness.h"

namespace e2e {
namespace {

using Faults = Sandbox;

// A listing of `count` records of about 60 bytes a line, whose dates
// cannot be read.
std::string listing(std::size_t count) {
  std::string text;
  text.reserve(count * 64);
  for (std::size_t i = 0; i < count; ++i) {
    text += "branch-" + std::to_string(i) + "|3 days ago|not a date|Author " + std::to_string(i % 97) +
            " of a long listing\n";
  }
  return text;
}

TEST_F(Faults, ListingChildKilledBySignal) {
  answer("list", "sh", "ulimit -c 0\n");
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"KILL", "signal: killed"}, {"SEGV", "signal: segmentation fault"}, {"HUP", "signal: hangup"}}) {
    answer("list", "signal", name);
    EXPECT_EQ(runTool({}).err, "Error running git for-each-ref: " + text + "\n");
  }
}

TEST_F(Faults, CoreDumpIsNamedWhereTheMachineWritesOne) {
  if (readFile("/proc/sys/kernel/core_pattern").substr(0, 1) == "|") GTEST_SKIP() << "cores go to a handler";
  answer("list", "sh", "ulimit -c unlimited 2>/dev/null || exit 99\n");
  answer("list", "signal", "SEGV");
  const Outcome outcome = runTool({});
  if (outcome.err == "Error running git for-each-ref: exit status 99\n") GTEST_SKIP() << "core files not allowed";
  EXPECT_EQ(outcome.err, "Error running git for-each-ref: signal: segmentation fault (core dumped)\n");
}

TEST_F(Faults, FloodOfStandardErrorNeitherStallsNorGrowsMemory) {
  answer("list", "out", listing(200));
  const Outcome quiet = runTool({});
  // The child itself is the writer, so a pipe closed too early kills it
  // and fails the listing: 64 MiB in large writes, then 24 MB in writes of
  // 1000 bytes that the tool reads a page or less at a time.
  for (const std::string& flood :
       std::vector<std::string>{"exec head -c 67108864 /dev/zero >&2\n", "exec '" TRICKLE_PROGRAM "' 24000 1000\n"}) {
    answer("list", "sh", "cat \"$FAKE_GIT_DIR/list.out\"\n" + flood);
    const Outcome loud = runTool({});
    EXPECT_EQ(loud.exitStatus, 0) << flood;
    EXPECT_EQ(loud.out, quiet.out);
    EXPECT_EQ(loud.err, "");
    EXPECT_LT(loud.maxRssKiB, quiet.maxRssKiB + 4096) << "standard error is read and dropped";
  }
}

TEST_F(Faults, HundredMegabyteListingIsCapturedWhole) {
  const std::size_t count = 1'700'000;
  std::string text = listing(count);
  ASSERT_GT(text.size(), 100u << 20);
  answer("list", "out", text);
  text.clear();
  text.shrink_to_fit();
  const Outcome outcome = runTool({});
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), static_cast<std::ptrdiff_t>(count + 4));
  EXPECT_NE(outcome.out.find("\n branch-0         3 days ago    Author 0 of a long listing    -\n"), std::string::npos);
  EXPECT_NE(outcome.out.find("\n branch-1699999   3 days ago    Author 74 of a long listing   -\n\n* = current"),
            std::string::npos);
}

TEST_F(Faults, GrandchildHoldingTheOutputIsWaitedFor) {
  answer("list", "sh", "(sleep 1; echo 'late|r|d|a') &\necho 'early|r|d|a'\nexit 0\n");
  const auto start = std::chrono::steady_clock::now();
  const Outcome outcome = runTool({});
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_NE(outcome.out.find(" early"), std::string::npos);
  EXPECT_NE(outcome.out.find(" late"), std::string::npos);
}

TEST_F(Faults, ChildSeesOnlyTheStandardDescriptors) {
  answer("list", "out", "main|r|d|a\n");
  const Outcome outcome = run({.args = {}, .env = env(), .cwd = work, .extraFds = {3, 4, 9, 63}});
  EXPECT_EQ(outcome.exitStatus, 0);
  for (const Call& call : calls()) {
    ASSERT_EQ(call.fds.size(), 3u) << testing::PrintToString(call.fds);
  }
}

// On a kernel before 5.9 there is no close_range, with which the C library
// closes a child's descriptors, and a chroot or a container may have no
// /proc, where it looks next: git must still start, with nothing open but
// its three streams: also one above a descriptor limit lowered after it
// was opened, where /proc is there to list it. The tool without the
// sanitizers, whose runtime reads /proc.
TEST_F(Faults, OldKernelWithoutProcStartsGitWithOnlyTheStandardDescriptors) {
  if (emulated()) GTEST_SKIP() << "the starter's system call filter would apply to qemu-user";
  writeFile(bin + "/git", readFile(ARGV0_GIT_PROGRAM), 0755);
  answer("list", "out", "main|r|d|a\n");
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{"--no-close-range", "--nofile=32"}, {"--no-close-range", "--no-proc"}}) {
    shell("rm -rf '" + control + "/calls' '" + control + "/count'");
    const Outcome outcome =
        run({.env = env(), .cwd = work, .extraFds = {3, 4, 9, 63}, .starterOptions = options, .tool = PLAIN_TOOL});
    if (outcome.exitStatus == 77) GTEST_SKIP() << outcome.err;
    EXPECT_EQ(outcome.exitStatus, 0) << testing::PrintToString(options) << outcome.err;
    EXPECT_NE(outcome.out.find(" main"), std::string::npos) << testing::PrintToString(options);
    const std::vector<Call> seen = calls();
    ASSERT_EQ(seen.size(), 3u) << testing::PrintToString(options);
    for (const Call& call : seen) {
      EXPECT_EQ(call.openFds, (std::vector<int>{0, 1, 2})) << testing::PrintToString(options);
    }
  }
}

// A seccomp profile that refuses clone3 with EPERM, as Docker's did before
// 20.10.10, fails the C library's posix_spawn, which falls back to clone
// only on ENOSYS: the tool starts git by fork and exec instead, with all
// that posix_spawn gives it (argument zero, directory, environment, process
// group, descriptors, signals), there and with close_range refused too.
// The C library's own two signals, 32 and 33, which the tool was started
// with ignored (by the harness's posix_spawn), are at their default there.
TEST_F(Faults, Clone3RefusedStartsGitByForkAndExec) {
  if (emulated())
    GTEST_SKIP() << "the starter's system call filter would apply to qemu-user, whose own threads need clone3";
  writeFile(bin + "/git", readFile(ARGV0_GIT_PROGRAM), 0755);
  answer("list", "out", "main|r|d|a\n");
  answer("head", "out", "main\n");
  const std::string target = work + "/sub dir";
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  const auto bit = [](int signal) { return std::uint64_t{1} << (signal - 1); };
  for (const auto& [options, ignored] : std::vector<std::pair<std::vector<std::string>, std::uint64_t>>{
           {{"--no-clone3", "--block=all", "--ignore=" + std::to_string(SIGQUIT),
             "--ignore=" + std::to_string(SIGTERM)},
            bit(SIGQUIT)},
           {{"--no-clone3", "--no-close-range", "--ignore=" + std::to_string(SIGINT)}, bit(SIGINT)}}) {
    SCOPED_TRACE(testing::PrintToString(options));
    shell("rm -rf '" + control + "/calls' '" + control + "/count'");
    const Outcome outcome = run({.args = {"-path", "sub dir"},
                                 .env = env(),
                                 .cwd = work,
                                 .extraFds = {3, 4, 9, 63},
                                 .starterOptions = options});
    if (outcome.exitStatus == 77) GTEST_SKIP() << outcome.err;
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("*main"), std::string::npos);
    const std::vector<Call> seen = calls();
    ASSERT_EQ(seen.size(), 3u);
    for (const Call& call : seen) {
      EXPECT_EQ(call.argv0, "git");
      EXPECT_EQ(call.cwd, target);
      EXPECT_EQ(call.env.back(), "PWD=" + target);
      EXPECT_EQ(call.processGroup, getpgrp());
      EXPECT_EQ(call.openFds, (std::vector<int>{0, 1, 2}));
      EXPECT_EQ(call.blockedSignals, 0u);
      EXPECT_EQ(call.ignoredSignals, ignored);
    }
    EXPECT_EQ(seen[0].fds, (std::vector<std::string>{"0 /dev/null", "1 /dev/null", "2 /dev/null"}));
    for (const Call* call : {&seen[1], &seen[2]}) {
      ASSERT_EQ(call->fds.size(), 3u);
      EXPECT_EQ(call->fds[0], "0 /dev/null");
      EXPECT_EQ(call->fds[1].substr(0, 8), "1 pipe:[");
      EXPECT_EQ(call->fds[2].substr(0, 8), "2 pipe:[");
    }
  }
}

// A start that fails after the check, in the child's change of directory
// or in its exec, gives the same text whether posix_spawn started the
// child or, clone3 refused, fork and exec did.
TEST_F(Faults, StartFailuresReadTheSameWhenClone3IsRefused) {
  if (emulated())
    GTEST_SKIP() << "qemu-user runs posix_spawn's clone as a plain fork, and the filter would apply to it";
  // The check puts a git that cannot run in its own place, whole.
  const std::string replace = " > \"$0.new\" && chmod 0755 \"$0.new\" && mv \"$0.new\" \"$0\"\n";
  const struct {
    std::string check;  // what the check does to the sandbox
    std::string error;
  } cases[] = {
      {"printf '\\177ELF not really'" + replace, "fork/exec " + bin + "/git: exec format error"},
      {"printf '#!/nonexistent/interpreter\\n'" + replace, "fork/exec " + bin + "/git: no such file or directory"},
      {"rmdir \"$PWD\" && : > \"$PWD\"\n", "fork/exec " + bin + "/git: not a directory"},
  };
  for (const std::vector<std::string>& options : std::vector<std::vector<std::string>>{{}, {"--no-clone3"}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::PrintToString(options) + " " + c.check);
      writeFile(bin + "/git", readFile(FAKE_GIT_SCRIPT), 0755);
      const std::string target = work + "/brief";
      unlink(target.c_str());
      ASSERT_EQ(mkdir(target.c_str(), 0755) == 0 || errno == EEXIST, true);
      answer("check", "sh", c.check);
      const Outcome outcome = run({.args = {"-path", "brief"}, .env = env(), .cwd = work, .starterOptions = options});
      if (outcome.exitStatus == 77) GTEST_SKIP() << outcome.err;
      EXPECT_EQ(outcome.exitStatus, 1);
      EXPECT_EQ(outcome.err, "Error running git for-each-ref: " + c.error + "\n");
    }
  }
}

// Out of memory at a soft address-space limit of the tool's own, which the
// fake git raises again for itself: a listing too large for the read
// buffer, which must not cut git short and have it blamed, and one that
// fits the buffer but whose records do not fit beside it. The tool without
// the sanitizers, which reserve terabytes of address space.
TEST_F(Faults, OutOfMemoryIsOneLineAndStatusOne) {
  if (emulated()) GTEST_SKIP() << "qemu-user reserves the guest's address space";
  for (const auto& [line, bytes, err] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"branch|3 days ago|not a date|Author", "200000000",
            "Error running git for-each-ref: read: cannot allocate memory\n"},
           {"b|r|d|a", "40000000", "Error: out of memory\n"}}) {
    answer("list", "sh", "ulimit -S -v unlimited\nyes '" + line + "' | head -c " + bytes + " || exit $?\nexit 0\n");
    const Outcome outcome = run({.env = env(), .cwd = work, .starterOptions = {"--as=102400"}, .tool = PLAIN_TOOL});
    EXPECT_EQ(outcome.signal, 0) << line;
    EXPECT_EQ(outcome.exitStatus, 1) << line;
    EXPECT_EQ(outcome.err, err) << line;
    EXPECT_EQ(outcome.out, "") << line;
  }
}

TEST_F(Faults, ClosedStandardDescriptorsAreNeverMistakenForPipes) {
  answer("list", "out", "main|r|d|a\n");
  for (int closed : {0, 1, 2}) {
    shell("rm -rf '" + control + "/calls' '" + control + "/count'");
    const Outcome outcome = run({.args = {}, .env = env(), .cwd = work, .closeFds = {closed}});
    EXPECT_EQ(outcome.signal, 0) << closed;
    if (closed == 1) {
      // The report cannot be written, and the run says so.
      EXPECT_EQ(outcome.exitStatus, 1);
      EXPECT_EQ(outcome.err, "Error writing standard output: bad file descriptor\n");
    } else {
      EXPECT_EQ(outcome.exitStatus, 0) << closed;
      EXPECT_NE(outcome.out.find(" main"), std::string::npos) << closed;
    }
    const std::vector<Call> seen = calls();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].fds, (std::vector<std::string>{"0 /dev/null", "1 /dev/null", "2 /dev/null"})) << closed;
    for (const Call* call : {&seen[1], &seen[2]}) {
      ASSERT_EQ(call->fds.size(), 3u);
      EXPECT_EQ(call->fds[0], "0 /dev/null") << closed;
      EXPECT_EQ(call->fds[1].substr(0, 7), "1 pipe:") << closed;
      EXPECT_EQ(call->fds[2].substr(0, 7), "2 pipe:") << closed;
    }
  }
}

TEST_F(Faults, FullDiskOnStandardOutputIsAnError) {
  const std::string failed = "Error writing standard output: no space left on device\n";
  for (const auto& [args, list] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, listing(5000)}, {{"-a"}, "main|r|d|a\n"}, {{}, ""}, {{"-V"}, ""}}) {
    answer("list", "out", list);
    const Outcome outcome = run({.args = args, .env = env(), .cwd = work, .stdoutPath = "/dev/full"});
    EXPECT_EQ(outcome.exitStatus, 1) << testing::PrintToString(args) << list.size();
    EXPECT_EQ(outcome.err, failed) << testing::PrintToString(args) << list.size();
  }
}

// A write that fails part way through the report, here at a file-size
// limit: what was written stays a prefix of the report, and the run ends
// with the error instead of the usual status.
TEST_F(Faults, OutputCutShortByAFileSizeLimit) {
  answer("list", "out", listing(5000));
  const Outcome whole = runTool({});
  ASSERT_EQ(whole.exitStatus, 0);
  writeFile(root + "/limited.sh", "trap '' XFSZ\nulimit -f 8\ncd '" + work + "' && env -i PATH='" + bin +
                                      "' FAKE_GIT_DIR='" + control + "' " + toolCommand() + " >'" + root + "/out' 2>'" +
                                      root + "/err'\necho $?\n");
  EXPECT_EQ(shell("bash '" + root + "/limited.sh'"), "1\n");
  EXPECT_EQ(readFile(root + "/err"), "Error writing standard output: file too large\n");
  const std::string out = readFile(root + "/out");
  EXPECT_EQ(out.size(), 8192u);
  EXPECT_TRUE(whole.out.starts_with(out));
}

TEST_F(Faults, ReaderClosingThePipeEndsTheToolBySigpipe) {
  answer("list", "out", listing(20000));
  for (const std::string& trap : std::vector<std::string>{"", "trap '' PIPE"}) {
    writeFile(root + "/pipe.sh", trap + "\ncd '" + work + "' && env -i PATH='" + bin + "' FAKE_GIT_DIR='" + control +
                                     "' " + toolCommand() + " 2>'" + root +
                                     "/err' | head -n 1\necho \"${PIPESTATUS[0]}\"\n");
    EXPECT_EQ(shell("bash '" + root + "/pipe.sh'"),
              "Branch          Last Commit   Author                        Days Stale\n141\n")
        << trap;
    EXPECT_EQ(readFile(root + "/err"), "");
  }
}

// A shell cannot start the tool with SIGPIPE blocked, and a blocked signal
// survives exec: the reader here takes one byte and closes the pipe, and
// the tool must still end by SIGPIPE, without a message.
TEST_F(Faults, ReaderClosingThePipeEndsTheToolBySigpipeWhateverItsStartingMask) {
  answer("list", "out", listing(20000));
  for (const bool blocked : {false, true}) {
    const std::string fifo = root + "/stdout-" + std::to_string(blocked);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread reader([&] {
      const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
      char byte;
      while (read(fd, &byte, 1) < 0 && errno == EINTR) {
      }
      close(fd);
    });
    const Outcome outcome = run({.env = env(), .cwd = work, .stdoutPath = fifo, .blockSigpipe = blocked});
    reader.join();
    EXPECT_EQ(outcome.signal, SIGPIPE) << "blocked: " << blocked << ", status " << outcome.exitStatus;
    EXPECT_EQ(outcome.err, "") << "blocked: " << blocked;
  }
}

// Whether `pid` has a handler for SIGUSR1, or is gone (ended, or a zombie).
enum class Handler { Missing, Installed, Gone };
Handler sigusr1Handler(pid_t pid) {
  std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
  Handler handler = Handler::Gone;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("State:") && line.find_first_of("ZX", 6) != std::string::npos) return Handler::Gone;
    if (line.starts_with("SigCgt:")) {
      const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
      handler = (caught >> (SIGUSR1 - 1)) & 1 ? Handler::Installed : Handler::Missing;
    }
  }
  return handler;
}

// The tool is given a SIGUSR1 handler installed without SA_RESTART, then
// is sent SIGUSR1 every millisecond while it waits for its children, reads
// their output and writes to a slow reader: every interrupted call must be
// carried on as if nothing had happened.
TEST_F(Faults, SignalsDuringTheRunChangeNothing) {
  if (emulated()) {
    GTEST_SKIP() << "qemu-user refuses prctl(PR_SET_CHILD_SUBREAPER), and catches every signal itself, so "
                    "/proc shows its handlers, not the tool's";
  }
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  answer("list", "out", listing(3000));
  const Outcome calm = runTool({});
  ASSERT_EQ(calm.exitStatus, 0);
  // Slow children: the tool waits in waitpid for the check, in poll for the others.
  for (const char* kind : {"check", "list", "head"}) answer(kind, "sh", "sleep 0.3\n");
  // Standard output is a FIFO read in small bites with pauses longer than
  // the gap between signals, so a write often starts into a full pipe and
  // is interrupted before it has written anything.
  const std::string fifo = root + "/stdout";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string out;
  std::thread reader([&] {
    const int fd = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    char buffer[8192];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      out.append(buffer, static_cast<std::size_t>(got));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(fd);
  });
  Launch launch{.args = {}, .env = env(), .cwd = work, .stdoutPath = fifo};
  launch.env.push_back("LD_PRELOAD=" INTERRUPTING_SIGNAL_LIBRARY);
  launch.env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  int sent = 0;
  launch.whileRunning = [&](pid_t pid) {
    Handler handler;
    while ((handler = sigusr1Handler(pid)) == Handler::Missing) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    for (; handler == Handler::Installed; handler = sigusr1Handler(pid)) {
      if (kill(pid, SIGUSR1) == 0) ++sent;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  const Outcome stormy = run(launch);
  reader.join();
  EXPECT_EQ(stormy.exitStatus, 0) << stormy.err;
  EXPECT_EQ(stormy.err, "");
  EXPECT_EQ(out.size(), calm.out.size());
  EXPECT_TRUE(out == calm.out) << "the output differs from the calm run's";
  EXPECT_GT(sent, 300) << "the storm lasts through the slow children";
  // Every git child was reaped by the tool: none was handed to us.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
}  // namespace e2e
