#include "repo/git.h"

#include "repo/process.h"
#include "text/trim.h"

namespace stalewood {

bool checkRepository(std::string_view dir) {
  constexpr std::string_view kArgs[] = {"rev-parse", "--git-dir"};
  return static_cast<bool>(runGit(dir, kArgs, nullptr));
}

Result<BranchListing> listBranches(std::string_view dir, bool includeRemote) {
  const std::string_view args[] = {"for-each-ref", kListingFormat, includeRemote ? "refs/" : "refs/heads/"};
  BranchListing listing;
  // Whatever a failed run printed is never read.
  if (auto run = runGit(dir, args, &listing.text); !run) return run.failure();
  listing.records = parseBranchListing(listing.text.view());
  return listing;
}

std::string currentBranch(std::string_view dir) {
  constexpr std::string_view kArgs[] = {"rev-parse", "--abbrev-ref", "HEAD"};
  ByteBuffer output;
  // What a failed run printed is used all the same. Only what Git adds
  // goes: the line end, and ASCII white space, which no name holds. A
  // branch may end in a no-break space.
  (void)runGit(dir, kArgs, &output);
  return std::string(trimAsciiSpace(output.view()));
}

}  // namespace stalewood
