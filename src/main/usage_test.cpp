#include <gtest/gtest.h>

#include <string>

#include "main/usage.h"
#include "support/usage.h"

namespace stalewood {
namespace {

TEST(Usage, ListsTheOptionsInNameOrder) {
  EXPECT_EQ(usageText("/usr/bin/stalewood"), "Usage of /usr/bin/stalewood:\n" + std::string(kUsageBody));
  EXPECT_EQ(usageText("").substr(0, 11), "Usage of :\n");
}

}  // namespace
}  // namespace stalewood
