// voskutil from start to end: the start-up steps in their order, the main
// menu and the loop of menu, action, menu. Works with any Device, so the whole
// run can be driven through the in-memory device.
//
// Invariants: the start-up line and its 3-second pause come on every start;
// the list date is read once, before the menu first shows; the printer is
// opened once and stays open for the run; `choice` survives every action, so
// the menu reopens on the entry last chosen; only Quit leaves the loop.
#pragma once

#include <functional>
#include <memory>

#include "printing/Printer.h"
#include "process/Settings.h"
#include "screen/MainMenu.h"
#include "screen/Screen.h"
#include "windows/Notice.h"
#include "windows/UtilityContext.h"

namespace vosk {

// The line written at every start, before the 3-second pause.
inline constexpr const char* StartupLine = "Editor debug test mode  VODIDUVA    Warning!!!! ";
inline constexpr int StartupPauseMs = 3000;

// One action per menu entry A to E; an empty one returns straight to the menu.
struct VoskutilActions {
    std::function<void(UtilityContext&)> editStandardRates;  // A
    std::function<void(UtilityContext&)> editBandRates;      // B
    std::function<void(UtilityContext&)> makeRates;          // C
    std::function<void(UtilityContext&)> editSetup;          // D
    std::function<void(UtilityContext&)> editComm;           // E
};

// The menu entry numbers.
namespace VoskutilEntry {
inline constexpr int EditStandardRates = 1, EditBandRates = 2, MakeRates = 3, EditSetup = 4, EditComm = 5, Quit = 6;
}

// Where the menu shows an action's notice (UtilityContext::menuNotice): row
// 25, which the menu leaves blank.
inline constexpr NoticePlace MenuNoticePlace{
    .col = 1, .row = 25, .width = 80, .attr = MakeAttr(Colour::White, Colour::Blue)};

// The main menu's settings for the display kind.
MainMenu VoskutilMenu(bool monochrome);

// The main loop's background: black, rows 1 to 24 of character 176 in white
// on black, row 25 blank.
void DrawVoskutilBackground(Screen& screen);

using PrinterOpener = std::function<std::unique_ptr<Printer>(const InstallationSettings&)>;

// Runs voskutil on an open screen: start-up, main loop, end. Returns the exit
// code (0 after Quit). Actions that end the program do so themselves.
int RunVoskutil(Screen& screen, const VoskutilActions& actions, const InstallationSettings& settings,
                const PrinterOpener& openPrinter = OpenPrinter);

}  // namespace vosk
