// The tool against real repositories made with the real git.
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <ctime>
#include <cwchar>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e_harness.h"

namespace e2e {
namespace {

class RealRepo : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/stalewood-repo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override { shell("rm -rf '" + root + "'"); }

  std::vector<std::string> env() const {
    return {"PATH=/usr/bin:/bin", "HOME=" + root, "GIT_CONFIG_NOSYSTEM=1", "LANG=C"};
  }
  // Runs a shell command in `dir` with a fixed identity and no user config:
  // exported, so that every command of a list has them, not the first only.
  void git(const std::string& dir, const std::string& command) {
    const std::string full = "cd '" + dir + "' && export HOME='" + root +
                             "' GIT_CONFIG_NOSYSTEM=1 GIT_AUTHOR_NAME='Zo\xC3\xAB Q' GIT_AUTHOR_EMAIL=z@q "
                             "GIT_COMMITTER_NAME=c GIT_COMMITTER_EMAIL=c@q && " +
                             command + " >/dev/null 2>&1 && echo ok";
    ASSERT_EQ(shell(full), "ok\n") << command;
  }
  // A commit on the current branch at `when` (seconds since the epoch), by
  // the given author or the usual one.
  void commitAt(const std::string& dir, std::int64_t when, const std::string& author = "Zo\xC3\xAB Q") {
    git(dir, "GIT_AUTHOR_NAME='" + author + "' GIT_COMMITTER_DATE='@" + std::to_string(when) +
                 " +0300' git commit -q --allow-empty -m c");
  }
  // The same, `days` days and 12 hours old.
  void commitAged(const std::string& dir, int days, const std::string& author = "Zo\xC3\xAB Q") {
    commitAt(dir, std::int64_t{std::time(nullptr)} - days * std::int64_t{86400} - 12 * 3600, author);
  }
  // root/repo, a new repository on the branch main.
  std::string newRepo() {
    git(root, "mkdir repo && git -C repo init -q -b main");
    return root + "/repo";
  }
  Outcome tool(const std::vector<std::string>& args, const std::string& cwd) {
    return run({.args = args, .env = env(), .cwd = cwd});
  }

  std::string root;
};

TEST_F(RealRepo, NotARepositoryAndEmptyRepository) {
  const Outcome outside = tool({}, root);
  EXPECT_EQ(outside.exitStatus, 1);
  EXPECT_EQ(outside.err, "Error: not a git repository (or path not found): .\n");
  const Outcome missing = tool({"-path", root + "/missing"}, "/");
  EXPECT_EQ(missing.err, "Error: not a git repository (or path not found): " + root + "/missing\n");

  ASSERT_EQ(mkdir((root + "/empty").c_str(), 0755), 0);
  git(root + "/empty", "git init -q");
  const Outcome empty = tool({"-path", "empty"}, root);
  EXPECT_EQ(empty.exitStatus, 0);
  EXPECT_EQ(empty.out, "No branches found.\n");
  EXPECT_EQ(empty.err, "");
}

TEST_F(RealRepo, ReportsEachBranchWithItsAge) {
  const std::string repo = newRepo();
  commitAged(repo, 120);
  git(repo, "git branch ancient");
  commitAged(repo, 45);
  git(repo, "git branch middle && git branch HEADless");
  commitAged(repo, 3);
  git(repo, "git checkout -q -b today");
  commitAged(repo, 0);
  git(repo, "git checkout -q main");

  // Relative wording is git's own; the other columns are known exactly.
  for (const auto& [args, cwd] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{}, repo}, {{"-path", "repo"}, root}, {{"--path=" + repo + "/."}, "/"}}) {
    const Outcome outcome = tool(args, cwd);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const std::string& out = outcome.out;
    const std::size_t ancient = out.find("\033[31m ancient\033[0m");
    const std::size_t main = out.find("*main ");
    const std::size_t middle = out.find("\033[33m middle\033[0m");
    const std::size_t today = out.find(" today ");
    ASSERT_NE(ancient, std::string::npos) << out;
    ASSERT_NE(main, std::string::npos) << out;
    ASSERT_NE(middle, std::string::npos) << out;
    ASSERT_NE(today, std::string::npos) << out;
    EXPECT_NE(out.find("\033[33m HEADless\033[0m"), std::string::npos) << "a name holding HEAD is a branch";
    EXPECT_LT(ancient, main);  // git's order: by ref name
    EXPECT_LT(main, middle);
    EXPECT_LT(middle, today);
    EXPECT_NE(out.find("Zo\xC3\xAB Q    \033[31m120\033[0m\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Zo\xC3\xAB Q    3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Zo\xC3\xAB Q    \033[33m45\033[0m\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Zo\xC3\xAB Q    <1\n"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("\n\n* = current branch\n"));
  }

  const Outcome filtered = tool({"-s", "44", "-a"}, repo);
  EXPECT_NE(filtered.out.find(" ancient"), std::string::npos);
  EXPECT_NE(filtered.out.find(" middle"), std::string::npos);
  EXPECT_EQ(filtered.out.find("main"), std::string::npos);
  EXPECT_TRUE(filtered.out.ends_with("* = current branch\nShowing local and remote branches\n"));
  // A branch exactly N days old is not older than N days.
  const Outcome boundary = tool({"-stale", "45"}, repo);
  EXPECT_NE(boundary.out.find(" ancient"), std::string::npos);
  EXPECT_EQ(boundary.out.find(" middle"), std::string::npos);

  // A detached HEAD marks nothing.
  git(repo, "git checkout -q --detach main");
  EXPECT_EQ(tool({}, repo).out.find('*'), tool({}, repo).out.find("* = current branch"));
}

