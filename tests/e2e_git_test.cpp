// What each git child receives and what its answers and failures become,
// checked against the fake git.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "e2e_harness.h"

namespace e2e {
namespace {

const std::string kFormat =
    "--format=%(refname:short)|%(committerdate:relative)|%(committerdate:iso8601)|%(authorname)";

using GitChild = Sandbox;

TEST_F(GitChild, RunsTheThreeCommandsInTheTargetDirectory) {
  // The git found on PATH is a program that records its argument zero.
  writeFile(bin + "/git", readFile(ARGV0_GIT_PROGRAM), 0755);
  answer("list", "out", "main|2 days ago|bad date|Ann\nfeature|3 days ago|bad|Bob\n");
  answer("head", "out", "  main\n");
  // Each command can read its standard input and write to its standard
  // output and error, or it fails.
  answer("check", "sh", "cat >/dev/null && printf '.git\\n' && printf 'warning: x\\n' >&2 || exit 7\n");
  for (const char* kind : {"list", "head"}) {
    answer(kind, "sh", "cat >/dev/null && printf 'warning: x\\n' >&2 || exit 7\n");
  }
  const std::string target = work + "/sub dir";
  ASSERT_EQ(mkdir(target.c_str(), 0755), 0);
  const Outcome outcome = runTool({"-path", "sub dir/../sub dir/."});
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
  EXPECT_EQ(outcome.out,
            "Branch     Last Commit   Author   Days Stale\n"
            "------     -----------   ------   ----------\n"
            "*main      2 days ago    Ann      -\n"
            " feature   3 days ago    Bob      -\n"
            "\n* = current branch\n");

  const std::vector<Call> seen = calls();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].args, (std::vector<std::string>{"rev-parse", "--git-dir"}));
  EXPECT_EQ(seen[1].args, (std::vector<std::string>{"for-each-ref", kFormat, "refs/heads/"}));
  EXPECT_EQ(seen[2].args, (std::vector<std::string>{"rev-parse", "--abbrev-ref", "HEAD"}));
  for (const Call& call : seen) {
    // Argument zero is the command's name, not the path git was found at.
    EXPECT_EQ(call.argv0, "git");
    EXPECT_EQ(call.cwd, target);
    // PWD is the cleaned absolute target, added last.
    EXPECT_EQ(call.env.back(), "PWD=" + target);
    // Git stays in the tool's process group and session, where a terminal's
    // signals reach the tool, and, as the tool was started, blocks none of
    // them and ignores none of the standard ones (glibc's posix_spawn
    // leaves its own two, 32 and 33, ignored). Under qemu-user the child
    // starts with the emulator's signal state instead.
    EXPECT_EQ(call.processGroup, getpgrp());
    EXPECT_EQ(call.session, getsid(0));
    if (!emulated()) {
      EXPECT_EQ(call.blockedSignals, 0u);
      EXPECT_EQ(call.ignoredSignals & 0x7FFFFFFFu, 0u);
    }
  }
  // Descriptors: /dev/null in, then /dev/null or pipes out; nothing else.
  ASSERT_EQ(seen[0].fds.size(), 3u);
  EXPECT_EQ(seen[0].fds[0], "0 /dev/null");
  EXPECT_EQ(seen[0].fds[1], "1 /dev/null");
  EXPECT_EQ(seen[0].fds[2], "2 /dev/null");
  for (const Call* call : {&seen[1], &seen[2]}) {
    ASSERT_EQ(call->fds.size(), 3u);
    EXPECT_EQ(call->fds[0], "0 /dev/null");
    EXPECT_EQ(call->fds[1].substr(0, 8), "1 pipe:[");
    EXPECT_EQ(call->fds[2].substr(0, 8), "2 pipe:[");
    EXPECT_NE(call->fds[1], call->fds[2]);
  }
}

