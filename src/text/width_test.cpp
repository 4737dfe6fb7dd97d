#include <gtest/gtest.h>

#include "text/width.h"

namespace stalewood {
namespace {

TEST(Width, AsciiTakesOneColumnEach) { EXPECT_EQ(displayWidth("main"), 4u); }

}  // namespace
}  // namespace stalewood
