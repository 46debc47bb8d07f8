// Notices: one short line that tells the user where something just went
// ("Saved sup.dat", "Sent to lp -o raw", "Written to printer.txt"), written
// on a row that is free at that moment and taken away by the next key. Every
// screen that saves a file or prints uses this one service, each with the
// place its own layout leaves free.
//
// A notice changes no window and no stored byte: it remembers the cells it
// covers and, when the next key arrives, gives back each cell that still
// shows the notice. Cells that something else drew over since are left as
// they are, so a screen redrawn under a notice is never spoiled by it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/Screen.h"

namespace vosk {

// Where a notice goes: the first column and the row, the widest it may be
// (its blank on each side included) and its colour.
struct NoticePlace {
    int col = 1, row = 25;
    int width = 80;
    std::uint8_t attr = MakeAttr(Colour::White, Colour::Blue);
};

// Writes " text " at place (a text too long for the width loses its middle,
// marked "...") and takes it away at the next key. A notice still showing is
// taken away first.
void ShowNotice(Screen& screen, const NoticePlace& place, std::string_view text);

// The text of a notice after a good save: "Saved sup.dat".
std::string SavedNotice(std::string_view fileName);

}  // namespace vosk