// Whoever starts the tool may leave signals ignored or blocked, and both
// survive exec: an ignored SIGCHLD would have the kernel reap git before
// the tool waits for it. Git starts with every signal at its default and
// none blocked, but for an ignored SIGINT, SIGHUP or SIGQUIT, which nohup
// and a shell's background job set for every program they start, and the
// C library's own two (32 and 33), which its posix_spawn leaves ignored.
TEST_F(GitChild, StartsGitWithDefaultSignalsWhateverTheToolStartedWith) {
  if (emulated()) GTEST_SKIP() << "under qemu-user git starts with the emulator's signal state";
  writeFile(bin + "/git", readFile(ARGV0_GIT_PROGRAM), 0755);
  answer("list", "out", "main|r|d|a\n");
  answer("head", "out", "main\n");
  const auto option = [](const char* what, int signal) { return std::string(what) + std::to_string(signal); };
  const auto bit = [](int signal) { return std::uint64_t{1} << (signal - 1); };
  std::vector<std::string> everything = {"--block=all"};
  for (int signal : {SIGINT, SIGHUP, SIGQUIT, SIGTERM, SIGPIPE, SIGCHLD, SIGUSR1, SIGALRM, SIGTSTP, SIGTTOU}) {
    everything.push_back(option("--ignore=", signal));
  }
  const std::uint64_t internal = bit(32) | bit(33);
  const std::vector<std::pair<std::vector<std::string>, std::uint64_t>> cases = {
      {{option("--ignore=", SIGCHLD)}, 0},
      {{option("--block=", SIGCHLD)}, 0},
      {{option("--ignore=", SIGINT), option("--ignore=", SIGHUP)}, bit(SIGINT) | bit(SIGHUP)},
      {{option("--ignore=", SIGQUIT)}, bit(SIGQUIT)},
      {everything, bit(SIGINT) | bit(SIGHUP) | bit(SIGQUIT)},
  };
  for (const auto& [options, ignoredByGit] : cases) {
    shell("rm -rf '" + control + "/calls' '" + control + "/count'");
    const Outcome outcome = run({.env = env(), .cwd = work, .starterOptions = options});
    EXPECT_EQ(outcome.exitStatus, 0) << testing::PrintToString(options) << outcome.err;
    EXPECT_NE(outcome.out.find("*main"), std::string::npos) << testing::PrintToString(options);
    const std::vector<Call> seen = calls();
    ASSERT_EQ(seen.size(), 3u) << testing::PrintToString(options);
    for (const Call& call : seen) {
      EXPECT_EQ(call.blockedSignals, 0u) << testing::PrintToString(options);
      EXPECT_EQ(call.ignoredSignals, ignoredByGit | internal) << testing::PrintToString(options);
    }
  }
  // A shell without job control starts a background job with SIGINT and
  // SIGQUIT ignored, and so Git; in the foreground, with neither.
  for (const auto& [command, ignoredByGit] : std::vector<std::pair<std::string, std::uint64_t>>{
           {toolCommand() + " & wait", bit(SIGINT) | bit(SIGQUIT)}, {toolCommand(), 0}}) {
    shell("rm -rf '" + control + "/calls' '" + control + "/count'");
    const Outcome outcome = run({.args = {"-c", command}, .env = env(), .cwd = work, .argv0 = "sh", .tool = "/bin/sh"});
    EXPECT_NE(outcome.out.find("*main"), std::string::npos) << command << outcome.err;
    const std::vector<Call> seen = calls();
    ASSERT_EQ(seen.size(), 3u) << command;
    for (const Call& call : seen) EXPECT_EQ(call.ignoredSignals & ~internal, ignoredByGit) << command;
  }
}

