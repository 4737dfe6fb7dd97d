#pragma once

#include <string_view>

namespace stalewood {

// Makes a broken pipe on standard output or standard error end the
// process with SIGPIPE, also when the tool was started with SIGPIPE
// ignored or blocked. Called once, first thing in main.
void restoreBrokenPipeSignal();

// Writes all of `data` to `fd`, going on after short writes and
// interrupted calls. Gives 0, or the error number of the write that
// failed; the caller may ignore it. A broken pipe never returns: the
// process ends with SIGPIPE.
int writeAll(int fd, std::string_view data);

}  // namespace stalewood
