#pragma once

#include <string>
#include <string_view>

namespace stalewood {

// The usage text, shown on standard error for -h and after every
// command-line error.
std::string usageText(std::string_view invocationName);

// The screen that -version shows on standard output.
std::string versionScreen();

}  // namespace stalewood
