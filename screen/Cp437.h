// The character set of the cell array: code page 437, as a PC's video memory
// shows it. This module owns the one table from CP437 codes to Unicode code
// points (used in UTF-8 locales), the fallback for terminals that cannot show
// Unicode (an alternate-charset line-drawing symbol, else a plain ASCII
// character), and the reverse look-up for typed characters.
//
// Invariants: every one of the 256 codes maps to a printable, single-width
// code point (0x00 to a blank, 0xFF to a no-break space), so no code ever
// reaches the terminal as a control character; every fallback ASCII character
// is printable. Kept free of curses so tests and the rest of the code can use it.
#pragma once

#include <cstdint>
#include <optional>

namespace vosk {

// The Unicode code point that shows this CP437 character.
char32_t Cp437ToUnicode(std::uint8_t ch);

// What to show where Unicode is not available. acs is the letter that names a
// symbol of the terminal's alternate character set (the index of curses'
// acs_map: 'q' horizontal line, 'a' checker board, '+' right arrow, ...), or 0
// when there is none; ascii is always a printable ASCII character.
struct Cp437Fallback {
    char acs;
    char ascii;
};
Cp437Fallback Cp437FallbackFor(std::uint8_t ch);

// The CP437 code of a typed character: ASCII as itself, other code points
// where CP437 has them at 0x80..0xFF. The picture glyphs of the control codes
// (0x01..0x1F, 0x7F) are never returned, so typing a smiley cannot produce a
// control key. Nothing when CP437 has no such character.
std::optional<std::uint8_t> Cp437FromUnicode(char32_t cp);

}  // namespace vosk
