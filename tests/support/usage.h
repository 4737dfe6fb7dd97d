#pragma once

#include <string_view>

namespace stalewood {

// The usage text after its first line, "Usage of NAME:\n": each option in
// name order, a one-letter switch with its help on the same line, every
// other option with its help on a line of its own. Written out once, for
// the usage text's own test and for the end-to-end tests of the command
// line.
inline constexpr std::string_view kUsageBody =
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

}  // namespace stalewood
