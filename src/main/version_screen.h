#pragma once

#include <string>

namespace stalewood {

// The screen that -version shows on standard output.
std::string versionScreen();

}  // namespace stalewood
