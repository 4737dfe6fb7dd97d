// The end-to-end harness (e2e_harness.h): runs the built tool with
// posix_spawn, drains its output, and sets up and reads back the fake
// git's sandbox.
#include "e2e_harness.h"

#include "e2e_emulator.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::string& path, const std::string& content, int mode) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
  }
  chmod(path.c_str(), static_cast<mode_t>(mode));
}

std::string shell(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  std::size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

namespace {

std::vector<std::string> splitNul(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\0', pos);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}

// The command that starts the tool built for another machine: the
// emulator's, empty when the tool runs here as it is.
const std::vector<std::string>& emulator() {
  static const std::vector<std::string> words = STALEWOOD_EMULATOR;
  return words;
}

}  // namespace

bool emulated() { return !emulator().empty(); }

std::string toolCommand() {
  std::string command;
  for (const std::string& word : emulator()) command += "'" + word + "' ";
  return command + "'" STALEWOOD_BINARY "'";
}

Outcome run(const Launch& launch) {
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) abort();

  // Under qemu-user the tool's argument zero is given with -0.
  const char* program = emulated() ? emulator().front().c_str() : launch.tool.c_str();
  std::vector<std::string> argStrings;
  if (!launch.starterOptions.empty()) {
    argStrings.emplace_back(STARTER_PROGRAM);
    argStrings.insert(argStrings.end(), launch.starterOptions.begin(), launch.starterOptions.end());
    argStrings.insert(argStrings.end(), {"--", program});
    program = STARTER_PROGRAM;
  }
  argStrings.insert(argStrings.end(), emulator().begin(), emulator().end());
  if (emulated()) {
    argStrings.insert(argStrings.end(), {"-0", launch.argv0, launch.tool});
  } else {
    argStrings.push_back(launch.argv0);
  }
  argStrings.insert(argStrings.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = launch.env;
  std::vector<char*> envp;
  for (std::string& entry : envStrings) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, launch.stdinPath.c_str(), O_RDONLY, 0);
  if (launch.stdoutPath.empty()) {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, launch.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  for (int fd : launch.extraFds) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDONLY, 0);
  for (int fd : launch.closeFds) posix_spawn_file_actions_addclose(&actions, fd);
  if (!launch.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, launch.cwd.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
  if (launch.ownProcessGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr, 0);
  }
  sigset_t blocked, defaults;
  sigemptyset(&blocked);
  if (launch.blockSigpipe) sigaddset(&blocked, SIGPIPE);
  sigfillset(&defaults);
  if (launch.ignoreSigpipe) sigdelset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attr, &blocked);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, flags);

  // An ignored disposition is inherited across exec; set it only around the spawn.
  struct sigaction ignore = {}, saved = {};
  ignore.sa_handler = launch.ignoreSigpipe ? SIG_IGN : SIG_DFL;
  sigaction(SIGPIPE, &ignore, &saved);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program, &actions, &attr, argv.data(), envp.data());
  sigaction(SIGPIPE, &saved, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(outPipe[1]);
  close(errPipe[1]);
  Outcome outcome;
  outcome.pid = pid;
  if (rc != 0) {
    ADD_FAILURE() << "cannot start the tool: " << rc;
    close(outPipe[0]);
    close(errPipe[0]);
    return outcome;
  }

  std::thread helper;
  if (launch.whileRunning) helper = std::thread(launch.whileRunning, pid);
  int fds[2] = {outPipe[0], errPipe[0]};
  std::string* sinks[2] = {&outcome.out, &outcome.err};
  while (fds[0] >= 0 || fds[1] >= 0) {
    pollfd polls[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
    if (poll(polls, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (polls[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i], buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i]);
        fds[i] = -1;
      }
    }
  }
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (helper.joinable()) helper.join();
  outcome.maxRssKiB = usage.ru_maxrss;
  if (WIFEXITED(status)) {
    outcome.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    outcome.signal = WTERMSIG(status);
  }
  return outcome;
}

void Sandbox::SetUp() {
  char pattern[] = "/tmp/stalewood-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  root = pattern;
  bin = root + "/bin";
  control = root + "/control";
  work = root + "/work";
  for (const std::string& dir : {bin, control, work}) ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  writeFile(bin + "/git", readFile(FAKE_GIT_SCRIPT), 0755);
}

void Sandbox::TearDown() { shell("chmod -R u+rwx '" + root + "' 2>/dev/null; rm -rf '" + root + "'"); }

void Sandbox::answer(const std::string& kind, const std::string& what, const std::string& content) {
  writeFile(control + "/" + kind + "." + what, content);
}

std::vector<Call> Sandbox::calls() const {
  std::vector<Call> result;
  for (int n = 1;; ++n) {
    const std::string dir = control + "/calls/" + std::to_string(n);
    if (access(dir.c_str(), F_OK) != 0) break;
    Call call;
    call.argv0 = readFile(dir + "/argv0");
    std::istringstream open(readFile(dir + "/open"));
    for (int fd; open >> fd;) call.openFds.push_back(fd);
    std::istringstream signals(readFile(dir + "/signals"));
    for (std::string name, mask; signals >> name >> mask;) {
      (name == "SigBlk:" ? call.blockedSignals : call.ignoredSignals) = std::stoull(mask, nullptr, 16);
    }
    call.args = splitNul(readFile(dir + "/args"));
    call.cwd = readFile(dir + "/cwd");
    if (!call.cwd.empty()) call.cwd.pop_back();
    call.env = splitNul(readFile(dir + "/env"));
    std::istringstream fds(readFile(dir + "/fds"));
    for (std::string line; std::getline(fds, line);) call.fds.push_back(line);
    std::istringstream(readFile(dir + "/group")) >> call.processGroup >> call.session;
    result.push_back(call);
  }
  return result;
}

std::vector<std::string> Sandbox::env() const { return {"PATH=" + bin, "FAKE_GIT_DIR=" + control, "HOME=" + root}; }

Outcome Sandbox::runTool(const std::vector<std::string>& args) {
  Launch launch;
  launch.args = args;
  launch.env = env();
  launch.cwd = work;
  return run(launch);
}

}  // namespace e2e
