#pragma once

#include <cstdint>
#include <string_view>

namespace stalewood {

struct IntegerResult {
  std::int64_t value = 0;
  // Null on success, else "parse error" or "value out of range".
  const char* error = nullptr;
};

// Reads a signed 64-bit integer whose base comes from its prefix: "0b",
// "0o" and "0x" (either case), a leading "0" for octal, else decimal. One
// optional sign; "_" may stand between digits or after a base prefix.
IntegerResult parseInteger(std::string_view text);

}  // namespace stalewood
