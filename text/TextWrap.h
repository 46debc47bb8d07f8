// Breaking a message into the lines of a window. Every window of ours that
// wraps a text (the save outcome and warning windows, the printer failure
// window) does it here, so a long path reads the same in each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vosk {

// Lines of at most width characters: broken at the last blank that fits,
// else just after the last "/" that fits (a long path breaks between its
// folders, not inside a name), else at the width. Blanks at a break are
// dropped, so no line is empty; a text indented with blanks keeps that
// indent on every line it continues on.
std::vector<std::string> WrapText(std::string_view text, int width);

}  // namespace vosk
