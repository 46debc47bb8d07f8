// The text screen's unit: one CP437 character and one PC attribute, as a PC's
// video memory holds it. An attribute is foreground + 16 x background with the
// 16 PC colours (IRGB: 1 blue, 2 green, 4 red, 8 bright).
#pragma once

#include <array>
#include <cstdint>

namespace vosk {

inline constexpr int ScreenCols = 80;
inline constexpr int ScreenRows = 25;

struct Cell {
    std::uint8_t ch = ' ';
    std::uint8_t attr = 0x07;
    bool operator==(const Cell&) const = default;
};

using CellGrid = std::array<Cell, ScreenCols * ScreenRows>;

// PC text colours by name.
namespace Colour {
inline constexpr std::uint8_t Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6, LightGrey = 7,
                              DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11, LightRed = 12,
                              LightMagenta = 13, Yellow = 14, White = 15;
}

constexpr std::uint8_t MakeAttr(int fg, int bg) { return static_cast<std::uint8_t>((fg & 0x0F) + 16 * (bg & 0x0F)); }

// The six frame characters of a window, in the order the window service takes
// them: top-left, bottom-left, top-right, bottom-right, horizontal, vertical.
struct FrameSet {
    std::uint8_t topLeft, bottomLeft, topRight, bottomRight, horizontal, vertical;
};

// ╔ ╚ ╗ ╝ ═ ║: the editors of voskutil.
inline constexpr FrameSet DoubleFrame{
    .topLeft = 201, .bottomLeft = 200, .topRight = 187, .bottomRight = 188, .horizontal = 205, .vertical = 186};
// ╒ ╘ ╕ ╛ ═ │: the window service's default, kept by ccscalc.
inline constexpr FrameSet DefaultFrame{
    .topLeft = 213, .bottomLeft = 212, .topRight = 184, .bottomRight = 190, .horizontal = 205, .vertical = 179};
// ┌ └ ┐ ┘ ─ │
inline constexpr FrameSet SingleFrame{
    .topLeft = 218, .bottomLeft = 192, .topRight = 191, .bottomRight = 217, .horizontal = 196, .vertical = 179};

}  // namespace vosk
