// A text as a JSON string, for the programs that write JSON for scripts.
#pragma once

#include <string>
#include <string_view>

namespace vosk {

// The text in double quotes with JSON's escapes: \" and \\, control
// characters as \n, \t or \u00XX, and each byte that is not part of valid
// UTF-8 as the code point of the same number (\u0080 to \u00ff), so that
// the string is valid JSON whatever bytes a file name or value holds.
std::string JsonString(std::string_view text);

}  // namespace vosk
