#include "text/SpreadsheetCells.h"

#include <charconv>
#include <cmath>

namespace vosk {

bool IsNumberText(std::string_view s) {
    if (s.empty() || s.front() == '+') return false;
    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

bool LooksLikeFormula(std::string_view s) {
    if (s.empty()) return false;
    switch (s.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r': return !IsNumberText(s);
        default: return false;
    }
}

namespace {

// Whether writing guards the text: it is formula-like behind any run of 's,
// so that a guard already in the text is never mistaken for ours.
bool NeedsGuard(std::string_view s) {
    const std::size_t quotes = s.find_first_not_of('\'');
    return quotes != std::string_view::npos && LooksLikeFormula(s.substr(quotes));
}

}  // namespace

std::string FormulaGuarded(std::string_view text) {
    return NeedsGuard(text) ? "'" + std::string(text) : std::string(text);
}

std::string FormulaUnguarded(std::string_view cell) {
    if (cell.starts_with('\'') && NeedsGuard(cell.substr(1))) cell.remove_prefix(1);
    return std::string(cell);
}

std::string CsvField(std::string_view content) {
    const bool blankEnd = !content.empty() && (content.front() == ' ' || content.back() == ' ');
    if (!blankEnd && content.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(content);
    std::string q = "\"";
    for (char c : content) {
        if (c == '"') q += '"';
        q += c;
    }
    return q + "\"";
}

}  // namespace vosk
