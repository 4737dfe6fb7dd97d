#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "main/options.h"

namespace stalewood {

// The names "h" and "help" ask for the usage text instead of a run. They
// write no field and the usage text does not list them.
struct HelpRequest {};

// What an option does, and so its kind: it sets a boolean field (a boolean
// option, which takes no value but an attached truth word), a text field
// or an integer field (which take a value), or it asks for help.
using OptionField = std::variant<bool Options::*, std::string Options::*, std::int64_t Options::*, HelpRequest>;

struct OptionSpec {
  std::string_view name;  // without the dash
  OptionField field;
  std::string_view help;  // one line, for the usage text
};

// Every option the command line knows, each declared once. Kept in the
// order of the usage text, ascending by name byte for byte (so "V" comes
// first and "a" before "all"). The parser looks names up here, and the
// usage text lists each option but the help request from here.
inline constexpr OptionSpec kOptionTable[] = {
    {"V", &Options::showVersion, "Show version (shorthand)"},
    {"a", &Options::includeRemote, "Include remote branches (shorthand)"},
    {"all", &Options::includeRemote, "Include remote branches"},
    {"h", HelpRequest{}, ""},
    {"help", HelpRequest{}, ""},
    {"path", &Options::repoPath, "Path to git repository"},
    {"s", &Options::staleDays, "Only show branches older than N days (shorthand)"},
    {"stale", &Options::staleDays, "Only show branches older than N days"},
    {"version", &Options::showVersion, "Show version"},
};

static_assert(std::ranges::is_sorted(kOptionTable, {}, &OptionSpec::name),
              "the usage text lists the options in name order");
static_assert(std::ranges::none_of(kOptionTable,
                                   [](const OptionSpec& option) {
                                     return option.help.find('\n') != std::string_view::npos;
                                   }),
              "the usage text gives each option's help on one line");

// The word after an option's name in the usage text: what its value is.
// Empty for a boolean option, which takes none.
constexpr std::string_view typeWord(const OptionField& field) {
  if (std::holds_alternative<std::string Options::*>(field)) return "string";
  if (std::holds_alternative<std::int64_t Options::*>(field)) return "int";
  return "";
}

}  // namespace stalewood
