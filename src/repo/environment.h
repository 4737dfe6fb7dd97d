#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stalewood {

// The environment a Git child gets: the inherited entries followed by
// "PWD=" and `pwd`; of a name given more than once only the last entry is
// kept, at its own place; entries without "=" pass unchanged; empty
// entries are dropped.
std::vector<std::string> childEnvironment(std::span<const std::string_view> inherited, std::string_view pwd);

}  // namespace stalewood
