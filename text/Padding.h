// Text padding for lists, the clock and reports: a text left-aligned or
// right-aligned in a width with a fill character (a longer text is cut to
// the width), and whole numbers in a width.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vosk {

inline std::string PadRight(std::string_view s, int width, char fill = ' ') {
    std::string r(s.substr(0, static_cast<std::size_t>(width < 0 ? 0 : width)));
    r.append(static_cast<std::size_t>(width) - r.size(), fill);
    return r;
}

inline std::string PadLeft(std::string_view s, int width, char fill = ' ') {
    std::string r(s.substr(0, static_cast<std::size_t>(width < 0 ? 0 : width)));
    return std::string(static_cast<std::size_t>(width) - r.size(), fill) + r;
}

// A whole number right-aligned in at least width characters (never cut).
inline std::string NumberInWidth(long long n, int width) {
    std::string s = std::to_string(n);
    if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return s;
}

}  // namespace vosk
