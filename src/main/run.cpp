#include "main/run.h"

#include "main/options.h"
#include "main/usage.h"
#include "repo/git.h"
#include "report/report.h"
#include "sys/errors.h"
#include "sys/output.h"

namespace stalewood {

namespace {

constexpr int kStdout = 1;
constexpr int kStderr = 2;

// Ends a run whose output could not be written: a full disk or a closed
// standard output must not pass for success. Gives the exit status.
int outputFailed(int error) {
  writeAll(kStderr, "Error writing standard output: " + errnoReason(error) + "\n");
  return 1;
}

// The exit status after writing `text` to standard output.
int writeOutput(std::string_view text) {
  const int error = writeAll(kStdout, text);
  return error == 0 ? 0 : outputFailed(error);
}

}  // namespace

int runTool(std::span<const std::string_view> argv) {
  const std::string_view invocation = argv.empty() ? std::string_view("stalewood") : argv[0];
  const std::span<const std::string_view> args = argv.empty() ? argv : argv.subspan(1);

  const ParseResult parsed = parseOptions(args);
  switch (parsed.outcome) {
    case ParseOutcome::Help:
      writeAll(kStderr, usageText(invocation));
      return 0;
    case ParseOutcome::Error:
      writeAll(kStderr, parsed.message + "\n" + usageText(invocation));
      return 2;
    case ParseOutcome::Run:
      break;
  }
  const Options& options = parsed.options;

  if (options.showVersion) {
    return writeOutput(versionScreen());
  }

  const std::string_view dir = options.repoPath.empty() ? std::string_view(".") : options.repoPath;
  if (!checkRepository(dir)) {
    writeAll(kStderr, "Error: not a git repository (or path not found): " + std::string(dir) + "\n");
    return 1;
  }

  const Result<BranchListing> listing = listBranches(dir, options.includeRemote);
  if (!listing) {
    writeAll(kStderr, "Error running git for-each-ref: " + listing.failureText() + "\n");
    return 1;
  }
  if (listing->records.empty()) {
    return writeOutput("No branches found.\n");
  }

  const std::string current = currentBranch(dir);
  const int error = printReport(listing->records, current, ReportSettings{options.staleDays, options.includeRemote});
  return error == 0 ? 0 : outputFailed(error);
}

}  // namespace stalewood
