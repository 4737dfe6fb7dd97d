#include <gtest/gtest.h>

#include "main/usage.h"

namespace stalewood {
namespace {

TEST(Usage, ListsTheOptionsInNameOrder) {
  EXPECT_EQ(usageText("/usr/bin/stalewood"),
            "Usage of /usr/bin/stalewood:\n"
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
            "    \tShow version\n");
  EXPECT_EQ(usageText("").substr(0, 11), "Usage of :\n");
}

}  // namespace
}  // namespace stalewood
