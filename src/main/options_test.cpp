#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/options.h"

namespace stalewood {
namespace {

ParseResult parse(const std::vector<std::string_view>& args) { return parseOptions(args); }

TEST(ParseOptions, FillsFieldsAndLastOccurrenceWins) {
  const struct {
    std::vector<std::string_view> args;
    bool showVersion;
    std::string repoPath;
    bool includeRemote;
    std::int64_t staleDays;
  } cases[] = {
      {{}, false, "", false, 0},
      {{"-V"}, true, "", false, 0},
      {{"--version"}, true, "", false, 0},
      {{"-version", "-V=false"}, false, "", false, 0},
      {{"-V=false", "-version"}, true, "", false, 0},
      {{"-all=0"}, false, "", false, 0},
      {{"-all=F"}, false, "", false, 0},
      {{"-a=T", "--all=1"}, false, "", true, 0},
      // Every boolean word, for each value.
      {{"-a=t", "-V=true"}, true, "", true, 0},
      {{"-a=TRUE", "-V=True"}, true, "", true, 0},
      {{"-a", "-V", "-a=f", "-V=FALSE"}, false, "", false, 0},
      {{"-a", "-V", "-a=False", "-V=false"}, false, "", false, 0},
      {{"-s", "10", "-stale", "3"}, false, "", false, 3},
      {{"--stale=5"}, false, "", false, 5},
      {{"-stale", "-5"}, false, "", false, -5},
      {{"-stale=-5"}, false, "", false, -5},
      {{"-path", "-a"}, false, "-a", false, 0},
      {{"-path="}, false, "", false, 0},
      {{"-path", ""}, false, "", false, 0},
      {{"-path=a=b"}, false, "a=b", false, 0},
      {{"--path", "/tmp/x y"}, false, "/tmp/x y", false, 0},
      // The parse ends at the first non-option, at "-" or "", or after "--".
      {{"-a", "false"}, false, "", true, 0},
      {{"extra", "-a"}, false, "", false, 0},
      {{"--", "-a"}, false, "", false, 0},
      {{"-", "-a"}, false, "", false, 0},
      {{"", "-a"}, false, "", false, 0},
      {{"-a", "--", "-x"}, false, "", true, 0},
  };
  for (const auto& c : cases) {
    const ParseResult result = parse(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    ASSERT_EQ(result.outcome, ParseOutcome::Run) << result.message;
    EXPECT_EQ(result.options.showVersion, c.showVersion);
    EXPECT_EQ(result.options.repoPath, c.repoPath);
    EXPECT_EQ(result.options.includeRemote, c.includeRemote);
    EXPECT_EQ(result.options.staleDays, c.staleDays);
  }
}

TEST(ParseOptions, HelpRequestEndsTheParse) {
  const std::vector<std::vector<std::string_view>> cases = {
      {"-h"}, {"-help"}, {"--h"}, {"--help"}, {"-help=x"}, {"-V", "-h"}, {"-h", "-x"}, {"-h", "-stale=bad"},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(parse(args).outcome, ParseOutcome::Help) << testing::PrintToString(args);
  }
}

TEST(ParseOptions, ErrorsNameTheOptionAfterOneDash) {
  const struct {
    std::vector<std::string_view> args;
    std::string message;
  } cases[] = {
      {{"-x", "-h"}, "flag provided but not defined: -x"},
      {{"-v"}, "flag provided but not defined: -v"},
      {{"--A"}, "flag provided but not defined: -A"},
      {{"-S=3"}, "flag provided but not defined: -S"},
      {{"-a", "-5"}, "flag provided but not defined: -5"},
      // A name is found whole and case for case, never by a part of it.
      {{"-aa"}, "flag provided but not defined: -aa"},
      {{"--aa"}, "flag provided but not defined: -aa"},
      {{"-allx"}, "flag provided but not defined: -allx"},
      {{"--allx"}, "flag provided but not defined: -allx"},
      {{"-hh"}, "flag provided but not defined: -hh"},
      {{"--hh"}, "flag provided but not defined: -hh"},
      {{"-stal", "5"}, "flag provided but not defined: -stal"},
      {{"--stal", "5"}, "flag provided but not defined: -stal"},
      {{"-Version"}, "flag provided but not defined: -Version"},
      {{"--Version"}, "flag provided but not defined: -Version"},
      {{"---a"}, "bad flag syntax: ---a"},
      {{"-=a"}, "bad flag syntax: -=a"},
      {{"--=a"}, "bad flag syntax: --=a"},
      {{"-="}, "bad flag syntax: -="},
      {{"-path"}, "flag needs an argument: -path"},
      {{"-a", "--stale"}, "flag needs an argument: -stale"},
      {{"-s"}, "flag needs an argument: -s"},
      {{"--stale=x"}, R"(invalid value "x" for flag -stale: parse error)"},
      {{"-stale="}, R"(invalid value "" for flag -stale: parse error)"},
      {{"-s", "9223372036854775808"}, R"(invalid value "9223372036854775808" for flag -s: value out of range)"},
      // Past 2^64 - 1 the value would wrap round to a small one.
      {{"-s", "18446744073709551620"}, R"(invalid value "18446744073709551620" for flag -s: value out of range)"},
      {{"-s", "0x10000000000000000"}, R"(invalid value "0x10000000000000000" for flag -s: value out of range)"},
      {{"--stale=0o2000000000000000000000"},
       R"(invalid value "0o2000000000000000000000" for flag -stale: value out of range)"},
      {{"-s", "1\t0"}, R"(invalid value "1\t0" for flag -s: parse error)"},
      {{"-all=maybe"}, R"(invalid boolean value "maybe" for -all: parse error)"},
      {{"-all=yes"}, R"(invalid boolean value "yes" for -all: parse error)"},
      {{"-a=tRUE"}, R"(invalid boolean value "tRUE" for -a: parse error)"},
      {{"-a=fALSE"}, R"(invalid boolean value "fALSE" for -a: parse error)"},
      {{"-version=2"}, R"(invalid boolean value "2" for -version: parse error)"},
      {{"-V=true "}, R"(invalid boolean value "true " for -V: parse error)"},
      {{"-all="}, R"(invalid boolean value "" for -all: parse error)"},
      {{"-V=\xFF"}, R"(invalid boolean value "\xff" for -V: parse error)"},
      {{"-V", "-stale=abc"}, R"(invalid value "abc" for flag -stale: parse error)"},
  };
  for (const auto& c : cases) {
    const ParseResult result = parse(c.args);
    EXPECT_EQ(result.outcome, ParseOutcome::Error) << testing::PrintToString(c.args);
    EXPECT_EQ(result.message, c.message);
  }
}

}  // namespace
}  // namespace stalewood
