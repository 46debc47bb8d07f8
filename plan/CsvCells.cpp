/*
 * Cuts blanks and tabs off both ends of a cell before its bytes are judged as a key or a number.
 */
#include "plan/CsvCells.h"

#include <charconv>

namespace vosk::cells {

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

std::string ColumnKey(std::string_view name) {
    std::string k;
    // Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61).
    for (char c : Trimmed(name))
        k += c == ' ' || c == '-' ? '_' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c);
    return k;
}

bool WholeNumber(std::string_view s, long long& v) {
    s = Trimmed(s);
    if (s.empty() || s.front() == '+' || s.front() == '-') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // Digits must fill the cell: "12x" fails here, though v already holds 12.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace vosk::cells
