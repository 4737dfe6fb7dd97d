#pragma once

#include <span>
#include <string_view>

#include "repo/buffer.h"
#include "sys/result.h"

namespace stalewood {

// Runs `git` with `args` in directory `dir` and waits for it. Git is looked
// up on PATH afresh, first, so that a failed lookup is the failure given
// whatever else is wrong; the child enters `dir` as the kernel resolves it
// (".." after a symbolic link leads up from where the link points), stays
// in the tool's process group, where a terminal's Ctrl-C reaches both,
// starts with every signal at its default and none blocked (but an ignored
// SIGINT, SIGHUP or SIGQUIT stays ignored, and posix_spawn leaves the C
// library's two internal signals, 32 and 33, ignored; where the system
// refuses posix_spawn's clone3 with EPERM and the child is started by fork
// and exec, those two are at their default too), and gets /dev/null as
// standard input, the environment with PWD set to the absolute,
// lexically cleaned `dir`, and nothing open but descriptors 0 to 2. With
// `output`, the child's standard output is read whole into it, and stays
// there when the run fails, while its standard error is drained and
// dropped; without, both go to /dev/null.
Result<void> runGit(std::string_view dir, std::span<const std::string_view> args, ByteBuffer* output);

}  // namespace stalewood
