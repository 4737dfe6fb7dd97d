#pragma once

#include <cstdint>
#include <string_view>

#include "sys/result.h"

namespace stalewood {

// Reads a signed 64-bit integer whose base comes from its prefix: "0b",
// "0o" and "0x" (either case), a leading "0" for octal, else decimal. One
// optional sign; "_" may stand between digits or after a base prefix.
// Fails with "parse error" or "value out of range".
Result<std::int64_t> parseInteger(std::string_view text);

}  // namespace stalewood
