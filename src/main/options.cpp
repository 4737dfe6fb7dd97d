#include "main/options.h"

#include <optional>

#include "main/integer.h"
#include "main/option_table.h"
#include "text/quote.h"

namespace stalewood {

namespace {

const OptionSpec* findOption(std::string_view name) {
  for (const OptionSpec& option : kOptionTable) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// The truth value of a boolean word, or nothing for any other text.
std::optional<bool> booleanValue(std::string_view word) {
  for (std::string_view w : {"1", "t", "T", "TRUE", "true", "True"}) {
    if (word == w) return true;
  }
  for (std::string_view w : {"0", "f", "F", "FALSE", "false", "False"}) {
    if (word == w) return false;
  }
  return std::nullopt;
}

ParseResult failure(std::string message) {
  ParseResult result;
  result.outcome = ParseOutcome::Error;
  result.message = std::move(message);
  return result;
}

}  // namespace

ParseResult parseOptions(std::span<const std::string_view> args) {
  ParseResult result;
  Options& options = result.options;
  std::size_t next = 0;
  while (next < args.size()) {
    const std::string_view arg = args[next];
    if (arg.size() < 2 || arg[0] != '-') break;
    std::size_t dashes = 1;
    if (arg[1] == '-') {
      if (arg.size() == 2) break;  // "--" ends the options
      dashes = 2;
    }
    std::string_view name = arg.substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return failure("bad flag syntax: " + std::string(arg));
    }
    ++next;

    // A value may be attached after an "=" that is not the name's first byte.
    bool hasValue = false;
    std::string_view value;
    if (const std::size_t equals = name.find('=', 1); equals != std::string_view::npos) {
      hasValue = true;
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }

    const OptionSpec* option = findOption(name);
    if (option == nullptr) {
      return failure("flag provided but not defined: -" + std::string(name));
    }
    if (std::holds_alternative<HelpRequest>(option->field)) {
      result.outcome = ParseOutcome::Help;
      return result;
    }

    if (const auto* flag = std::get_if<bool Options::*>(&option->field)) {
      const std::optional<bool> truth = hasValue ? booleanValue(value) : true;
      if (!truth) {
        return failure("invalid boolean value " + quoteValue(value) + " for -" + std::string(name) + ": parse error");
      }
      options.*(*flag) = *truth;
      continue;
    }

    if (!hasValue) {
      if (next == args.size()) return failure("flag needs an argument: -" + std::string(name));
      value = args[next++];
    }
    if (const auto* text = std::get_if<std::string Options::*>(&option->field)) {
      options.*(*text) = std::string(value);
      continue;
    }
    const Result<std::int64_t> number = parseInteger(value);
    if (!number) {
      return failure("invalid value " + quoteValue(value) + " for flag -" + std::string(name) + ": " +
                     number.failureText());
    }
    options.*(std::get<std::int64_t Options::*>(option->field)) = *number;
  }
  return result;
}

}  // namespace stalewood
