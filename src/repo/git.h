#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "repo/buffer.h"
#include "repo/listing.h"
#include "sys/result.h"

namespace stalewood {

// True when `git rev-parse --git-dir` succeeds in `dir`.
bool checkRepository(std::string_view dir);

// The refs under refs/heads/ (or all of refs/ with `includeRemote`). The
// records are views into `text`, which owns the captured listing.
struct BranchListing {
  ByteBuffer text;
  std::vector<BranchInfo> records;
};
Result<BranchListing> listBranches(std::string_view dir, bool includeRemote);

// The output of `git rev-parse --abbrev-ref HEAD` trimmed of ASCII white
// space, used even when the command fails; empty when no child started.
std::string currentBranch(std::string_view dir);

}  // namespace stalewood
