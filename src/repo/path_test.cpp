/*
 * Checks the lexical cleaning against a table, then the search for git and the current directory
 * against real files. The fixture gives each of its tests a fresh scratch directory and makes it
 * the working directory, so relative elements and "." resolve there. Working directory and PWD
 * belong to the whole process, so these tests must not run side by side as threads of one.
 * Expected paths come in two forms: root_, as the directory was named, and the text from getcwd,
 * which holds no symbolic links.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "repo/path.h"

namespace stalewood {
namespace {

// Rooted and relative rows differ in what a surplus ".." does: "/.." drops it, while "../a/../.."
// pops "a" and keeps the other two. "..." is an ordinary name.
TEST(CleanPath, RemovesDotsAndDoubledSlashes) {
  const struct {
    std::string path;
    std::string clean;
  } cases[] = {
      {"", "."},
      {".", "."},
      {"/", "/"},
      {"//", "/"},
      {"a/b", "a/b"},
      {"a//b/", "a/b"},
      {"./a/./b/.", "a/b"},
      {"a/../b", "b"},
      {"a/..", "."},
      {"..", ".."},
      {"../..", "../.."},
      {"../a/../..", "../.."},
      {"/..", "/"},
      {"/../a", "/a"},
      {"/a/b/../../..", "/"},
      {"./git", "git"},
      {"bin//git", "bin/git"},
      {"a/.../b", "a/.../b"},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanPath(c.path), c.clean) << c.path;
}

// A scratch directory with a few candidate "git" files.
class FindGitTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array, and
    // root_ is copied from it afterwards.
    char pattern[] = "/tmp/stalewood-path-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    ASSERT_EQ(getcwd(saved_, sizeof saved_), saved_);
    ASSERT_EQ(chdir(root_.c_str()), 0);
  }
  void TearDown() override {
    // Leaves the scratch directory before it is removed, so that the next test starts from a
    // working directory that exists.
    ASSERT_EQ(chdir(saved_), 0);
    ASSERT_EQ(std::system(("rm -rf '" + root_ + "'").c_str()), 0);
  }
  void makeFile(const std::string& path, mode_t mode) {
    ASSERT_EQ(std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str()), 0);
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, mode);
    ASSERT_GE(fd, 0);
    close(fd);
    // open cuts the mode by the umask; chmod sets the exact bits that the lookup is tested on.
    chmod(path.c_str(), mode);
  }

  std::string root_;
  char saved_[4096];
};

TEST_F(FindGitTest, TakesTheFirstExecutableCandidate) {
  makeFile(root_ + "/plain/git", 0644);
  makeFile(root_ + "/exec/git", 0755);
  makeFile(root_ + "/later/git", 0755);
  // A directory normally has execute bits too, so it takes the lookup's own directory check to
  // turn this one down.
  ASSERT_EQ(std::system(("mkdir -p '" + root_ + "/dir/git'").c_str()), 0);
  // The empty element finds no git in the current directory and the search goes on.
  const std::string path =
      root_ + "/missing::" + root_ + "/dir:" + root_ + "/plain:" + root_ + "/exec/:" + root_ + "/later";
  const Result<std::string> found = findGit(path.c_str());
  ASSERT_TRUE(found) << found.failureText();
  // The slash that ends "/exec/" leaves no double slash here, as the candidate is cleaned before
  // it is returned.
  EXPECT_EQ(*found, root_ + "/exec/git");
}

TEST_F(FindGitTest, RefusesARelativeHitAndStopsThere) {
  makeFile(root_ + "/git", 0755);
  makeFile(root_ + "/abs/git", 0755);
  // An empty element, at the start, in the middle or at the end, means ".".
  const std::string none = root_ + "/none";
  // Each list reaches a relative git first; where an executable one under an absolute element
  // follows, the refusal must still win.
  for (const std::string& path : std::vector<std::string>{":" + root_ + "/abs", none + "::" + root_ + "/abs",
                                                          none + ":", none + ":/x:", ".:" + root_ + "/abs", "./:/x"}) {
    const Result<std::string> found = findGit(path.c_str());
    ASSERT_FALSE(found) << path;
    EXPECT_EQ(found.failureText(), "exec: \"git\": cannot run executable found relative to current directory");
  }
  // A relative element is resolved against the current directory.
  makeFile(root_ + "/sub/git", 0755);
  EXPECT_EQ(findGit("sub").failureText(), "exec: \"git\": cannot run executable found relative to current directory");
}

TEST_F(FindGitTest, NotFound) {
  makeFile(root_ + "/plain/git", 0644);
  const std::string notFound = "exec: \"git\": executable file not found in $PATH";
  // The cast gives the braced list a single element type, which a bare nullptr beside string
  // literals would not. Empty elements look in the scratch directory, which has no git at its top.
  for (const char* path : {static_cast<const char*>(nullptr), "", ":", "/nonexistent", "::/nonexistent:"}) {
    const Result<std::string> found = findGit(path);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.failureText(), notFound);
  }
  const std::string plain = root_ + "/plain";
  EXPECT_EQ(findGit(plain.c_str()).failureText(), notFound);
}

TEST_F(FindGitTest, AbsolutePathJoinsRelativeDirectoriesToTheCurrentOne) {
  EXPECT_EQ(*absolutePath("/a/./b//../c"), "/a/c");
  setenv("PWD", root_.c_str(), 1);
  EXPECT_EQ(*absolutePath("."), root_);
  // Neither x nor y has to exist, since ".." is resolved in the text alone.
  EXPECT_EQ(*absolutePath("x/../y/"), root_ + "/y");
  // A PWD that names another directory is not believed.
  setenv("PWD", "/", 1);
  // With PWD refused, the expected text is the system's, which differs from root_ where /tmp is a
  // symbolic link.
  char real[4096];
  ASSERT_EQ(getcwd(real, sizeof real), real);
  EXPECT_EQ(*absolutePath("sub"), std::string(real) + "/sub");
  setenv("PWD", "relative", 1);
  EXPECT_EQ(*absolutePath("."), real);
}

TEST_F(FindGitTest, CurrentDirectoryIsPwdOnlyWhenItIsAbsoluteAndNamesDot) {
  // The tool runs in root_; root_/link leads there too, and root_/sub is
  // another directory.
  ASSERT_EQ(symlink(root_.c_str(), (root_ + "/link").c_str()), 0);
  ASSERT_EQ(mkdir((root_ + "/sub").c_str(), 0755), 0);
  char real[4096];
  ASSERT_EQ(getcwd(real, sizeof real), real);
  // The last component of root_, so that "../" + base leads back to "." and is refused for being
  // relative, not for naming another directory.
  const std::string base = root_.substr(root_.rfind('/') + 1);
  const struct {
    std::optional<std::string> pwd;  // none: unset
    std::string current;
  } cases[] = {
      {root_ + "/link", root_ + "/link"},
      {root_ + "/link/.", root_ + "/link/."},
      {root_ + "/sub", real},
      {"/", real},
      {root_ + "/missing", real},
      // A relative PWD is never taken, not even one that names "." itself.
      {".", real},
      {"./", real},
      {"link", real},
      {"../" + base, real},
      {"relative", real},
      {"", real},
      {std::nullopt, real},
  };
  const char* const saved = std::getenv("PWD");
  // Copied before the loop, because setenv and unsetenv may invalidate the pointer that getenv
  // gave.
  const std::optional<std::string> savedPwd = saved == nullptr ? std::nullopt : std::optional<std::string>(saved);
  // Keeps an unset PWD apart from an empty one; both are cases in the table, and the final restore
  // needs the difference too.
  const auto setPwd = [](const std::optional<std::string>& pwd) {
    if (pwd) {
      setenv("PWD", pwd->c_str(), 1);
    } else {
      unsetenv("PWD");
    }
  };
  for (const auto& c : cases) {
    setPwd(c.pwd);
    const Result<std::string> current = currentDirectory();
    ASSERT_TRUE(current) << current.failureText();
    EXPECT_EQ(*current, c.current) << c.pwd.value_or("(unset)");
  }
  setPwd(savedPwd);
}

}  // namespace
}  // namespace stalewood
