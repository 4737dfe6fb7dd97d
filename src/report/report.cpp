#include "report/report.h"

#include <charconv>

#include "text/output.h"

namespace stalewood {

namespace {

constexpr std::string_view kHeader = "Branch\tLast Commit\tAuthor\tDays Stale\n";
constexpr std::string_view kRule = "------\t-----------\t------\t----------\n";
constexpr std::string_view kColorYellow = "\033[33m";
constexpr std::string_view kColorRed = "\033[31m";
constexpr std::string_view kColorReset = "\033[0m";
constexpr std::string_view kLegend = "\n* = current branch\n";
constexpr std::string_view kRemoteNote = "Showing local and remote branches\n";

}  // namespace

void renderReport(std::span<const BranchInfo> records, std::string_view current, const Options& options,
                  Instant now, const TableSink& sink) {
  TableWriter table;
  std::size_t estimate = kHeader.size() + kRule.size();
  for (const BranchInfo& record : records) {
    estimate += record.Name.size() + record.RelativeDate.size() + record.Author.size() + 32;
  }
  table.reserve(estimate);
  table.write(kHeader);
  table.write(kRule);

  for (const BranchInfo& record : records) {
    const std::int64_t days = parseDaysStale(record.ISODate, now);
    if (options.staleDays > 0 && days <= options.staleDays) continue;
    const std::string_view marker = record.Name == current ? "*" : " ";
    char number[24];
    std::string_view daysText = "<1";
    if (days > 0) {
      const auto result = std::to_chars(number, number + sizeof number, days);
      daysText = std::string_view(number, static_cast<std::size_t>(result.ptr - number));
    }
    const std::string_view color = days > 90 ? kColorRed : days > 30 ? kColorYellow : "";
    const std::string_view reset = color.empty() ? "" : kColorReset;
    for (const std::string_view piece : {color, marker, record.Name, reset, std::string_view("\t"), record.RelativeDate,
                                         std::string_view("\t"), record.Author, std::string_view("\t"), color,
                                         daysText, reset, std::string_view("\n")}) {
      table.write(piece);
    }
  }
  // A failed table write is not reported; the closing lines still go out.
  (void)table.flush(sink);
  (void)sink(kLegend);
  if (options.includeRemote) (void)sink(kRemoteNote);
}

void printReport(std::span<const BranchInfo> records, std::string_view current, const Options& options) {
  const Instant now = instantFromClock(std::chrono::system_clock::now());
  renderReport(records, current, options, now, [](std::string_view block) { return writeAll(1, block); });
}

}  // namespace stalewood
