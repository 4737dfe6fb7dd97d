/*
 * Checks the rendered branch report byte for byte: column widths, age colours, the staleness
 * filter, the current-branch marker, the closing note, escaping of odd text, and stopping when the
 * sink fails. Dates are built backwards from one fixed instant that is also passed to the renderer
 * as the present, so results do not depend on the clock. Most tests collect the sink's blocks into
 * one string through a shared helper, and some then cut out the table rows to compare them alone.
 * The last test drives the renderer directly, because it needs a sink that refuses a chosen block.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "report/report.h"

namespace stalewood {
namespace {

constexpr std::int64_t kDay = 86400;
const Instant kNow = {1710140400, 0};  // 2024-03-11 07:00:00 UTC

// A committer date `days` whole days and six hours before kNow.
std::string daysAgo(std::int64_t days) {
  // The extra six hours keep an age well inside its day, so rounding down gives exactly `days`.
  // For example, daysAgo(2) is 2024-03-09 01:00:00, which is 2.25 days before kNow, and daysAgo(0)
  // is still in the past.
  const std::time_t when = static_cast<std::time_t>(kNow.seconds - days * kDay - 6 * 3600);
  std::tm tm{};
  // The time is broken down in UTC because the format below writes a literal +0000; local time
  // would shift the ages by the machine's zone offset.
  gmtime_r(&when, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &tm);
  return text;
}

// The sink accepts every block, so the whole report comes back joined. A failed render is recorded
// by EXPECT_TRUE but does not end the test; the caller still gets whatever was collected. Default
// settings mean no filter and no closing note.
std::string render(const std::vector<BranchInfo>& records, std::string_view current, ReportSettings settings = {}) {
  std::string out;
  EXPECT_TRUE(renderReport(records, current, settings, kNow, [&](std::string_view block) {
    out.append(block);
    return Result<void>();
  }));
  return out;
}

// Column widths follow from the widest cell plus three spaces. The marker takes one place in front
// of every name, so "feature/x" needs 1 + 9 + 3 = 13; "4 months ago" gives 12 + 3 = 15 and "Docs
// Team" 9 + 3 = 12. Marker and name are coloured together, the day count separately, and the
// padding stays outside the colour.
TEST(Report, WorkedExample) {
  const std::string d2 = daysAgo(2), d45 = daysAgo(45), d120 = daysAgo(120);
  const std::vector<BranchInfo> records = {
      {"main", "2 days ago", d2, "Build Bot"},
      {"feature/x", "6 weeks ago", d45, "Docs Team"},
      {"old", "4 months ago", d120, "ops"},
  };
  // The colours take no room: every row's cells start where the header's do.
  const std::string expected =
      "Branch       Last Commit    Author      Days Stale\n"
      "------       -----------    ------      ----------\n"
      "*main        2 days ago     Build Bot   2\n"
      "\033[33m feature/x\033[0m   6 weeks ago    Docs Team   \033[33m45\033[0m\n"
      "\033[31m old\033[0m         4 months ago   ops         \033[31m120\033[0m\n"
      "\n* = current branch\n";
  EXPECT_EQ(render(records, "main"), expected);

  // Hidden rows widen nothing: the widest cells are elsewhere.
  ReportSettings stale;
  stale.staleDays = 30;
  EXPECT_EQ(render(records, "main", stale),
            "Branch       Last Commit    Author      Days Stale\n"
            "------       -----------    ------      ----------\n"
            "\033[33m feature/x\033[0m   6 weeks ago    Docs Team   \033[33m45\033[0m\n"
            "\033[31m old\033[0m         4 months ago   ops         \033[31m120\033[0m\n"
            "\n* = current branch\n");
}

// Pins both sides of each colour change: 30 days is plain, 31 to 90 yellow, 91 and up red. An
// unreadable or empty date gives "-" without colour, and a date in the future reads "<1" rather
// than a negative number.
TEST(Report, DaysTextAndColourByAge) {
  const std::string yellow = "\033[33m", red = "\033[31m", reset = "\033[0m";
  const struct {
    std::string date;
    std::string color;
    std::string days;
  } cases[] = {
      {daysAgo(0), "", "<1"},
      {daysAgo(1), "", "1"},
      {daysAgo(30), "", "30"},
      {daysAgo(31), yellow, "31"},
      {daysAgo(90), yellow, "90"},
      {daysAgo(91), red, "91"},
      {daysAgo(4000), red, "4000"},
      {"not a date", "", "-"},
      {"", "", "-"},
      {"2099-01-01 00:00:00 +0000", "", "<1"},
  };
  for (const auto& c : cases) {
    const std::string out = render({{"b", "r", c.date, "a"}}, "main");
    // The second newline ends the rule line, so the only table row starts just after it.
    const std::size_t rowStart = out.find('\n', out.find('\n') + 1) + 1;
    // The row keeps its newline, so the check on its end also proves that nothing follows the day
    // count.
    const std::string row = out.substr(rowStart, out.find('\n', rowStart) + 1 - rowStart);
    const std::string end = c.color.empty() ? "" : reset;
    EXPECT_TRUE(row.starts_with(c.color + " b" + end + "   ")) << testing::PrintToString(row);
    // The author cell is "a" and eight spaces, because the heading "Author" sets the width at 6 +
    // 3 = 9. PrintToString makes the escape bytes readable in a failure message.
    EXPECT_TRUE(row.ends_with("a        " + c.color + c.days + end + "\n")) << testing::PrintToString(row);
  }
}

// The rows of a rendered report, between the rule line and the legend.
std::vector<std::string> rowsOf(const std::string& out) {
  std::vector<std::string> rows;
  std::size_t pos = out.find('\n', out.find('\n') + 1) + 1;
  // The legend begins with an empty line, where `end` equals `pos` and the loop stops. If every
  // row is hidden, that happens at once and the result is empty.
  for (std::size_t end; (end = out.find('\n', pos)) != std::string::npos && end != pos; pos = end + 1) {
    rows.push_back(out.substr(pos, end - pos));
  }
  return rows;
}

// The threshold is strict and compares whole days: with a threshold of 1, a branch 30 hours old
// counts as 1 day and stays hidden, while b2 is shown. Negative thresholds act like 0 and are not
// taken by magnitude, so -5 still shows b0 and b4.
TEST(Report, FilterShowsOnlyBranchesOlderThanTheThreshold) {
  const struct {
    std::int64_t staleDays;
    std::vector<std::int64_t> ages;
    std::vector<std::string> shown;
  } cases[] = {
      {1, {0, 1, 2}, {"b2"}},
      {2, {1, 2, 3}, {"b3"}},
      {30, {29, 30, 31}, {"b31"}},
      {90, {89, 90, 91}, {"b91"}},
      {4000, {3999, 4000, 4001}, {"b4001"}},
      {0, {0, 1}, {"b0", "b1"}},
      {-1, {0, 1}, {"b0", "b1"}},
      {-5, {0, 4, 5, 6}, {"b0", "b4", "b5", "b6"}},
  };
  for (const auto& c : cases) {
    // Both string vectors are filled completely before any record is built, so no string moves
    // after a record has been made from it.
    std::vector<std::string> dates;
    std::vector<std::string> names;
    for (const std::int64_t age : c.ages) {
      dates.push_back(daysAgo(age));
      names.push_back("b" + std::to_string(age));
    }
    std::vector<BranchInfo> records;
    for (std::size_t i = 0; i < c.ages.size(); ++i) records.push_back({names[i], "r", dates[i], "a"});
    ReportSettings settings;
    settings.staleDays = c.staleDays;
    std::vector<std::string> shown;
    for (const std::string& row : rowsOf(render(records, "", settings))) {
      // Searching for the space marker plus "b" skips a leading colour code. The name then ends at
      // padding or at the colour reset, so "\033[33m b31\033[0m" gives "b31".
      const std::size_t name = row.find(" b") + 1;
      shown.push_back(row.substr(name, row.find_first_of(" \033", name) - name));
    }
    EXPECT_EQ(shown, c.shown) << c.staleDays;
  }
  // A record whose date cannot be read is shown without a filter and
  // hidden by any.
  for (const std::int64_t staleDays : {-1, 0, 1, 30}) {
    ReportSettings settings;
    settings.staleDays = staleDays;
    EXPECT_EQ(rowsOf(render({{"x", "r", "bad", "a"}}, "", settings)).size(), staleDays > 0 ? 0u : 1u) << staleDays;
  }
}

TEST(Report, MarkerGoesOnTheCurrentBranchByExactName) {
  const std::string d2 = daysAgo(2), d40 = daysAgo(40);
  const std::vector<BranchInfo> records = {
      {"main", "r", d2, "a"},
      {"origin/main", "r", d40, "a"},
      {"x", "r", "bad", "a"},
  };
  // The first column is 15 wide in every row, from the marker, the 11 characters of "origin/main"
  // and the padding. A marked row differs from its plain form in the first visible character only,
  // and that character lies inside the colour.
  const std::string main = " main          r             a        2";
  const std::string markedMain = "*main          r             a        2";
  const std::string origin = "\033[33m origin/main\033[0m   r             a        \033[33m40\033[0m";
  const std::string markedOrigin = "\033[33m*origin/main\033[0m   r             a        \033[33m40\033[0m";
  const std::string x = " x             r             a        -";
  const std::string markedX = "*x             r             a        -";
  const struct {
    std::string current;
    std::vector<std::string> rows;
  } cases[] = {
      {"main", {markedMain, origin, x}}, {"origin/main", {main, markedOrigin, x}},
      {"x", {main, origin, markedX}},    {"main ", {main, origin, x}},
      {"mai", {main, origin, x}},        {"", {main, origin, x}},
  };
  for (const auto& c : cases) EXPECT_EQ(rowsOf(render(records, c.current)), c.rows) << c.current;

  // An empty name (a listing line of bars alone) is compared like any other:
  // an empty current-branch text marks it, and only it.
  const std::vector<BranchInfo> unnamed = {{"", "r", d2, "a"}, {"main", "r", d2, "a"}};
  EXPECT_EQ(rowsOf(render(unnamed, "")),
            (std::vector<std::string>{"*        r             a        2", " main    r             a        2"}));
  EXPECT_EQ(rowsOf(render(unnamed, "main")),
            (std::vector<std::string>{"         r             a        2", "*main    r             a        2"}));

  // A marked branch that the filter hides leaves no marker anywhere.
  ReportSettings older;
  // "main" is exactly 2 days old, so the strict threshold hides it, and "x" goes because its date
  // cannot be read.
  older.staleDays = 2;
  const std::string out = render(records, "main", older);
  EXPECT_EQ(rowsOf(out), std::vector<std::string>{origin});
  // The first asterisk in the whole output must be the legend's own.
  EXPECT_EQ(out.find('*'), out.find("* = current branch"));
}

TEST(Report, ClosingNoteOnlyWhenEveryRefWasListed) {
  const std::string d2 = daysAgo(2);
  const std::vector<BranchInfo> records = {{"main", "r", d2, "a"}};
  for (const bool includeRemote : {false, true}) {
    // Everything hidden: header, rule and legend with the narrowest widths.
    ReportSettings hideAll;
    // The only branch is 2 days old, so this hides it; the note must still follow the legend when
    // no row is shown.
    hideAll.staleDays = 1000;
    hideAll.includeRemote = includeRemote;
    EXPECT_EQ(render(records, "main", hideAll),
              "Branch   Last Commit   Author   Days Stale\n"
              "------   -----------   ------   ----------\n"
              "\n* = current branch\n" +
                  std::string(includeRemote ? "Showing local and remote branches\n" : ""));
  }
}

// Every row has four cells whatever its fields hold: controls, bytes that
// begin no UTF-8 character and characters shown as nothing are shown as
// escapes, and each cell is as wide as it is on screen.
TEST(Report, OddFieldTexts) {
  // Heading and rule for cases where no cell is wider than its heading; the others spell out their
  // own.
  const std::string head =
      "Branch   Last Commit   Author   Days Stale\n"
      "------   -----------   ------   ----------\n";
  const std::string legend = "\n* = current branch\n";
  const struct {
    const char* name;
    std::vector<BranchInfo> records;
    std::string expected;
  } cases[] = {
      {"empty fields pad to the full width",
       {{"\xC3\xA9t\xC3\xA9", "", "bad", ""}},
       head + " \xC3\xA9t\xC3\xA9     " + std::string(14, ' ') + std::string(9, ' ') + "-\n" + legend},
      {"controls are escaped and measured as shown",
       {{"a\fb", "r", "bad", "x"}, {"c", "r\tq", "bad", "\033[2J"}, {"d", "r", "bad", "Ann\nBob\r\v"}},
       "Branch   Last Commit   Author         Days Stale\n"
       "------   -----------   ------         ----------\n"
       " a\\fb    r             x              -\n"
       " c       r\\tq          \\x1b[2J        -\n"
       " d       r             Ann\\nBob\\r\\v   -\n" +
           legend},
      {"C1 and bidirectional controls and stray bytes are escaped",
       {{"a", "r", "bad", "Jos\xE9"},
        {"b", "r", "bad", "\xFF"},
        {"c\xC2\x9B", "r", "bad", "\x9B"},
        {"fix-\xE2\x80\xAEtxt.exe", "r", "bad", "\xE2\x81\xA6x"}},
       "Branch               Last Commit   Author    Days Stale\n"
       "------               -----------   ------    ----------\n"
       " a                   r             Jos\\xe9   -\n"
       " b                   r             \\xff      -\n"
       " c\\u009b             r             \\x9b      -\n"
       " fix-\\u202etxt.exe   r             \\u2066x   -\n" +
           legend},
      {"invisible characters, separators, a mark at a cell's start, and spaces in branch names only",
       {{"ma\xE2\x80\x8Bin", "r", "bad", "x"},
        {"fix\xC2\xA0login", "r", "bad", "Ann\xC2\xA0Lee"},
        {"\xCC\x81x", "r\xE2\x80\xA8", "bad",
         "\xCC\x81"
         "Bo"},
        {"b", "r", "bad", "\xE5\xB1\xB1\xE7\x94\xB0\xE3\x80\x80\xE5\xA4\xAA\xE9\x83\x8E"}},
       "Branch            Last Commit   Author       Days Stale\n"
       "------            -----------   ------       ----------\n"
       " ma\\u200bin       r             x            -\n"
       " fix\\u00a0login   r             Ann\xC2\xA0Lee      -\n"
       " \\u0301x          r\\u2028       \\u0301Bo     -\n"
       " b                r             \xE5\xB1\xB1\xE7\x94\xB0\xE3\x80\x80\xE5\xA4\xAA\xE9\x83\x8E   -\n" +
           legend},
      {"wide, combining and emoji characters",
       {{"wide/\xE5\x90\x8D\xE5\x89\x8D", "r", "bad", "\xE5\xBC\xA0\xE4\xBC\x9F"},
        {"b", "r", "bad", "Zoe\xCC\x81 \xF0\x9F\x98\x80"}},
       "Branch       Last Commit   Author   Days Stale\n"
       "------       -----------   ------   ----------\n"
       " wide/\xE5\x90\x8D\xE5\x89\x8D   r             \xE5\xBC\xA0\xE4\xBC\x9F     -\n"
       " b           r             Zoe\xCC\x81 \xF0\x9F\x98\x80   -\n" +
           legend},
  };
  for (const auto& c : cases) {
    const std::string out = render(c.records, "");
    EXPECT_EQ(out, c.expected) << c.name;
    // The last column is never padded, so no line may end in a space.
    EXPECT_EQ(out.find(" \n"), std::string::npos) << c.name;
  }
}

// Once a block is refused, the report hands out nothing more: no further
// rows, no legend, no closing note.
TEST(Report, NothingFollowsARefusedBlock) {
  std::vector<BranchInfo> records;
  // Each row comes to 55 bytes, about 220,000 in all, enough to be split over several blocks.
  for (int i = 0; i < 4000; ++i) records.push_back({"a-branch-with-a-long-name", "3 days ago", "", "Someone"});
  const ReportSettings settings = {.staleDays = 0, .includeRemote = true};
  const std::string whole = render(records, "", settings);
  // Refuses the first block, then the second, and so on. The loop ends on the first pass where
  // `refuse` equals the number of blocks, since nothing is refused then and the full report must
  // come out.
  for (std::size_t refuse = 0;; ++refuse) {
    std::size_t blocks = 0;
    std::string out;
    const Result<void> written = renderReport(records, "", settings, kNow, [&](std::string_view block) -> Result<void> {
      // The refused call is counted too but its text is not kept, so exactly `refuse` + 1 calls
      // are expected; one more would mean output after the failure.
      if (blocks++ == refuse) return Failure{"refused " + std::to_string(refuse)};
      out.append(block);
      return {};
    });
    if (blocks <= refuse) {
      EXPECT_TRUE(written);
      EXPECT_EQ(out, whole);
      EXPECT_GT(refuse, 2u) << "the table takes several blocks";
      break;
    }
    // ASSERT leaves the test here if the render succeeded, as the next line reads the failure's
    // text.
    ASSERT_FALSE(written) << refuse;
    EXPECT_EQ(written.failureText(), "refused " + std::to_string(refuse)) << "the sink's failure is given unchanged";
    EXPECT_EQ(blocks, refuse + 1) << "a block was handed out after the refusal";
    // What was accepted before the refusal must be an unaltered beginning of the full report.
    EXPECT_TRUE(whole.starts_with(out)) << refuse;
  }
}

}  // namespace
}  // namespace stalewood