// Past 19 January 2038, where a 32-bit time_t ends (armhf's, unless the
// build widens it): commits from that second on, read by a tool whose clock
// is fixed at 2100-01-01 12:00 UTC (tests/fixed_clock.cpp).
TEST_F(RealRepo, CountsDaysPast2038) {
  const std::string repo = newRepo();
  constexpr std::int64_t kNow = 4102444800 + 12 * 3600;
  commitAt(repo, std::int64_t{1} << 31);  // 2038-01-19 03:14:08 UTC
  git(repo, "git branch edge");
  commitAt(repo, 2208988800);  // 2040-01-01 00:00:00 UTC
  git(repo, "git branch y2040");
  commitAt(repo, kNow - 45 * 86400 - 6 * 3600);

  std::vector<std::string> env = this->env();
  env.push_back("LD_PRELOAD=" FIXED_CLOCK_LIBRARY);
  env.push_back("STALEWOOD_TEST_NOW=" + std::to_string(kNow));
  env.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
  const Outcome outcome = run({.args = {}, .env = env, .cwd = repo});
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  const std::string& out = outcome.out;
  EXPECT_NE(out.find("Zo\xC3\xAB Q    \033[31m22627\033[0m\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Zo\xC3\xAB Q    \033[31m21915\033[0m\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Zo\xC3\xAB Q    \033[33m45\033[0m\n"), std::string::npos) << out;
}

// The line of `out` that holds `needle`, without its newline.
std::string lineWith(const std::string& out, const std::string& needle) {
  const std::size_t at = out.find(needle);
  if (at == std::string::npos) return "";
  const std::size_t start = out.rfind('\n', at) + 1;  // npos + 1 is 0
  return out.substr(start, out.find('\n', at) - start);
}

TEST_F(RealRepo, NamesWithBarsAndHeadAreListedWhole) {
  const std::string repo = newRepo();
  commitAged(repo, 100);
  git(repo,
      "git branch fix/HEAD-detach && git branch HEADLINES && git update-ref refs/remotes/origin/main main && "
      "git symbolic-ref refs/remotes/origin/HEAD refs/remotes/origin/main");
  git(repo, "git checkout -q -b 'weird|name'");
  commitAged(repo, 100, "Ann | Bob");
  git(repo, "git checkout -q main");

  const Outcome outcome = tool({"-a", "-s", "30"}, repo);
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
  const std::string& out = outcome.out;
  const std::string weird = lineWith(out, "weird|name");
  EXPECT_TRUE(weird.starts_with("\033[31m weird|name\033[0m   ")) << out;
  EXPECT_NE(weird.find("   3 months ago   "), std::string::npos) << out;
  EXPECT_NE(weird.find("   Ann | Bob   "), std::string::npos) << out;
  EXPECT_TRUE(weird.ends_with("   \033[31m100\033[0m")) << out;
  for (const std::string name : {"fix/HEAD-detach", "HEADLINES", "origin/main"}) {
    EXPECT_TRUE(lineWith(out, " " + name + "\033[0m").starts_with("\033[31m " + name + "\033[0m   ")) << name << out;
  }
  EXPECT_TRUE(lineWith(out, "*main").starts_with("\033[31m*main\033[0m   ")) << out;
  EXPECT_EQ(out.find("origin/HEAD"), std::string::npos) << out;
}

