#pragma once

#include <span>
#include <string_view>

namespace stalewood {

// One run of the tool over its argument vector (the invocation name
// first). Writes to standard output and standard error and gives the exit
// status: 0, 1 or 2.
int runTool(std::span<const std::string_view> argv);

}  // namespace stalewood