// Ctrl-C at a terminal sends SIGINT to the foreground job's process group:
// the tool, started as a job of its own, and git with it.
TEST_F(GitChild, InterruptOfTheToolsGroupReachesGit) {
  const std::string waiting = control + "/waiting";
  const std::string interrupted = control + "/interrupted";
  answer("list", "sh",
         "trap 'kill $! 2>/dev/null; : > \"$FAKE_GIT_DIR/interrupted\"; exit 130' INT\n"
         ": > \"$FAKE_GIT_DIR/waiting\"\n"
         "sleep 30 & wait\n");
  Launch launch{.args = {}, .env = env(), .cwd = work, .ownProcessGroup = true};
  launch.whileRunning = [&](pid_t pid) {
    for (int i = 0; i < 3000 && access(waiting.c_str(), F_OK) != 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(-pid, SIGINT);
  };
  const Outcome outcome = run(launch);
  EXPECT_EQ(outcome.signal, SIGINT) << outcome.exitStatus << outcome.err;
  // Git may end a moment after the tool.
  for (int i = 0; i < 500 && access(interrupted.c_str(), F_OK) != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(access(interrupted.c_str(), F_OK), 0) << "git did not get the interrupt";
  ASSERT_FALSE(calls().empty());
  EXPECT_EQ(calls().back().processGroup, outcome.pid);
}

TEST_F(GitChild, AllRefsWithTheRemoteOptionAndTheClosingNote) {
  answer("list", "out", "main|r|bad|a\norigin/HEAD|r|bad|a\norigin/main|r|bad|a\n");
  answer("head", "out", "main");
  const Outcome outcome = runTool({"--all"});
  EXPECT_EQ(outcome.out,
            "Branch         Last Commit   Author   Days Stale\n"
            "------         -----------   ------   ----------\n"
            "*main          r             a        -\n"
            " origin/main   r             a        -\n"
            "\n* = current branch\nShowing local and remote branches\n");
  EXPECT_EQ(calls()[1].args.back(), "refs/");
}

TEST_F(GitChild, EnvironmentIsInheritedWithPwdReplacedAndDuplicatesResolved) {
  if (emulated()) {
    GTEST_SKIP() << "qemu-user rebuilds the environment it hands the tool: entries without '=' dropped, "
                    "the last of duplicates kept, the order reversed";
  }
  Launch launch;
  launch.env = env();
  launch.env.insert(launch.env.begin(), {"PWD=/somewhere/else", "DUP=first", "NOEQUALS", ""});
  launch.env.emplace_back("DUP=last");
  launch.cwd = work;
  const Outcome outcome = run(launch);
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
  const std::vector<Call> seen = calls();
  ASSERT_FALSE(seen.empty());
  std::vector<std::string> expected = {"NOEQUALS"};
  for (const std::string& entry : env()) expected.push_back(entry);
  expected.emplace_back("DUP=last");
  expected.push_back("PWD=" + work);
  EXPECT_EQ(seen[0].env, expected);
}

TEST_F(GitChild, PwdIsTrustedOnlyWhenItNamesTheCurrentDirectory) {
  ASSERT_EQ(symlink(work.c_str(), (root + "/link").c_str()), 0);
  ASSERT_EQ(mkdir((work + "/x").c_str(), 0755), 0);
  Launch launch;
  launch.env = env();
  launch.env.push_back("PWD=" + root + "/link");
  launch.cwd = work;
  launch.args = {"-path", "x/.."};
  run(launch);
  ASSERT_FALSE(calls().empty());
  EXPECT_EQ(calls()[0].env.back(), "PWD=" + root + "/link");
  // An absolute target is only cleaned; no link is resolved.
  run({.args = {"-path", root + "//link/"}, .env = env(), .cwd = work});
  EXPECT_EQ(calls().back().env.back(), "PWD=" + root + "/link");
}

// The target is entered as the kernel resolves it: ".." after a symbolic
// link leads up from where the link points. PWD keeps the cleaned, lexical
// form all the same.
TEST_F(GitChild, TargetIsEnteredAsTheKernelResolvesIt) {
  // l is a/b, so l/../t is a/t to the kernel and t to a lexical reading.
  for (const std::string& dir : {work + "/a", work + "/a/b", work + "/a/t", work + "/t"}) {
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  }
  ASSERT_EQ(symlink("a/b", (work + "/l").c_str()), 0);
  answer("list", "out", "main|r|bad|a\n");
  const struct {
    std::string target;
    bool lexicalExists;  // the directory that a lexical reading names
  } cases[] = {{"l/../t", true}, {work + "/l/../t", true}, {"l/../t", false}, {"./l//../t/", false}};
  std::size_t seen = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    if (!c.lexicalExists) {
      ASSERT_EQ(rmdir((work + "/t").c_str()) == 0 || errno == ENOENT, true);
    }
    const Outcome outcome = runTool({"-path", c.target});
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    const std::vector<Call> all = calls();
    ASSERT_EQ(all.size(), seen + 3);
    for (std::size_t i = seen; i < all.size(); ++i) {
      EXPECT_EQ(all[i].cwd, work + "/a/t");
      EXPECT_EQ(all[i].env.back(), "PWD=" + work + "/t");
    }
    seen = all.size();
  }
}

TEST_F(GitChild, ListingFailuresShowTheirText) {
  const struct {
    std::string what;
    std::string content;
    std::string message;
  } cases[] = {
      {"status", "1", "exit status 1"},  // the lowest failing status is a failure too
      {"status", "3", "exit status 3"},
      {"status", "255", "exit status 255"},
      {"signal", "KILL", "signal: killed"},
      {"signal", "TERM", "signal: terminated"},
      {"signal", "USR1", "signal: user defined signal 1"},
  };
  for (const auto& c : cases) {
    std::remove((control + "/list.status").c_str());
    std::remove((control + "/list.signal").c_str());
    answer("list", "out", "main|r|d|a\n");
    answer("list", "err", "fatal: something git said\n");
    answer("list", c.what, c.content);
    const Outcome outcome = runTool({});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Error running git for-each-ref: " + c.message + "\n");
  }
}

// The target as typed, but for what an author's name shows as escapes
// (controls, bytes that are not UTF-8, invisible characters), so that a
// directory a shell completed cannot clear the screen or retitle the
// window.
TEST_F(GitChild, RepositoryCheckFailureShowsTheTargetOnly) {
  answer("check", "status", "128");
  answer("check", "err", "fatal: not a git repository\n");
  ASSERT_EQ(mkdir((work + "/some").c_str(), 0755), 0);
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "."},
      {{"-path="}, "."},
      {{"-path", ""}, "."},
      {{"-path", "some/./where"}, "some/./where"},
      {{"-path", "some/a\\b \"c\""}, "some/a\\b \"c\""},
      {{"-path", "some/Ann\xC2\xA0Lee \xE6\x97\xA5\xE6\x9C\xAC"}, "some/Ann\xC2\xA0Lee \xE6\x97\xA5\xE6\x9C\xAC"},
      {{"-path", "some/\x1B[2J"}, "some/\\x1b[2J"},
      {{"-path", "some/\x1B]0;owned\x07x"}, "some/\\x1b]0;owned\\ax"},
      {{"-path", "some/ma\xE2\x80\x8Bin\xFF"}, "some/ma\\u200bin\\xff"},
      {{"-path", "some/fix-\xE2\x80\xAEtxt.exe"}, "some/fix-\\u202etxt.exe"},
  };
  for (const auto& [args, shown] : cases) {
    if (args.size() == 2 && !args[1].empty()) {
      ASSERT_EQ(mkdir((work + "/" + args[1]).c_str(), 0755), 0) << args[1];
    }
    const Outcome outcome = runTool(args);
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Error: not a git repository (or path not found): " + shown + "\n");
  }
  EXPECT_EQ(calls().size(), cases.size()) << "only the check ran";
}