// The current branch's name is trimmed of what Git adds to it alone: with
// Only ASCII white space is trimmed, from the listing's ends and from the
// current branch's name: HEAD on a name that ends or begins with a no-break
// space marks that branch and not the one without it, also where it is
// the listing's first line (names sort by bytes, so U+00A0 comes before
// every other character past ASCII), and the last line's author keeps the
// ideographic space it ends with.
TEST_F(RealRepo, NamesAndAuthorsKeepTheirSpacesOutsideAscii) {
  const std::string nbsp = "\xC2\xA0";
  const std::string u = "\xC3\xBC";
  const std::string last =
      "git checkout -q -b '" + u + "' && GIT_AUTHOR_NAME='Ann\xE3\x80\x80' git commit -q --allow-empty -m c";
  const struct {
    std::string branches;  // made after a first commit on main
    std::string marked;    // the start of the one row marked
    std::string unmarked;  // the start of a row that is not
    std::string author;    // an author cell, where it matters
  } cases[] = {
      {"git checkout -q -b 'main" + nbsp + "'", "*main\\u00a0   ", " main   ", ""},
      {"git branch -m '" + nbsp + u + "' && " + last, "*" + u + "   ", " \\u00a0" + u, "   Ann\xE3\x80\x80   "},
      {"git branch -m '" + nbsp + u + "' && " + last + " && git checkout -q '" + nbsp + u + "'", "*\\u00a0" + u,
       " " + u + "   ", "   Ann\xE3\x80\x80   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.branches);
    git(root, "rm -rf repo");
    const std::string repo = newRepo();
    commitAged(repo, 2);
    git(repo, c.branches);
    const Outcome outcome = tool({}, repo);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '*'), 2) << outcome.out;  // the row and the legend
    EXPECT_NE(outcome.out.find("\n" + c.marked), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("\n" + c.unmarked), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find(c.author), std::string::npos) << outcome.out;
  }
}

// Screen columns of `text` as the C library measures them in C.UTF-8, not
// as the tool does; a byte that starts no character takes one.
std::size_t screenWidth(const std::string& text) {
  std::size_t width = 0;
  std::mbstate_t state{};
  for (std::size_t pos = 0; pos < text.size();) {
    wchar_t c = 0;
    const std::size_t length = std::mbrtowc(&c, text.data() + pos, text.size() - pos, &state);
    if (length == 0 || length > text.size() - pos) {
      state = std::mbstate_t{};
      width += 1;
      pos += 1;
      continue;
    }
    const int columns = wcwidth(c);
    width += columns < 0 ? 1 : static_cast<std::size_t>(columns);
    pos += length;
  }
  return width;
}

// The line's cells, cut at the given screen columns (where the header's
// cells start), each with its trailing padding.
std::vector<std::string> cutAtColumns(const std::string& line, const std::vector<std::size_t>& starts) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (const std::size_t column : starts) {
    std::size_t to = from;
    while (to < line.size() && screenWidth(line.substr(0, to)) < column) ++to;
    if (screenWidth(line.substr(0, to)) != column) return {};  // the column falls inside a character
    cells.push_back(line.substr(from, to - from));
    from = to;
  }
  cells.push_back(line.substr(from));
  return cells;
}

std::string withoutColours(std::string text) {
  for (const std::string code : {"\033[31m", "\033[33m", "\033[0m"}) {
    for (std::size_t at; (at = text.find(code)) != std::string::npos;) text.erase(at, code.size());
  }
  return text;
}

// Measures in C.UTF-8 while it lives.
struct Utf8Locale {
  Utf8Locale() { EXPECT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr); }
  ~Utf8Locale() { std::setlocale(LC_CTYPE, "C"); }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;
  Utf8Locale(Utf8Locale&&) = delete;
  Utf8Locale& operator=(Utf8Locale&&) = delete;
};

