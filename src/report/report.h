#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "repo/listing.h"
#include "report/days.h"
#include "sys/result.h"

namespace stalewood {

// What the report is asked to show.
struct ReportSettings {
  // Only branches more than this many days stale are shown; 0 or less
  // shows every branch.
  std::int64_t staleDays = 0;
  // Every ref under refs/ was listed, not only local branches: the report
  // ends with a note saying so.
  bool includeRemote = false;
};

// Receives the report in large blocks; a failure stops the output.
using ReportSink = std::function<Result<void>(std::string_view)>;

// Writes the age report to standard output: one clock reading, the table
// of the branches older than `staleDays` (all of them when it is 0 or
// less), the legend and, with `includeRemote`, the closing note. Fails with the
// reason the write that failed gives; nothing is written after it.
Result<void> printReport(std::span<const BranchInfo> records, std::string_view current, const ReportSettings& settings);

// The same report against a given `now`, handed to `sink` in blocks. Fails
// with the sink's failure; nothing more is handed to it then.
Result<void> renderReport(std::span<const BranchInfo> records, std::string_view current, const ReportSettings& settings,
                          Instant now, const ReportSink& sink);

}  // namespace stalewood
