#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace stalewood {

// The parsed command line. Filled once by parseOptions, then only read.
struct Options {
  bool showVersion = false;
  std::string repoPath;
  bool includeRemote = false;
  std::int64_t staleDays = 0;
};

enum class ParseOutcome {
  Run,    // go on with the options
  Help,   // -h or -help: show the usage text, exit 0
  Error,  // bad command line: show the message and the usage text, exit 2
};

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::Run;
  Options options;
  std::string message;  // for Error: the message, without the newline that ends it
};

// Parses the arguments that follow the invocation name. The parse stops at
// the first argument that is not an option ("-" and "" included) or after
// "--"; whatever follows is never looked at.
ParseResult parseOptions(std::span<const std::string_view> args);

}  // namespace stalewood
