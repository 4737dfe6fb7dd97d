#pragma once

#include <string_view>
#include <vector>

namespace stalewood {

// One listed ref. The fields are views into the listing text, byte for
// byte as Git printed them.
struct BranchInfo {
  std::string_view Name;
  std::string_view RelativeDate;
  std::string_view ISODate;
  std::string_view Author;
};

// The format that asks for-each-ref for the four fields of a record.
inline constexpr std::string_view kListingFormat =
    "--format=%(refname:short)|%(committerdate:relative)|%(committerdate:iso8601)|%(authorname)";

// Cuts a listing into records, in order. The whole text is trimmed of
// ASCII white space once, then cut at "\n" (a first name or a last author
// keeps a no-break space it begins or ends with); empty lines and lines with fewer than three "|" are
// skipped, and so are symbolic refs: a name that is "HEAD" or ends in
// "/HEAD". In a line with more than three "|" the name keeps as many of
// them as it takes for the third field to read as a committer date, and
// the author keeps the rest; when no cut gives a date and the line ends in
// three empty fields (an annotated tag has no committer), the name keeps
// everything before them. Never fails.
std::vector<BranchInfo> parseBranchListing(std::string_view listing);

}  // namespace stalewood
