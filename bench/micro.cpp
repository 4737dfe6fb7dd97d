// Micro-benchmarks of the tool's own work on a listing of 100,000 branches:
// capturing it from a pipe, the listing parser, the date reader and the
// whole report rendered into memory. Git's part is measured by bench/run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>
#include <vector>

#include "repo/buffer.h"
#include "repo/listing.h"
#include "report/days.h"
#include "report/report.h"
#include "sys/output.h"

namespace {

constexpr int kRecords = 100000;

// A listing shaped like the one for-each-ref prints for the bench
// repositories: branch names with a prefix, committer dates spread over a
// year in several zones, authors with non-ASCII names.
std::string makeListing(int count, std::int64_t now) {
  static constexpr const char* kAuthors[] = {
      "Zoë Ångström",        "José Núñez",    "Łukasz Żółkiewski", "Søren Brøndsted", "Chloé Lefèvre",
      "Jürgen Groß",         "Ana Conceição", "Nguyễn Thị Hoa",    "Ирина Соколова",  "王小明",
      "Αλέξης Παπαδόπουλος", "Mia Lindqvist", "Ömer Çelik",        "Dvořák Jiří",     "Ada Byron"};
  static constexpr const char* kKinds[] = {"feature", "fix", "chore", "release", "exp", "user/zoë", "spike", "docs"};
  static constexpr int kZones[] = {0, 100, 200, -500, -800, 530, 900, -300, 1000};
  std::string listing;
  listing.reserve(static_cast<std::size_t>(count) * 96);
  std::uint64_t seed = 42;
  char line[256];
  for (int i = 0; i < count; ++i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    const std::int64_t age = static_cast<std::int64_t>((seed >> 33) % (365u * 86400u));
    const int zone = kZones[i % 9];
    const std::int64_t zoneSeconds = (zone / 100) * 3600 + (zone % 100) * 60;
    const std::int64_t local = now - age + zoneSeconds;
    const std::int64_t day = local / 86400;
    const std::int64_t second = local % 86400;
    // Civil date from days since 1970-01-01.
    const std::int64_t z = day + 719468;
    const std::int64_t era = z / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    const std::int64_t months = age / (30 * 86400);
    const int length = std::snprintf(
        line, sizeof line, "%s/b%06d-topic|%lld %s ago|%04lld-%02lld-%02lld %02lld:%02lld:%02lld %c%04d|%s\n",
        i == 0 ? "main" : kKinds[i % 8], i, static_cast<long long>(months > 0 ? months : age / 86400),
        months > 0 ? "months" : "days", static_cast<long long>(y), static_cast<long long>(m), static_cast<long long>(d),
        static_cast<long long>(second / 3600), static_cast<long long>(second / 60 % 60),
        static_cast<long long>(second % 60), zone < 0 ? '-' : '+', zone < 0 ? -zone : zone, kAuthors[(i * 7) % 15]);
    listing.append(line, static_cast<std::size_t>(length));
  }
  return listing;
}

stalewood::Instant benchNow() { return stalewood::instantFromClock(std::chrono::system_clock::now()); }

const std::string& listing() {
  static const std::string text = makeListing(kRecords, benchNow().seconds);
  return text;
}

// The listing read from a pipe into a ByteBuffer as runGit captures git's
// standard output: room for at least 64 KiB, then as much as the pipe
// gives. A thread of this process writes it.
void BM_CaptureListing(benchmark::State& state) {
  const std::string& text = listing();
  for (auto _ : state) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
      state.SkipWithError("cannot make a pipe");
      return;
    }
    (void)fcntl(ends[0], F_SETPIPE_SZ, 1 << 20);
    std::thread writer([&text, fd = ends[1]] {
      for (std::string_view rest = text; !rest.empty();) {
        const ssize_t written = ::write(fd, rest.data(), rest.size());
        if (written < 0) break;
        rest.remove_prefix(static_cast<std::size_t>(written));
      }
      ::close(fd);
    });
    stalewood::ByteBuffer captured;
    while (char* room = captured.reserveTail(65536)) {
      const ssize_t got = ::read(ends[0], room, captured.spare());
      if (got <= 0) break;
      captured.commit(static_cast<std::size_t>(got));
    }
    writer.join();
    ::close(ends[0]);
    benchmark::DoNotOptimize(captured.view().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_CaptureListing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ParseListing(benchmark::State& state) {
  const std::string& text = listing();
  for (auto _ : state) {
    std::vector<stalewood::BranchInfo> records = stalewood::parseBranchListing(text);
    benchmark::DoNotOptimize(records.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseListing)->Unit(benchmark::kMillisecond);

void BM_ParseDaysStale(benchmark::State& state) {
  const std::vector<stalewood::BranchInfo> records = stalewood::parseBranchListing(listing());
  const stalewood::Instant now = benchNow();
  for (auto _ : state) {
    std::int64_t total = 0;
    for (const stalewood::BranchInfo& record : records) {
      total += stalewood::parseDaysStale(record.ISODate, now).value_or(-1);
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(records.size()));
}
BENCHMARK(BM_ParseDaysStale)->Unit(benchmark::kMillisecond);

// From the captured listing to the finished report in memory: parse, days,
// layout and the closing lines.
void BM_RenderReport(benchmark::State& state) {
  const std::string& text = listing();
  const stalewood::Instant now = benchNow();
  std::string out;
  for (auto _ : state) {
    out.clear();
    const std::vector<stalewood::BranchInfo> records = stalewood::parseBranchListing(text);
    (void)stalewood::renderReport(records, "main", stalewood::ReportSettings{}, now, [&out](std::string_view block) {
      out.append(block);
      return stalewood::Result<void>();
    });
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_RenderReport)->Unit(benchmark::kMillisecond);

// What the tool does after git for-each-ref has ended, as it does it:
// parse, days, layout and the writes to /dev/null.
void BM_ReportToDevNull(benchmark::State& state) {
  const std::string& text = listing();
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (devNull < 0) {
    state.SkipWithError("cannot open /dev/null");
    return;
  }
  const stalewood::Instant now = benchNow();
  for (auto _ : state) {
    const std::vector<stalewood::BranchInfo> records = stalewood::parseBranchListing(text);
    (void)stalewood::renderReport(records, "main", stalewood::ReportSettings{}, now,
                                  [devNull](std::string_view block) { return stalewood::writeAll(devNull, block); });
  }
  ::close(devNull);
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReportToDevNull)->Unit(benchmark::kMillisecond);

}  // namespace
