// Screens as pictures: a block of what a device shows, one line a row, so a
// test compares a whole window or screen at once and a failure prints the
// rows that differ. A cell appears as the glyph a UTF-8 terminal shows for
// its CP437 code (screen/Cp437: ╔ ═ ░ ▀ ►), except code 0, shown as ␀, which
// the terminal shows as a blank: in a picture no two codes look alike.
// Attributes have a picture of their own, one letter a cell from a legend.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "screen/Cell.h"
#include "screen/Cp437.h"
#include "screen/MemoryDevice.h"

namespace vosk::testkit {

// The UTF-8 of one cell's glyph.
inline std::string Glyph(std::uint8_t ch) {
    const char32_t cp = ch == 0 ? U'\u2400' : Cp437ToUnicode(ch);
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Rows top..bottom of columns left..right (1-based, both ends included),
// each row ended by a newline.
inline std::string Picture(const CellGrid& cells, int top, int bottom, int left = 1, int right = ScreenCols) {
    std::string s;
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) s += Glyph(cells[(row - 1) * ScreenCols + (col - 1)].ch);
        s += '\n';
    }
    return s;
}

inline std::string Picture(const MemoryDevice& device, int top, int bottom, int left = 1, int right = ScreenCols) {
    return Picture(device.cells(), top, bottom, left, right);
}

// The attributes of the same cells: the legend's letter for each, and '?'
// for an attribute the legend does not name (so a legend never uses '?').
inline std::string AttrPicture(const CellGrid& cells, const std::map<std::uint8_t, char>& legend, int top, int bottom,
                               int left = 1, int right = ScreenCols) {
    std::string s;
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            const auto letter = legend.find(cells[(row - 1) * ScreenCols + (col - 1)].attr);
            s += letter == legend.end() ? '?' : letter->second;
        }
        s += '\n';
    }
    return s;
}

inline std::string AttrPicture(const MemoryDevice& device, const std::map<std::uint8_t, char>& legend, int top,
                               int bottom, int left = 1, int right = ScreenCols) {
    return AttrPicture(device.cells(), legend, top, bottom, left, right);
}

}  // namespace vosk::testkit
