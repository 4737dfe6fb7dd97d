#pragma once

#include <string_view>

namespace stalewood {

// Removes the leading and trailing ASCII white space (tab, line feed,
// vertical tab, form feed, carriage return, space) and nothing else: white
// space outside ASCII, such as a no-break space, may begin or end a branch
// or author name, and stays.
std::string_view trimAsciiSpace(std::string_view text);

}  // namespace stalewood
