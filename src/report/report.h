#pragma once

#include <span>
#include <string_view>

#include "main/options.h"
#include "report/days.h"
#include "report/table.h"
#include "repo/listing.h"

namespace stalewood {

// Writes the age report to standard output: one clock reading, the table
// of the branches older than `staleDays` (all of them when it is 0 or
// less), the legend and, with `includeRemote`, the closing note.
void printReport(std::span<const BranchInfo> records, std::string_view current, const Options& options);

// The same report against a given `now`, handed to `sink`: the table, then
// the closing lines even when the table output failed.
void renderReport(std::span<const BranchInfo> records, std::string_view current, const Options& options,
                  Instant now, const TableSink& sink);

}  // namespace stalewood
