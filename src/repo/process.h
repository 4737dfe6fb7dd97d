#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "repo/buffer.h"

namespace stalewood {

struct GitRun {
  ByteBuffer output;                   // the child's standard output, when captured
  std::optional<std::string> failure;  // absent on success
};

// Runs `git` with `args` in directory `dir` and waits for it. Git is looked
// up on PATH afresh; the child gets /dev/null as standard input, the
// environment with PWD set to the absolute `dir`, and nothing open but
// descriptors 0 to 2. With `capture`, its standard output is read whole and
// its standard error is drained and dropped; otherwise both go to
// /dev/null.
GitRun runGit(std::string_view dir, std::span<const std::string_view> args, bool capture);

}  // namespace stalewood
