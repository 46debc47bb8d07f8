// The cells of the planner's CSV inputs (the groups' CSV, the shift and
// need files), read the one way all of them are: a value trimmed of the
// blanks and tabs around it, a header's column name as its key, a whole
// number, a value quoted in a message.
#pragma once

#include <string>
#include <string_view>

namespace vosk::cells {

// s without the blanks and tabs around it.
std::string_view Trimmed(std::string_view s);

// The key a header's column name stands for: trimmed, lower case, blanks
// and dashes as underscores ("Service Level" is service_level).
std::string ColumnKey(std::string_view name);

// Whether s, trimmed, is a whole number of digits only (no sign), set in v.
bool WholeNumber(std::string_view s, long long& v);

// s between single quotes, as a message shows a value: 'x'.
std::string Quoted(std::string_view s);

}  // namespace vosk::cells
