#pragma once

#include <string>
#include <string_view>

namespace stalewood {

// The usage text, shown on standard error for -h and after every
// command-line error.
std::string usageText(std::string_view invocationName);

}  // namespace stalewood