TEST_F(GitChild, NoRecordsMeansNoCurrentBranchQuery) {
  for (const std::string& listing : std::vector<std::string>{"", " \n\t\n", "a|b\n\nonly|two\norigin/HEAD|r|d|a\n"}) {
    answer("list", "out", listing);
    std::remove((control + "/count").c_str());
    shell("rm -rf '" + control + "/calls'");
    const Outcome outcome = runTool({});
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_EQ(outcome.out, "No branches found.\n");
    EXPECT_EQ(calls().size(), 2u);
  }
}

TEST_F(GitChild, CurrentBranchFailureIsIgnoredButItsOutputUsed) {
  answer("list", "out", "main|r|bad|a\n");
  answer("head", "out", "\tmain \n");
  answer("head", "status", "1");
  EXPECT_NE(runTool({}).out.find("*main"), std::string::npos);
  answer("head", "signal", "KILL");
  const Outcome outcome = runTool({});
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_NE(outcome.out.find("*main"), std::string::npos);
}

// The clock's fraction of a second counts: at a whole second and a half,
// a commit dated exactly 24 hours earlier is a day old, one a nanosecond
// later is not (tests/fixed_clock.cpp holds the clock).
TEST_F(GitChild, TheClocksFractionOfASecondCounts) {
  answer("list", "out",
         "day|r|2024-03-10 07:00:00.5 +0000|a\n"
         "less|r|2024-03-10 07:00:00.500000001 +0000|a\n");
  std::vector<std::string> env = this->env();
  env.push_back("LD_PRELOAD=" FIXED_CLOCK_LIBRARY);
  env.push_back("STALEWOOD_TEST_NOW=1710140400.5");  // 2024-03-11 07:00:00.5 UTC
  env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  const Outcome outcome = run({.env = env, .cwd = work});
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
  EXPECT_NE(outcome.out.find(" day     r             a        1\n"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find(" less    r             a        <1\n"), std::string::npos) << outcome.out;
}

TEST_F(GitChild, GitNotFoundOrRelativeOnPath) {
  const std::string notFound = "Error running git for-each-ref: exec: \"git\": executable file not found in $PATH\n";
  // The check fails quietly whenever git cannot be found.
  for (const std::string& path : std::vector<std::string>{"", "/nonexistent", ":/usr/local/nothing"}) {
    const Outcome outcome = run({.env = {"PATH=" + path}, .cwd = work});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err, "Error: not a git repository (or path not found): .\n");
  }
  EXPECT_EQ(run({.env = {}, .cwd = work}).exitStatus, 1);

  // A git in the current directory, reached by an empty element (first or
  // in the middle) or a "." element, is refused even though a usable one
  // comes later, and is never run.
  writeFile(work + "/git", readFile(FAKE_GIT_SCRIPT), 0755);
  for (const std::string& path : std::vector<std::string>{":" + bin, "/nonexistent::" + bin, ".:" + bin, "./:" + bin}) {
    const Outcome outcome = run({.env = {"PATH=" + path, "FAKE_GIT_DIR=" + control}, .cwd = work});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err, "Error: not a git repository (or path not found): .\n");
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(GitChild, GitThisUserMayNotRunIsPassedOver) {
  // Root may run a file with any execute bit, so the tool runs as nobody,
  // for whom a git of root's with mode 0744 is not a program: the next git
  // on PATH is the one run.
  const std::string denied = root + "/denied";
  ASSERT_EQ(mkdir(denied.c_str(), 0755), 0);
  writeFile(denied + "/git", readFile(FAKE_GIT_SCRIPT), 0744);
  ASSERT_EQ(chmod(root.c_str(), 0755), 0);
  ASSERT_EQ(chmod(control.c_str(), 0777), 0);
  const Outcome outcome = run({.env = {"PATH=" + denied + ":" + bin, "FAKE_GIT_DIR=" + control, "HOME=" + root},
                               .cwd = work,
                               .starterOptions = {"--user=nobody"}});
  if (outcome.exitStatus == 77) GTEST_SKIP() << outcome.err;
  EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "No branches found.\n");
  EXPECT_EQ(calls().size(), 2u);
}

