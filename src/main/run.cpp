#include "main/run.h"

#include <unistd.h>

#include "main/options.h"
#include "main/usage.h"
#include "main/version_screen.h"
#include "repo/git.h"
#include "report/report.h"
#include "sys/output.h"
#include "text/escape.h"

namespace stalewood {

namespace {

// Writes `text` to standard error. Whether that works changes nothing:
// there is nowhere left to say that it did not.
void writeError(std::string_view text) { (void)writeAll(STDERR_FILENO, text); }

// Ends a run whose output could not be written: a full disk or a closed
// standard output must not pass for success. Gives the exit status.
int outputFailed(const Failure& failure) {
  writeError("Error writing standard output: " + failure.text + "\n");
  return 1;
}

// The exit status after writing `text` to standard output.
int writeOutput(std::string_view text) {
  const Result<void> written = writeAll(STDOUT_FILENO, text);
  return written ? 0 : outputFailed(written.failure());
}

}  // namespace

int runTool(std::span<const std::string_view> argv) {
  const std::string_view invocation = argv.empty() ? std::string_view("stalewood") : argv[0];
  const std::span<const std::string_view> args = argv.empty() ? argv : argv.subspan(1);

  const ParseResult parsed = parseOptions(args);
  switch (parsed.outcome) {
    case ParseOutcome::Help:
      writeError(usageText(invocation));
      return 0;
    case ParseOutcome::Error:
      writeError(parsed.message + "\n" + usageText(invocation));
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
    // The directory as an author's name is shown in the report: a name the
    // shell completed may hold a control character, which must not reach
    // the terminal.
    std::string line = "Error: not a git repository (or path not found): ";
    showText(dir, &line);
    writeError(line + "\n");
    return 1;
  }

  const Result<BranchListing> listing = listBranches(dir, options.includeRemote);
  if (!listing) {
    writeError("Error running git for-each-ref: " + listing.failureText() + "\n");
    return 1;
  }
  if (listing->records.empty()) {
    return writeOutput("No branches found.\n");
  }

  const std::string current = currentBranch(dir);
  const Result<void> printed =
      printReport(listing->records, current, ReportSettings{options.staleDays, options.includeRemote});
  return printed ? 0 : outputFailed(printed.failure());
}

}  // namespace stalewood
