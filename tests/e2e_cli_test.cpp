// The command line end to end: messages, usage, version screen and exit
// statuses, and that nothing of a run happens before the parse is done.
#include "e2e_harness.h"
#include "support/usage.h"

namespace e2e {
namespace {

const std::string kVersionScreen =
    "==> Quorvex Labs / stalewood v" STALEWOOD_PROJECT_VERSION
    " <==\n"
    "\n"
    "  Description:  Branch age report. Shows last commit date, author, and days stale for every branch.\n"
    "  Repo:         https://github.com/quorvexlabs/stalewood\n"
    "  License:      MIT\n"
    "  Copyright:    (c) 2026 Quorvex Labs\n"
    "\n"
    "  Part of Quorvex Labs \xE2\x80\x94 https://quorvexlabs.dev\n";

using CommandLine = Sandbox;

TEST_F(CommandLine, HelpWritesTheUsageAloneWithStatusZero) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"-h"}, {"--help"}, {"-help=x"}, {"-V", "-h"}}) {
    Launch launch;
    launch.args = args;
    launch.env = env();
    launch.cwd = work;
    launch.argv0 = "./bin/stale wood";
    const Outcome outcome = run(launch);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Usage of ./bin/stale wood:\n" + std::string(stalewood::kUsageBody));
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(CommandLine, BadCommandLinesEndWithMessageUsageAndStatusTwo) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-x", "-h"}, "flag provided but not defined: -x"},
      {{"--stal", "5"}, "flag provided but not defined: -stal"},  // no option is found by a part of its name
      {{"--stale=x"}, "invalid value \"x\" for flag -stale: parse error"},
      {{"-stale", "1\n0"}, "invalid value \"1\\n0\" for flag -stale: parse error"},
      {{"---a"}, "bad flag syntax: ---a"},
      {{"-path"}, "flag needs an argument: -path"},
      {{"-all=yes"}, "invalid boolean value \"yes\" for -all: parse error"},
      {{"-V", "-stale=abc"}, "invalid value \"abc\" for flag -stale: parse error"},
      {{"-s", "-9223372036854775809"}, "invalid value \"-9223372036854775809\" for flag -s: value out of range"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = runTool(c.args);
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.message + "\nUsage of stalewood:\n" + std::string(stalewood::kUsageBody));
  }
  EXPECT_TRUE(calls().empty()) << "no git command may run for a bad command line";
}

TEST_F(CommandLine, VersionScreenRunsNoGit) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"-V"}, {"--version"}, {"-version", "-path", "/does/not/exist"}, {"-V=false", "-version", "extra", "-x"}}) {
    const Outcome outcome = runTool(args);
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.out, kVersionScreen);
    EXPECT_EQ(outcome.err, "");
  }
  EXPECT_TRUE(calls().empty());

  // -V=false turns it off again: the run goes on to git.
  const Outcome off = runTool({"-version", "-V=false"});
  EXPECT_EQ(off.out, "No branches found.\n");
  EXPECT_EQ(calls().size(), 2u);
}

TEST_F(CommandLine, ArgumentsAfterTheParseEndAreIgnored) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"extra", "-x"}, {"--", "-x"}, {"-", "-x"}, {"", "-x"}, {"-a", "false", "-x"}}) {
    const Outcome outcome = runTool(args);
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "No branches found.\n");
  }
}

}  // namespace
}  // namespace e2e
