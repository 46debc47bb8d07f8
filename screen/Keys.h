// Key words: what every screen reads. A key word is the PC keyboard's
// scan code x 256 + character (F9 = 0x4300, Enter = 0x1C0D). Devices turn
// terminal input into these words in one place; nothing else sees terminal
// key codes. Mouse events get words of their own above the keyboard's range
// of scan codes (0xF0xx), so they can never collide with a real key; so does
// the word for a control character in pasted text (0xF1FE).
#pragma once

#include <cstdint>
#include <string>

namespace vosk {

using KeyWord = std::uint16_t;

namespace Key {
inline constexpr KeyWord Esc = 0x011B;
inline constexpr KeyWord Enter = 0x1C0D;
inline constexpr KeyWord CtrlEnter = 0x1C0A;  // also Ctrl-J on a terminal
inline constexpr KeyWord Tab = 0x0F09;
inline constexpr KeyWord ShiftTab = 0x0F00;
inline constexpr KeyWord BackSpace = 0x0E08;
inline constexpr KeyWord Space = 0x3920;
inline constexpr KeyWord CtrlBreak = 0x0000;  // Ctrl-C in raw mode arrives as this
// Ctrl-@ (Ctrl-2): the NUL character, which terminals also send for
// Ctrl-Space. Its own word, so that it is never taken for Ctrl-Break.
inline constexpr KeyWord CtrlAt = 0x0300;
inline constexpr KeyWord F1 = 0x3B00;
inline constexpr KeyWord F2 = 0x3C00;
inline constexpr KeyWord F3 = 0x3D00;
inline constexpr KeyWord F4 = 0x3E00;
inline constexpr KeyWord F5 = 0x3F00;
inline constexpr KeyWord F6 = 0x4000;
inline constexpr KeyWord F7 = 0x4100;
inline constexpr KeyWord F8 = 0x4200;
inline constexpr KeyWord F9 = 0x4300;
inline constexpr KeyWord F10 = 0x4400;
inline constexpr KeyWord AltF1 = 0x6800;
inline constexpr KeyWord Home = 0x4700;
inline constexpr KeyWord Up = 0x4800;
inline constexpr KeyWord PgUp = 0x4900;
inline constexpr KeyWord Left = 0x4B00;
inline constexpr KeyWord Right = 0x4D00;
inline constexpr KeyWord End = 0x4F00;
inline constexpr KeyWord Down = 0x5000;
inline constexpr KeyWord PgDn = 0x5100;
inline constexpr KeyWord Ins = 0x5200;
inline constexpr KeyWord Del = 0x5300;
inline constexpr KeyWord CtrlLeft = 0x7300;   // word left
inline constexpr KeyWord CtrlRight = 0x7400;  // word right
inline constexpr KeyWord CtrlHome = 0x7700;
inline constexpr KeyWord CtrlEnd = 0x7500;
// The terminal's own keys, which no screen sees: Ctrl-L redraws the screen,
// Ctrl-Z suspends the program (in raw mode they arrive as bytes 12 and 26).
inline constexpr KeyWord CtrlL = 0x260C;
inline constexpr KeyWord CtrlZ = 0x2C1A;

// A control character inside pasted text (a Tab, a line end, an Esc): not a
// key, so a paste can neither move between fields nor end a screen; where
// text is typed it is refused as any character the field cannot take. Its
// low byte is no letter, so no letter-chosen command takes it either.
inline constexpr KeyWord PastedControl = 0xF1FE;

// Mouse events (the main menu uses them).
inline constexpr KeyWord MouseLeft = 0xF001;
inline constexpr KeyWord MouseRight = 0xF002;
inline constexpr KeyWord MouseUp = 0xF003;    // movement or wheel up
inline constexpr KeyWord MouseDown = 0xF004;  // movement or wheel down
}  // namespace Key

constexpr std::uint8_t KeyChar(KeyWord k) { return static_cast<std::uint8_t>(k & 0xFF); }
constexpr std::uint8_t KeyScan(KeyWord k) { return static_cast<std::uint8_t>(k >> 8); }
constexpr bool IsMouse(KeyWord k) { return (k & 0xFF00) == 0xF000; }

// Where a mouse event happened: 1-based column and row, 0 when not known.
struct MousePosition {
    int col = 0;
    int row = 0;
    bool operator==(const MousePosition&) const = default;
};

// The key word a PC keyboard gives for an ordinary character (its scan code in
// the high byte where the character has a key of its own, US layout).
KeyWord CharKey(std::uint8_t ch);

// The one-byte coding used where a single byte is read (the action bar): a
// character as itself, an extended key (character 0) as scan code + 128, so
// F1 is 187, Left 203, Right 205.
std::uint8_t ExtendedByte(KeyWord k);

// A readable name for test messages and logs ("F9", "Shift-Tab", "'a'").
std::string KeyName(KeyWord k);

}  // namespace vosk