TEST_F(RealRepo, TheTableIsTrueOnATerminal) {
  const Utf8Locale measuring;
  const std::string repo = newRepo();
  commitAged(repo, 120,
             "Ev\033[2Jil\a\rx\xC2\x9B"
             "31m");
  git(repo, "git branch old");
  commitAged(repo, 45, "\xE5\xBC\xA0\xE4\xBC\x9F");         // 张伟
  git(repo, "git branch 'wide/\xE5\x90\x8D\xE5\x89\x8D'");  // wide/名前
  commitAged(repo, 10, "Zoe\xCC\x81 \xF0\x9F\x98\x80");
  git(repo, "git branch emoji");
  // A Latin-1 author with stray bytes and an isolate control, written as a
  // commit object of its own: git commit would take the name for Latin-1
  // and store it as UTF-8. Branch names holding an override control and a
  // lone 0x9B point at it.
  const std::string when = std::to_string(std::int64_t{std::time(nullptr)} - 60 * 86400 - 12 * 3600);
  git(repo,
      "t=$(git hash-object -t tree -w /dev/null) && c=$(printf 'tree %s\\nauthor M\xFCller \xFF\xFE\xE2\x81\xA6 "
      "<m@q> " +
          when + " +0300\\ncommitter c <c@q> " + when +
          " +0300\\n\\nc\\n' $t | git hash-object -t commit -w --stdin) && "
          "git branch 'fix-\xE2\x80\xAEtxt.exe' $c && git branch 'lone-\x9B' $c");
  commitAged(repo, 0);
  // A tag object has no committer date, and names may hold "|".
  git(repo, "git tag -a v1.0 -m release && git tag -a 'rel|v2' -m t && git tag -a 'x|||' -m t");

  const Outcome outcome = tool({"-a"}, repo);
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
  const std::string& out = outcome.out;
  // The only escape sequences are the tool's own colours, and no other
  // control character but the line ends gets through, nor any byte that
  // begins no character, nor a bidirectional control.
  const std::string plain = withoutColours(out);
  for (const char c : plain) EXPECT_FALSE(c != '\n' && static_cast<unsigned char>(c) < 0x20) << out;
  for (const std::string raw : {"\xC2\x9B", "\xFC", "\xFF", "\x9B", "\xE2\x80\xAE", "\xE2\x81\xA6"}) {
    EXPECT_EQ(plain.find(raw), std::string::npos) << testing::PrintToString(raw) << out;
  }

  const struct {
    std::string name;  // as shown, marker first
    std::string author;
    std::string days;
    std::string color;
  } rows[] = {
      {" old", "Ev\\x1b[2Jil\\a\\rx\\u009b31m", "120", "\033[31m"},
      {" wide/\xE5\x90\x8D\xE5\x89\x8D", "\xE5\xBC\xA0\xE4\xBC\x9F", "45", "\033[33m"},
      {" emoji", "Zoe\xCC\x81 \xF0\x9F\x98\x80", "10", ""},
      {" fix-\\u202etxt.exe", "M\\xfcller \\xff\\xfe\\u2066", "60", "\033[33m"},
      {" lone-\\x9b", "M\\xfcller \\xff\\xfe\\u2066", "60", "\033[33m"},
      {"*main", "Zo\xC3\xAB Q", "<1", ""},
      {" v1.0", "", "-", ""},
      {" rel|v2", "", "-", ""},
      {" x|||", "", "-", ""},
  };
  const std::string header = lineWith(plain, "Branch");
  const std::vector<std::size_t> starts = {screenWidth(header.substr(0, header.find("Last Commit"))),
                                           screenWidth(header.substr(0, header.find("Author"))),
                                           screenWidth(header.substr(0, header.find("Days Stale")))};
  for (const auto& row : rows) {
    const std::string line = lineWith(plain, row.name + " ");
    const std::vector<std::string> cells = cutAtColumns(line, starts);
    ASSERT_EQ(cells.size(), 4u) << "misaligned: " << line << "\n" << out;
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(cells[k].ends_with("   ")) << k << ": " << line;
    const auto text = [](const std::string& cell) { return cell.substr(0, cell.find_last_not_of(' ') + 1); };
    EXPECT_EQ(text(cells[0]), row.name) << line;
    EXPECT_EQ(text(cells[2]), row.author) << line;
    EXPECT_EQ(cells[3], row.days) << line;
    // Git's own wording of the date, none for the tag.
    EXPECT_EQ(cells[1].find_first_not_of(' ') == std::string::npos, row.days == "-") << line;
    // The colour wraps the name and the days, nothing else.
    const std::string coloured = lineWith(out, row.name + (row.color.empty() ? " " : "\033[0m"));
    EXPECT_TRUE(coloured.starts_with(row.color + row.name)) << coloured;
    EXPECT_TRUE(coloured.ends_with(row.color.empty() ? row.days : row.color + row.days + "\033[0m")) << coloured;
  }
  EXPECT_TRUE(out.ends_with("\n\n* = current branch\nShowing local and remote branches\n")) << out;

  // An unknown age is never older than N days.
  for (const std::string days : {"1", "30"}) {
    const Outcome filtered = tool({"-a", "-s", days}, repo);
    for (const std::string tag : {"v1.0", "rel|", "x|"}) {
      EXPECT_EQ(filtered.out.find(tag), std::string::npos) << tag << filtered.out;
    }
    EXPECT_NE(filtered.out.find(" old"), std::string::npos) << filtered.out;
    EXPECT_NE(filtered.out.find(" wide/"), std::string::npos) << filtered.out;
    EXPECT_NE(filtered.out.find(" fix-\\u202etxt.exe"), std::string::npos) << filtered.out;
    EXPECT_EQ(filtered.out.find("emoji") == std::string::npos, days == "30") << filtered.out;
  }
}

