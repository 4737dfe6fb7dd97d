#include "main/version_screen.h"

#include "version.h"

namespace stalewood {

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
