#include "main/usage.h"

#include "version.h"

namespace stalewood {

namespace {

// One entry per option, ordered by name byte for byte. A one-letter
// boolean option keeps its help on the same line after a tab; every other
// entry continues on a second line indented by four spaces and a tab.
constexpr std::string_view kOptionLines =
    "  -V\tShow version (shorthand)\n"
    "  -a\tInclude remote branches (shorthand)\n"
    "  -all\n"
    "    \tInclude remote branches\n"
    "  -path string\n"
    "    \tPath to git repository\n"
    "  -s int\n"
    "    \tOnly show branches older than N days (shorthand)\n"
    "  -stale int\n"
    "    \tOnly show branches older than N days\n"
    "  -version\n"
    "    \tShow version\n";

}  // namespace

std::string usageText(std::string_view invocationName) {
  std::string text = "Usage of ";
  text += invocationName;
  text += ":\n";
  text += kOptionLines;
  return text;
}

std::string versionScreen() {
  std::string text = "==> Quorvex Labs / stalewood ";
  text += versionText;
  text +=
      " <==\n\n"
      "  Description:  Branch age report. Shows last commit date, author, and days stale for every "
      "branch.\n"
      "  Repo:         https://github.com/quorvexlabs/stalewood\n"
      "  License:      MIT\n"
      "  Copyright:    (c) 2026 Quorvex Labs\n"
      "\n"
      "  Part of Quorvex Labs \xE2\x80\x94 https://quorvexlabs.dev\n";
  return text;
}

}  // namespace stalewood
