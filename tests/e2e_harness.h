// What the end-to-end tests share: starting the built tool as a user
// would (arguments, environment, working directory, open descriptors)
// and collecting its output, status and peak memory; and Sandbox, a test
// fixture with a scratch directory where the fake git (tests/fake-git)
// answers and records every call the tool makes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace e2e {

// What a run of the tool gave back.
struct Outcome {
  std::string out;
  std::string err;
  int exitStatus = -1;  // -1 when killed by a signal
  int signal = 0;
  long maxRssKiB = 0;
  pid_t pid = 0;  // of the tool
};

struct Launch {
  std::vector<std::string> args;  // after the invocation name
  std::vector<std::string> env;
  std::string cwd;
  std::string argv0 = "stalewood";
  std::string stdinPath = "/dev/null";
  std::string stdoutPath;     // when set, standard output goes to this file instead of a pipe
  std::vector<int> closeFds;  // descriptors the tool starts without
  std::vector<int> extraFds;  // descriptors the tool inherits open
  bool ignoreSigpipe = false;
  bool blockSigpipe = false;                // the tool starts with SIGPIPE blocked
  bool ownProcessGroup = false;             // the tool leads a process group, as a shell's job does
  std::function<void(pid_t)> whileRunning;  // runs on a thread while the tool runs
  // The tool as STARTER_PROGRAM starts it, with these of its options
  // (tests/starter.cpp), which exits 77 when it cannot.
  std::vector<std::string> starterOptions;
  std::string tool = STALEWOOD_BINARY;  // PLAIN_TOOL for a tool built without the sanitizers
};

Outcome run(const Launch& launch);

// Whether the tool runs under an emulator (a cross build), and the tool as
// a shell command: its path, after the emulator's command if there is one,
// each word quoted.
bool emulated();
std::string toolCommand();

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content, int mode = 0644);

// What the fake git recorded for one call.
struct Call {
  std::string argv0;  // when git was started through argv0_git
  // Likewise, the signals it started with blocked and ignored, bit N - 1
  // for signal N, as /proc shows them.
  std::uint64_t blockedSignals = 0;
  std::uint64_t ignoredSignals = 0;
  // And the descriptors it started with, found without /proc.
  std::vector<int> openFds;
  std::vector<std::string> args;
  std::string cwd;
  std::vector<std::string> env;
  std::vector<std::string> fds;  // "N target" lines
  pid_t processGroup = 0;
  pid_t session = 0;
};

// A scratch directory holding a bin/ with the fake git, its control
// directory, and a work/ directory to run in.
class Sandbox : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Sets what the fake git answers for `kind` (check, list or head).
  void answer(const std::string& kind, const std::string& what, const std::string& content);
  std::vector<Call> calls() const;
  // The environment for the tool: PATH with the fake git first.
  std::vector<std::string> env() const;
  Outcome runTool(const std::vector<std::string>& args);

  std::string root;
  std::string bin;
  std::string control;
  std::string work;
};

std::string shell(const std::string& command);

}  // namespace e2e
