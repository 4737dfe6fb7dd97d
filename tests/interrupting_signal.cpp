// Loaded into the tool with LD_PRELOAD by the signal tests: SIGUSR1 gets a
// handler that does nothing and is installed without SA_RESTART, so each
// SIGUSR1 that arrives while the tool waits in poll, read, write or waitpid
// makes that call fail with EINTR.
#include <csignal>

namespace {

void ignoreSignal(int) {}

__attribute__((constructor)) void installHandler() {
  struct sigaction action = {};
  action.sa_handler = ignoreSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGUSR1, &action, nullptr);
}

}  // namespace
