#include <new>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "main/run.h"
#include "sys/output.h"

int main(int argc, char** argv) {
  stalewood::restoreBrokenPipeSignal();
  // Any allocation of the run can fail; running out of memory ends it with
  // one line and status 1, never an abort.
  try {
    std::vector<std::string_view> args;
    args.reserve(argc > 0 ? static_cast<std::size_t>(argc) : 0);
    for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
    return stalewood::runTool(args);
  } catch (const std::bad_alloc&) {
    (void)stalewood::writeAll(STDERR_FILENO, "Error: out of memory\n");
    return 1;
  }
}
