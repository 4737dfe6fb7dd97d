#include <string_view>
#include <vector>

#include "main/run.h"
#include "sys/output.h"

int main(int argc, char** argv) {
  stalewood::restoreBrokenPipeSignal();
  std::vector<std::string_view> args;
  args.reserve(argc > 0 ? static_cast<std::size_t>(argc) : 0);
  for (int i = 0; i < argc; ++i) args.emplace_back(argv[i]);
  return stalewood::runTool(args);
}