TEST_F(GitChild, StartFailures) {
  // The target directory: missing, a file, or not enterable.
  writeFile(work + "/file", "x");
  const Outcome missing = runTool({"-path", "nowhere"});
  EXPECT_EQ(missing.err, "Error: not a git repository (or path not found): nowhere\n");
  EXPECT_EQ(runTool({"-path", "file"}).exitStatus, 1);
  EXPECT_TRUE(calls().empty());
}

TEST_F(GitChild, ListingErrorTextsForLookupAndStart) {
  // A git that works for the check, then disappears or breaks before the listing.
  answer("check", "sh",
         "cp \"$FAKE_GIT_DIR/next-git\" \"$(dirname \"$0\")/git.new\" 2>/dev/null && mv \"$(dirname \"$0\")/git.new\" "
         "\"$0\"\n");
  const struct {
    std::string nextGit;
    int mode;
    std::string error;
  } cases[] = {
      {"\x7f"
       "ELF not really",
       0755, "fork/exec " + bin + "/git: exec format error"},
      {"#!/nonexistent/interpreter\n", 0755, "fork/exec " + bin + "/git: no such file or directory"},
  };
  // qemu-user runs posix_spawn's clone as a plain fork, so a failed exec
  // reaches the tool as a child that exits with status 127.
  for (const auto& c : cases) {
    if (emulated()) break;
    writeFile(bin + "/git", readFile(FAKE_GIT_SCRIPT), 0755);
    writeFile(control + "/next-git", c.nextGit, c.mode);
    const Outcome outcome = runTool({});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err, "Error running git for-each-ref: " + c.error + "\n");
  }

  // Between the check and the listing, git leaves PATH (or only a relative
  // one is left there), the target directory or the tool's own vanishes, or
  // both: git is looked up first, so its failure is the one the listing
  // names, then the tool's directory, then the target.
  const std::string notFound = "exec: \"git\": executable file not found in $PATH";
  const std::string relative = "exec: \"git\": cannot run executable found relative to current directory";
  const std::string gone = "chmod 0644 \"$0\"\n";
  const std::string relativeLeft = "cp \"$0\" \"$PWD/../git\" && chmod 0644 \"$0\"\n";
  const std::string vanish = "rmdir \"$PWD\"\n";
  const struct {
    std::vector<std::string> args;
    std::string check;  // what the check does to the sandbox
    std::string error;
  } after[] = {
      {{}, gone, notFound},
      {{"-path", "brief"}, relativeLeft, relative},
      {{"-path", "brief"}, vanish, "chdir brief: no such file or directory"},
      {{"-path", "brief\x1B[2J"}, vanish, "chdir brief\\x1b[2J: no such file or directory"},
      // The target turns into a link to itself, or into a file on the
      // target's path: the check's reason is the one the listing gives.
      {{"-path", "brief"},
       "rmdir \"$PWD\" && ln -s \"$PWD\" \"$PWD\"\n",
       "chdir brief: too many levels of symbolic links"},
      {{"-path", "brief/."}, "rmdir \"$PWD\" && : > \"$PWD\"\n", "chdir brief/.: not a directory"},
      {{"-path", "brief"}, gone + vanish, notFound},
      {{"-path", "brief"}, relativeLeft + vanish, relative},
      {{}, vanish, "getwd: no such file or directory"},  // a relative target can no longer be made absolute
      {{}, gone + vanish, notFound},
  };
  for (const auto& c : after) {
    SCOPED_TRACE(c.check);
    writeFile(bin + "/git", readFile(FAKE_GIT_SCRIPT), 0755);
    std::remove((work + "/git").c_str());
    // The tool's directory holds the target only when there is one, so
    // that it can be removed.
    ASSERT_EQ(mkdir(work.c_str(), 0755) == 0 || errno == EEXIST, true);
    const std::string target = work + "/" + (c.args.empty() ? "brief" : c.args[1].substr(0, c.args[1].find('/')));
    unlink(target.c_str());  // a link or a file a row left; not a directory
    if (c.args.empty()) {
      ASSERT_EQ(rmdir(target.c_str()) == 0 || errno == ENOENT, true);
    } else {
      ASSERT_EQ(mkdir(target.c_str(), 0755) == 0 || errno == EEXIST, true);
    }
    answer("check", "sh", c.check);
    // The current directory is searched last, so only a relative git left
    // there is found.
    const Outcome outcome =
        run({.args = c.args, .env = {"PATH=" + bin + ":.", "FAKE_GIT_DIR=" + control, "HOME=" + root}, .cwd = work});
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err, "Error running git for-each-ref: " + c.error + "\n");
  }
}

}  // namespace
}  // namespace e2e
