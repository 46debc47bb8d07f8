#include "text/TextWrap.h"

namespace vosk {

std::vector<std::string> WrapText(std::string_view text, int width) {
    if (width < 1) width = 1;
    const auto w = static_cast<std::size_t>(width);
    // The indent stays only where it leaves room for text beside it.
    std::size_t indent = text.find_first_not_of(' ');
    if (indent == std::string_view::npos || indent > w / 2) indent = 0;
    const std::string lead(indent, ' ');
    const std::size_t room = w - indent;
    std::string_view rest = text.substr(indent);
    std::vector<std::string> lines;
    while (rest.size() > room) {
        std::size_t cut = rest.rfind(' ', room), next = cut;
        if (cut == std::string_view::npos || cut == 0) {
            const std::size_t slash = rest.rfind('/', room - 1);
            cut = next = slash != std::string_view::npos && slash > 0 ? slash + 1 : room;
        }
        std::string_view line = rest.substr(0, cut);
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        lines.push_back(lead + std::string(line));
        rest.remove_prefix(next);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    if (!rest.empty() || lines.empty()) lines.push_back(lead + std::string(rest));
    return lines;
}

}  // namespace vosk
