#pragma once

#include <string>
#include <string_view>

namespace stalewood {

// Appends `value` between double quotes, written so that every byte of it
// can be read back: '"' and '\\' get a backslash, control characters become
// \a \b \f \n \r \t \v or \xNN, bytes that are not valid UTF-8 become \xNN,
// other characters that are not printable become \uNNNN or \UNNNNNNNN, and
// every printable character stays as it is.
void appendQuoted(std::string& out, std::string_view value);

// The same, as a text of its own.
std::string quoteValue(std::string_view value);

}  // namespace stalewood
