#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "report/report.h"

namespace stalewood {
namespace {

constexpr std::int64_t kDay = 86400;
const Instant kNow = {1710140400, 0};  // 2024-03-11 07:00:00 UTC

// A committer date `days` whole days and six hours before kNow.
std::string daysAgo(std::int64_t days) {
  const std::time_t when = static_cast<std::time_t>(kNow.seconds - days * kDay - 6 * 3600);
  std::tm tm{};
  gmtime_r(&when, &tm);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &tm);
  return text;
}

std::string render(const std::vector<BranchInfo>& records, std::string_view current, ReportSettings settings = {}) {
  std::string out;
  renderReport(records, current, settings, kNow, [&](std::string_view block) {
    out.append(block);
    return true;
  });
  return out;
}

TEST(Report, WorkedExample) {
  const std::string d2 = daysAgo(2), d45 = daysAgo(45), d120 = daysAgo(120);
  const std::vector<BranchInfo> records = {
      {"main", "2 days ago", d2, "Build Bot"},
      {"feature/x", "6 weeks ago", d45, "Docs Team"},
      {"old", "4 months ago", d120, "ops"},
  };
  const std::string expected =
      "Branch                Last Commit    Author      Days Stale\n"
      "------                -----------    ------      ----------\n"
      "*main                 2 days ago     Build Bot   2\n"
      "\033[33m feature/x\033[0m   6 weeks ago    Docs Team   \033[33m45\033[0m\n"
      "\033[31m old\033[0m         4 months ago   ops         \033[31m120\033[0m\n"
      "\n* = current branch\n";
  EXPECT_EQ(render(records, "main"), expected);

  // Hidden rows widen nothing: the widest cells are elsewhere.
  ReportSettings stale;
  stale.staleDays = 30;
  EXPECT_EQ(render(records, "main", stale),
            "Branch                Last Commit    Author      Days Stale\n"
            "------                -----------    ------      ----------\n"
            "\033[33m feature/x\033[0m   6 weeks ago    Docs Team   \033[33m45\033[0m\n"
            "\033[31m old\033[0m         4 months ago   ops         \033[31m120\033[0m\n"
            "\n* = current branch\n");
}

TEST(Report, DaysTextAndColourByAge) {
  const std::string yellow = "\033[33m", red = "\033[31m", reset = "\033[0m";
  const struct {
    std::string date;
    std::string color;
    std::string days;
  } cases[] = {
      {daysAgo(0), "", "<1"},       {daysAgo(1), "", "1"},       {daysAgo(30), "", "30"},
      {daysAgo(31), yellow, "31"},  {daysAgo(90), yellow, "90"}, {daysAgo(91), red, "91"},
      {daysAgo(4000), red, "4000"}, {"not a date", "", "<1"},    {"2099-01-01 00:00:00 +0000", "", "<1"},
  };
  for (const auto& c : cases) {
    const std::string out = render({{"b", "r", c.date, "a"}}, "main");
    const std::size_t rowStart = out.find('\n', out.find('\n') + 1) + 1;
    const std::string row = out.substr(rowStart, out.find('\n', rowStart) + 1 - rowStart);
    const std::string end = c.color.empty() ? "" : reset;
    EXPECT_TRUE(row.starts_with(c.color + " b" + end + "   ")) << testing::PrintToString(row);
    EXPECT_TRUE(row.ends_with("a        " + c.color + c.days + end + "\n")) << testing::PrintToString(row);
  }
}

TEST(Report, FilterMarkerAndClosingNote) {
  const std::string d2 = daysAgo(2), d40 = daysAgo(40);
  const std::vector<BranchInfo> records = {
      {"main", "r", d2, "a"},
      {"origin/main", "r", d40, "a"},
      {"x", "r", "bad", "a"},
  };
  // Everything hidden: header, rule and legend with the narrowest widths.
  ReportSettings hideAll;
  hideAll.staleDays = 1000;
  hideAll.allRefs = true;
  EXPECT_EQ(render(records, "main", hideAll),
            "Branch   Last Commit   Author   Days Stale\n"
            "------   -----------   ------   ----------\n"
            "\n* = current branch\nShowing local and remote branches\n");

  // Negative and zero filters show every row; an unreadable date shows "<1".
  for (std::int64_t filter : {0, -5}) {
    ReportSettings options;
    options.staleDays = filter;
    const std::string out = render(records, "main", options);
    EXPECT_NE(out.find("*main"), std::string::npos);
    EXPECT_NE(out.find(" origin/main"), std::string::npos);
    EXPECT_NE(out.find(" x "), std::string::npos);
    EXPECT_NE(out.find("<1\n"), std::string::npos);
    EXPECT_EQ(out.find("Showing"), std::string::npos);
  }

  // The filter keeps only rows older than N days; the marker needs the exact bytes.
  ReportSettings older;
  older.staleDays = 2;
  const std::string out = render(records, "main ", older);
  EXPECT_NE(out.find("\033[33m origin/main\033[0m"), std::string::npos);
  EXPECT_EQ(out.find("main\t"), std::string::npos);
  EXPECT_EQ(out.find('*'), out.find("* = current branch"));
  EXPECT_EQ(out.find(" x "), std::string::npos);
}

TEST(Report, OddFieldTexts) {
  // Empty fields pad to the full width; multibyte names count characters.
  EXPECT_EQ(render({{"\xC3\xA9t\xC3\xA9", "", "bad", ""}}, ""),
            "Branch   Last Commit   Author   Days Stale\n"
            "------   -----------   ------   ----------\n"
            " \xC3\xA9t\xC3\xA9     "
            "              "
            "         <1\n"
            "\n* = current branch\n");
  // A form feed in a field ends the line and starts a table of its own.
  const std::string split = render({{"a\fb", "r", "bad", "x"}, {"c", "r", "bad", "x"}}, "");
  EXPECT_EQ(split,
            "Branch   Last Commit   Author   Days Stale\n"
            "------   -----------   ------   ----------\n"
            " a\n"
            "b    r   x   <1\n"
            " c   r   x   <1\n"
            "\n* = current branch\n");
  // A lone 0xFF in an author is ordinary text: later rows stay aligned.
  const std::string latin1 =
      render({{"a", "r", "bad", "Jos\xE9"}, {"b", "r", "bad", "\xFF"}, {"c", "r", "bad", "z"}}, "");
  EXPECT_EQ(latin1,
            "Branch   Last Commit   Author   Days Stale\n"
            "------   -----------   ------   ----------\n"
            " a       r             Jos\xE9     <1\n"
            " b       r             \xFF        <1\n"
            " c       r             z        <1\n"
            "\n* = current branch\n");
  // A tab or vertical tab in a field adds a cell; the extra column is
  // aligned over the rows that have it.
  const std::string tabbed =
      render({{"a", "r", "bad", "x\ty"}, {"b", "r", "bad", "z"}, {"c", "r", "bad", "long\vw"}}, "");
  EXPECT_EQ(tabbed,
            "Branch   Last Commit   Author   Days Stale\n"
            "------   -----------   ------   ----------\n"
            " a       r             x        y   <1\n"
            " b       r             z        <1\n"
            " c       r             long     w   <1\n"
            "\n* = current branch\n");
  for (const std::string& text : {split, latin1, tabbed}) {
    EXPECT_EQ(text.find(" \n"), std::string::npos);
  }
}

// Most reports are laid out straight from the records; the result must be
// what the table writer makes of the same rows, whatever the fields hold.
TEST(Report, DirectLayoutMatchesTheTableWriter) {
  const std::string pieces[] = {
      "a",  "main",    " ", "",  "\xC3\xA9", "\xE2\x82\xAC",    "\xF0\x9F\x8C\xB2", "\xFF", "\xC3", "\xED\xA0\x80",
      "\r", "\033[0m", "|", "*", "<1",       "long-branch-name"};
  const std::string separators[] = {"\t", "\v", "\n", "\f"};
  const std::string dates[] = {daysAgo(0), daysAgo(5), daysAgo(31), daysAgo(91), daysAgo(400), "bad"};
  std::mt19937 random(20261215);
  const auto field = [&](bool structural) {
    std::string text;
    for (int n = random() % 4; n > 0; --n) text += pieces[random() % std::size(pieces)];
    if (structural && random() % 3 == 0) text.insert(random() % (text.size() + 1), separators[random() % 4]);
    return text;
  };
  for (int round = 0; round < 2000; ++round) {
    const bool structural = round % 2 == 1;
    std::vector<std::string> texts;
    const int count = 1 + static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) {
      texts.push_back(field(structural));
      texts.push_back(field(structural));
      texts.push_back(dates[random() % std::size(dates)]);
      texts.push_back(field(structural));
    }
    std::vector<BranchInfo> records;
    for (int i = 0; i < count; ++i)
      records.push_back({texts[4 * i], texts[4 * i + 1], texts[4 * i + 2], texts[4 * i + 3]});
    const std::string current = random() % 2 ? texts[0] : "main";
    ReportSettings options;
    options.staleDays = static_cast<std::int64_t>(random() % 3) * 20 - 10;

    std::string table = "Branch\tLast Commit\tAuthor\tDays Stale\n------\t-----------\t------\t----------\n";
    for (const BranchInfo& r : records) {
      const std::int64_t days = parseDaysStale(r.ISODate, kNow);
      if (options.staleDays > 0 && days <= options.staleDays) continue;
      const std::string color = days > 90 ? "\033[31m" : days > 30 ? "\033[33m" : "";
      const std::string reset = color.empty() ? "" : "\033[0m";
      table += color + (r.Name == current ? "*" : " ") + std::string(r.Name) + reset + "\t" +
               std::string(r.RelativeDate) + "\t" + std::string(r.Author) + "\t" + color +
               (days == 0 ? "<1" : std::to_string(days)) + reset + "\n";
    }
    ASSERT_EQ(render(records, current, options), layoutTable(table) + "\n* = current branch\n")
        << testing::PrintToString(table);
  }
}

}  // namespace
}  // namespace stalewood
