#pragma once

#include <string>
#include <string_view>

namespace stalewood {

// Appends `value` between double quotes with escapes, the way the option
// parser's messages show values: '"' and '\\' get a backslash, control
// characters become \a \b \f \n \r \t \v or \xNN, bytes that are not valid
// UTF-8 become \xNN, other characters that are not printable become \uNNNN
// or \UNNNNNNNN, and every printable character stays as it is.
void appendQuoted(std::string& out, std::string_view value);

std::string quoteValue(std::string_view value);

}  // namespace stalewood
