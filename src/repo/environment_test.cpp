#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repo/environment.h"

namespace stalewood {
namespace {

TEST(ChildEnvironment, AppendsPwdAndKeepsTheLastEntryOfEachName) {
  const struct {
    std::vector<std::string_view> inherited;
    std::vector<std::string> child;
  } cases[] = {
      {{}, {"PWD=/repo"}},
      {{"HOME=/root", "PATH=/bin"}, {"HOME=/root", "PATH=/bin", "PWD=/repo"}},
      {{"PWD=/old", "A=1"}, {"A=1", "PWD=/repo"}},
      {{"A=1", "B=2", "A=3"}, {"B=2", "A=3", "PWD=/repo"}},
      {{"A=", "A"}, {"A=", "A", "PWD=/repo"}},
      {{"NOEQUALS", "", "NOEQUALS", "X=1"}, {"NOEQUALS", "NOEQUALS", "X=1", "PWD=/repo"}},
      {{"=C:=x", "=C:=y"}, {"=C:=y", "PWD=/repo"}},
      {{"=a", "=b", "=C:=x"}, {"=b", "=C:=x", "PWD=/repo"}},
      {{"A=1=2", "a=3"}, {"A=1=2", "a=3", "PWD=/repo"}},
      // A name ends at its first "=": later ones belong to the value.
      {{"PWD=/a=b", "A=3", "A=1=2", "B=x=y", "B=z"}, {"A=1=2", "B=z", "PWD=/repo"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(childEnvironment(c.inherited, "/repo"), c.child) << testing::PrintToString(c.inherited);
  }
}

}  // namespace
}  // namespace stalewood
