#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "repo/listing.h"

namespace stalewood {
namespace {

using Fields = std::vector<std::string>;

std::vector<Fields> parse(std::string_view listing) {
  std::vector<Fields> out;
  for (const BranchInfo& r : parseBranchListing(listing)) {
    out.push_back({std::string(r.Name), std::string(r.RelativeDate), std::string(r.ISODate), std::string(r.Author)});
  }
  return out;
}

TEST(ParseBranchListing, CutsLinesIntoFourFields) {
  const struct {
    std::string listing;
    std::vector<Fields> records;
  } cases[] = {
      {"", {}},
      {" \n\t\r\n ", {}},
      {"main|2 days ago|2024-03-09 10:00:00 +0100|Ann\n", {{"main", "2 days ago", "2024-03-09 10:00:00 +0100", "Ann"}}},
      {"a|r|d|x\n\n\nb|r|d|y", {{"a", "r", "d", "x"}, {"b", "r", "d", "y"}}},
      // A blank line is skipped on its own: the line after it starts afresh.
      {"a|r|d|x\n\nb|r|d|y", {{"a", "r", "d", "x"}, {"b", "r", "d", "y"}}},
      {"a|r|d|x\n\n|r|d|y\n\n\n|||", {{"a", "r", "d", "x"}, {"", "r", "d", "y"}, {"", "", "", ""}}},
      {"a|r|d\n\n|x\nb|r|d|y", {{"b", "r", "d", "y"}}},
      {"|||", {{"", "", "", ""}}},
      {"only|two|bars\nok|r|d|a", {{"ok", "r", "d", "a"}}},
      {"a|r|d|Ann | Bob|x", {{"a", "r", "d", "Ann | Bob|x"}}},
      // Symbolic refs are dropped; a name that merely holds HEAD is listed.
      {"HEAD|r|d|a\norigin/HEAD|r|d|a\nup/stream/HEAD|r|d|a\n/HEAD|r|d|a", {}},
      {"fix/HEAD-detach|r|d|a\nHEADLINES|r|d|a\nJIRA-HEAD-12|r|d|a\nmyHEAD|r|d|a\nHEAD/x|r|d|a\nhead|r|d|a",
       {{"fix/HEAD-detach", "r", "d", "a"},
        {"HEADLINES", "r", "d", "a"},
        {"JIRA-HEAD-12", "r", "d", "a"},
        {"myHEAD", "r", "d", "a"},
        {"HEAD/x", "r", "d", "a"},
        {"head", "r", "d", "a"}}},
      {"a|r|HEAD|a", {{"a", "r", "HEAD", "a"}}},
      // Trimmed once as a whole: inner white space stays in its field.
      {"\n  a|r|d|x  \n  b|r|d|y  \n", {{"a", "r", "d", "x  "}, {"  b", "r", "d", "y"}}},
      {"a|r|d|x\r\nb|r|d|y\r\n", {{"a", "r", "d", "x\r"}, {"b", "r", "d", "y"}}},
      {"\xFF|\xC3|\t|\x01\n", {{"\xFF", "\xC3", "\t", "\x01"}}},
      // Only ASCII white space is trimmed: a first name that begins with a
      // no-break space, and a last author that ends with an ideographic
      // space, keep them.
      {"\xC2\xA0"
       "a|r|d|x\xE3\x80\x80",
       {{"\xC2\xA0"
         "a",
         "r", "d", "x\xE3\x80\x80"}}},
      {"\xC2\xA0\xC3\xBC|r|d|x\n\xC3\xBC|r|d|y\xE2\x80\x83\n",
       {{"\xC2\xA0\xC3\xBC", "r", "d", "x"}, {"\xC3\xBC", "r", "d", "y\xE2\x80\x83"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.listing), c.records) << testing::PrintToString(c.listing);
}

// A name with "|" in it keeps as many pieces as it takes for the third
// field to be a committer date in either form; with no such cut, the name
// is everything before three empty fields that end the line (an annotated
// tag has no committer), or else ends at the first "|".
TEST(ParseBranchListing, NamesMayHoldBars) {
  const std::string zoned = "2024-03-09 10:00:00 +0100";
  const std::string plain = "2024-03-09 10:00:00";
  const struct {
    std::string listing;
    std::vector<Fields> records;
  } cases[] = {
      {"weird|name|3 months ago|" + zoned + "|Ann | Bob", {{"weird|name", "3 months ago", zoned, "Ann | Bob"}}},
      {"a|b|c|2 days ago|" + zoned + "|Ann", {{"a|b|c", "2 days ago", zoned, "Ann"}}},
      {"a|b|2 days ago|" + plain + "|Ann", {{"a|b", "2 days ago", plain, "Ann"}}},
      {"a||2 days ago|" + zoned + "|", {{"a|", "2 days ago", zoned, ""}}},
      // The first cut that gives a date wins, even when a later one would too.
      {"a|r|" + zoned + "|" + zoned + "|x", {{"a", "r", zoned, zoned + "|x"}}},
      {"a|" + zoned + "|r|" + zoned + "|x", {{"a|" + zoned, "r", zoned, "x"}}},
      // No readable date anywhere: the first cut, as for any other line.
      {"a|b|c|d|e", {{"a", "b", "c", "d|e"}}},
      {"a|b|2 days ago|2024-02-30 10:00:00 +0100|Ann", {{"a", "b", "2 days ago", "2024-02-30 10:00:00 +0100|Ann"}}},
      // No date, and the line ends in three empty fields: a dateless ref.
      {"rel|v2|||", {{"rel|v2", "", "", ""}}},
      {"x||||||", {{"x|||", "", "", ""}}},
      {"a|b|c|||\nrel|v2|||\n", {{"a|b|c", "", "", ""}, {"rel|v2", "", "", ""}}},
      {"origin/HEAD|x|||\na|b/HEAD|||", {{"origin/HEAD|x", "", "", ""}}},  // judged on the whole name
      // Anything else without a date keeps the first cut.
      {"p|q|r|not a date|z|w", {{"p", "q", "r", "not a date|z|w"}}},
      {"rel|v2|||x", {{"rel", "v2", "", "|x"}}},
      {"a|b|c||", {{"a", "b", "c", "|"}}},
      {"rel|v2|| |", {{"rel", "v2", "", " |"}}},
      // The date must be the whole third field, not a part of it.
      {"a|b|r| " + zoned + "|x", {{"a", "b", "r", " " + zoned + "|x"}}},
      // Symbolic refs are judged on the whole name.
      {"x|HEAD|r|" + zoned + "|a\nx|origin/HEAD|r|" + zoned + "|a\nHEAD|x|r|" + zoned + "|a",
       {{"x|HEAD", "r", zoned, "a"}, {"HEAD|x", "r", zoned, "a"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse(c.listing), c.records) << testing::PrintToString(c.listing);
}

TEST(ParseBranchListing, FieldsAreViewsIntoTheListing) {
  const std::string listing = "a|b|c|d\n";
  const auto records = parseBranchListing(listing);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].Author.data(), listing.data() + 6);
}

}  // namespace
}  // namespace stalewood
