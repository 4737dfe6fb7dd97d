#include <gtest/gtest.h>

#include "main/version_screen.h"

namespace stalewood {
namespace {

TEST(VersionScreen, ValuesStartAtColumn17) {
  const std::string screen = versionScreen();
  EXPECT_EQ(screen.substr(0, screen.find('\n')), "==> Quorvex Labs / stalewood v" STALEWOOD_PROJECT_VERSION " <==");
  std::size_t pos = screen.find("\n\n") + 2;
  for (int line = 0; line < 4; ++line) {
    const std::size_t end = screen.find('\n', pos);
    const std::string text = screen.substr(pos, end - pos);
    EXPECT_EQ(text.substr(0, 2), "  ");
    EXPECT_EQ(text[15], ' ') << text;
    EXPECT_NE(text[16], ' ') << text;
    pos = end + 1;
  }
  EXPECT_EQ(screen.substr(pos), "\n  Part of Quorvex Labs \xE2\x80\x94 https://quorvexlabs.dev\n");
}

}  // namespace
}  // namespace stalewood
