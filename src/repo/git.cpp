#include "repo/git.h"

#include "repo/process.h"
#include "text/trim.h"

namespace stalewood {

bool checkRepository(std::string_view dir) {
  constexpr std::string_view args[] = {"rev-parse", "--git-dir"};
  return !runGit(dir, args, false).failure;
}

BranchListing listBranches(std::string_view dir, bool includeRemote) {
  const std::string_view args[] = {"for-each-ref", kListingFormat, includeRemote ? "refs/" : "refs/heads/"};
  GitRun run = runGit(dir, args, true);
  BranchListing listing;
  if (run.failure) {
    // Whatever a failed run printed is never read.
    listing.failure = std::move(run.failure);
    return listing;
  }
  listing.text = std::move(run.output);
  listing.records = parseBranchListing(listing.text.view());
  return listing;
}

std::string currentBranch(std::string_view dir) {
  constexpr std::string_view args[] = {"rev-parse", "--abbrev-ref", "HEAD"};
  const GitRun run = runGit(dir, args, true);
  return std::string(trimSpace(run.output.view()));
}

}  // namespace stalewood