// On a real terminal, tmux, every row's cells start at the header's
// columns, whatever the fields hold: characters shown as nothing or as a
// line break, spaces outside ASCII, marks at a cell's start, emoji joined
// into one, joiners and selectors that join nothing, noncharacters and
// unassigned code points (which tmux gives no column), wide characters,
// stray bytes, colours.
TEST_F(RealRepo, RowsLineUpInTmux) {
  if (emulated()) GTEST_SKIP() << "the tool runs under an emulator, not in a terminal";
  if (shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  const std::string repo = newRepo();
  const struct {
    const char* author;
    const char* branch;
  } rows[] = {
      {"Zo\xE2\x80\x8B"
       "e",
       "ma\xE2\x80\x8Bin"},
      {"Ann\xC2\xA0Lee", "fix\xC2\xA0login"},
      {"\xCC\x81"
       "Bo",
       "\xCC\x81x"},
      {"\xE5\xB1\xB1\xE7\x94\xB0\xE3\x80\x80\xE5\xA4\xAA\xE9\x83\x8E", "wide/\xE5\x90\x8D\xE5\x89\x8D"},
      {"\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7 fam",
       "fam\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"},
      {"x\xE2\x80\xA8y", "sep\xE2\x80\xA9x"},
      {"tag\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xA2\xF3\xA0\x81\xBF", "lrm\xE2\x80\x8E\xE2\x80\x8F\xD8\x9C"},
      {"W\xF0\x9F\x91\xA9\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB", "sp\xE3\x80\x80x\xE2\x80\x80y"},
      {"A\xC2\xAD"
       "B\xEF\xBB\xBF\xE3\x85\xA4",
       "zwnj\xE2\x80\x8C"
       "a\xE2\x80\x8D"
       "b"},
      {"e\xCC\x81 \xE2\x9D\xA4\xEF\xB8\x8F", "odd\xFF\xFE"},
      {"\xE0\xA4\x95\xE0\xA5\x8D\xE2\x80\x8D\xE0\xA4\xB7 \xD9\x85\xDB\x8C\xE2\x80\x8C\xD8\xAE s\xE2\x80\x8Dx\xCD\xB8",
       "nc\xEF\xB7\x90\xF4\x8F\xBF\xBFx\xCD\xB8\xF0\x9F\xA9\xB5"},
      {"fmt\xEF\xBF\xB9\xF0\x93\x90\xB0\xD8\x80 1\xEF\xB8\x8F\xE2\x83\xA3",
       "vs\xEF\xB8\x8Fx\xF3\xA0\x84\x80\xE8\x91\x9B\xF3\xA0\x84\x80"},
  };
  int days = 1;
  for (const auto& row : rows) {
    commitAged(repo, days, row.author);
    git(repo, std::string("git branch '") + row.branch + "'");
    days = days * 2;  // uncoloured, yellow and red rows
  }
  commitAged(repo, 0);
  const Outcome outcome = tool({}, repo);
  ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
  const std::string table = root + "/table";
  std::ofstream(table) << outcome.out.substr(0, outcome.out.find("\n\n") + 1);

  const std::string socket = root + "/tmux";
  const std::string columns = root + "/columns";
  // tmux runs the pane's command with the user's login shell unless SHELL
  // names one, and a build user's may be nologin (makepkg runs as nobody).
  ASSERT_EQ(
      shell("SHELL=/bin/sh tmux -S '" + socket + "' -f /dev/null new-session -d -x 250 -y 10 'env LC_ALL=C.UTF-8 " +
            TERMINAL_COLUMNS_SCRIPT + " " + table + " " + columns + "' && echo ok"),
      "ok\n");
  std::string measured;
  for (int i = 0; i < 100 && (measured = readFile(columns)).empty(); ++i) usleep(100000);
  shell("tmux -S '" + socket + "' kill-server 2>/dev/null");
  std::istringstream lines(measured);
  std::string header;
  ASSERT_TRUE(std::getline(lines, header)) << "tmux gave no columns";
  // The header is ASCII: its cells start at their bytes.
  const std::string& out = outcome.out;
  EXPECT_EQ(header, std::to_string(out.find("Last Commit")) + " " + std::to_string(out.find("Author")) + " " +
                        std::to_string(out.find("Days Stale")))
      << out;
  int count = 1;
  for (std::string line; std::getline(lines, line); ++count) EXPECT_EQ(line, header) << count << "\n" << outcome.out;
  EXPECT_EQ(count, 2 + 13) << outcome.out;
}

}  // namespace
}  // namespace e2e
