#include "screen/Keys.h"

#include <cstdio>

namespace vosk {

namespace {
// Scan codes of the US PC keyboard for the printable ASCII range 0x20..0x7E.
// clang-format off
constexpr std::uint8_t kScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // space ! " # $ % & ' ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,                                      // 0-9
    0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03,                                                        // : ; < = > ? @
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // A-M
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // N-Z
    0x1A, 0x2B, 0x1B, 0x07, 0x0C, 0x29,                                                              // [ \ ] ^ _ `
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,                    // a-m
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,                    // n-z
    0x1A, 0x2B, 0x1B, 0x29,                                                                          // { | } ~
};
// clang-format on
}  // namespace

KeyWord CharKey(std::uint8_t ch) {
    switch (ch) {
        case 8: return Key::BackSpace;
        case 9: return Key::Tab;
        case 10: return Key::CtrlEnter;
        case 13: return Key::Enter;
        case 27: return Key::Esc;
        default: break;
    }
    if (ch >= 0x20 && ch <= 0x7E) return static_cast<KeyWord>(kScan[ch - 0x20] << 8 | ch);
    return ch;
}

std::uint8_t ExtendedByte(KeyWord k) {
    if (KeyChar(k) != 0) return KeyChar(k);
    return static_cast<std::uint8_t>(KeyScan(k) + 128);
}

std::string KeyName(KeyWord k) {
    struct Named {
        KeyWord k;
        const char* name;
    };
    // clang-format off
    static constexpr Named names[] = {
        {Key::Esc, "Esc"}, {Key::Enter, "Enter"}, {Key::CtrlEnter, "Ctrl-Enter"}, {Key::Tab, "Tab"},
        {Key::ShiftTab, "Shift-Tab"}, {Key::BackSpace, "BkSp"}, {Key::CtrlBreak, "Ctrl-Break"}, {Key::CtrlAt, "Ctrl-@"},
        {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"},
        {Key::F6, "F6"}, {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"},
        {Key::AltF1, "Alt-F1"}, {Key::Home, "Home"}, {Key::Up, "Up"}, {Key::PgUp, "PgUp"},
        {Key::Left, "Left"}, {Key::Right, "Right"}, {Key::End, "End"}, {Key::Down, "Down"},
        {Key::PgDn, "PgDn"}, {Key::Ins, "Ins"}, {Key::Del, "Del"}, {Key::CtrlLeft, "Ctrl-Left"},
        {Key::CtrlRight, "Ctrl-Right"}, {Key::CtrlL, "Ctrl-L"}, {Key::CtrlZ, "Ctrl-Z"}, {Key::MouseLeft, "mouse left"},
        {Key::MouseRight, "mouse right"}, {Key::MouseUp, "mouse up"}, {Key::MouseDown, "mouse down"},
        {Key::PastedControl, "pasted control character"},
    };
    // clang-format on
    for (const auto& n : names)
        if (n.k == k) return n.name;
    char buf[32];
    if (KeyChar(k) >= 0x20 && KeyChar(k) < 0x7F) std::snprintf(buf, sizeof buf, "'%c'", KeyChar(k));
    else std::snprintf(buf, sizeof buf, "0x%04X", k);
    return buf;
}

}  // namespace vosk
