// Misbehaving children, hostile descriptors and signals.
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "e2e_harness.h"

namespace e2e {
namespace {

using Faults = Sandbox;

// A listing of `count` records, each line `width` bytes or so.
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
  answer("list", "sh", "head -c 67108864 /dev/zero | tr '\\0' x >&2\n");
  const Outcome loud = runTool({});
  EXPECT_EQ(loud.exitStatus, 0);
  EXPECT_EQ(loud.out, quiet.out);
  EXPECT_EQ(loud.err, "");
  EXPECT_LT(loud.maxRssKiB, quiet.maxRssKiB + 4096) << "only the head and tail of standard error are kept";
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
  EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), static_cast<long>(count + 4));
  EXPECT_NE(outcome.out.find("\n branch-0         3 days ago    Author 0 of a long listing    <1\n"),
            std::string::npos);
  EXPECT_NE(outcome.out.find("\n branch-1699999   3 days ago    Author 74 of a long listing   <1\n\n* = current"),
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
                                      "' FAKE_GIT_DIR='" + control + "' '" + STALEWOOD_BINARY + "' >'" + root +
                                      "/out' 2>'" + root + "/err'\necho $?\n");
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
                                     "' '" + STALEWOOD_BINARY + "' 2>'" + root +
                                     "/err' | head -n 1\necho \"${PIPESTATUS[0]}\"\n");
    EXPECT_EQ(shell("bash '" + root + "/pipe.sh'"),
              "Branch          Last Commit   Author                        Days Stale\n141\n")
        << trap;
    EXPECT_EQ(readFile(root + "/err"), "");
  }
}

TEST_F(Faults, SignalsDuringTheRunChangeNothing) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  answer("list", "out", listing(3000));
  const Outcome calm = runTool({});
  answer("check", "sh", "sleep 0.3\n");
  answer("list", "sh", "sleep 0.3\n");
  std::atomic<bool> done = false;
  Launch launch{.args = {}, .env = env(), .cwd = work};
  launch.whileRunning = [&](pid_t pid) {
    for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) {
      kill(pid, i % 2 ? SIGCHLD : SIGWINCH);
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    done = true;
  };
  const Outcome stormy = run(launch);
  EXPECT_EQ(stormy.exitStatus, 0);
  EXPECT_EQ(stormy.out, calm.out);
  // Every git child was reaped by the tool: none was handed to us.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

}  // namespace
}  // namespace e2e
