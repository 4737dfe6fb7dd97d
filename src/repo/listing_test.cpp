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
      {"|||", {{"", "", "", ""}}},
      {"only|two|bars\nok|r|d|a", {{"ok", "r", "d", "a"}}},
      {"a|r|d|Ann | Bob|x", {{"a", "r", "d", "Ann | Bob|x"}}},
      {"feat|ure|2 days ago|2024-03-09 10:00:00 +0100|Ann",
       {{"feat", "ure", "2 days ago", "2024-03-09 10:00:00 +0100|Ann"}}},
      {"HEAD|r|d|a\norigin/HEAD|r|d|a\nmyHEADx|r|d|a\nhead|r|d|a", {{"head", "r", "d", "a"}}},
      {"a|r|HEAD|a", {{"a", "r", "HEAD", "a"}}},
      // Trimmed once as a whole: inner white space stays in its field.
      {"\n  a|r|d|x  \n  b|r|d|y  \n", {{"a", "r", "d", "x  "}, {"  b", "r", "d", "y"}}},
      {"a|r|d|x\r\nb|r|d|y\r\n", {{"a", "r", "d", "x\r"}, {"b", "r", "d", "y"}}},
      {"\xFF|\xC3|\t|\x01\n", {{"\xFF", "\xC3", "\t", "\x01"}}},
      {"\xC2\xA0"
       "a|r|d|x\xE3\x80\x80",
       {{"a", "r", "d", "x"}}},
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
