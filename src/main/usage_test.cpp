#include <gtest/gtest.h>

#include <string>

#include "main/usage.h"
#include "main/usage_test_support.h"

namespace stalewood {
namespace {

TEST(Usage, ListsTheOptionsInNameOrder) {
  EXPECT_EQ(usageText("/usr/bin/stalewood"), "Usage of /usr/bin/stalewood:\n" + std::string(kUsageBody));
  EXPECT_EQ(usageText("").substr(0, 11), "Usage of :\n");
}

}  // namespace
}  // namespace stalewood
