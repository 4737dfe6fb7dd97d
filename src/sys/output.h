#pragma once

#include <string_view>

#include "sys/result.h"

namespace stalewood {

// Makes a broken pipe on standard output or standard error end the
// process with SIGPIPE, also when the tool was started with SIGPIPE
// ignored or blocked. Called first thing in main, and again by writeAll
// when a write meets a broken pipe.
void restoreBrokenPipeSignal();

// Writes all of `data` to `fd`, going on after short writes and
// interrupted calls. When a write fails, the failure text is the reason
// alone ("no space left on device"), for the caller to say what was being
// written. A broken pipe never returns: the process ends with SIGPIPE.
Result<void> writeAll(int fd, std::string_view data);

}  // namespace stalewood
