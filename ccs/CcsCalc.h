// ccscalc from start to end: the start-up steps in their order (printer,
// entry-screen record, title screen, loading the traffic table), the menu
// loop of sizing passes, and the closing screen. Works with any Device, so a
// whole run can be driven through the in-memory device.
//
// Invariants: the traffic table is loaded once and never changed; the
// printer is opened once and stays open for the run; the paper prompt is
// pending from start-up until the first report goes to the printer; nothing
// typed on an input screen survives its pass. A missing or malformed table
// ends the program through ExitProgram with its halt line and exit code.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ccs/CalculatorSession.h"
#include "printing/Printer.h"
#include "process/Settings.h"
#include "screen/Screen.h"

namespace vosk {

inline constexpr int TitlePauseMs = 3000;
inline constexpr int TitleBoxPauseMs = 50;
inline constexpr const char* LoadingLine = "One moment to load the CCS.DAT data file ...";

// Sets the input screens' colours (prompt 0x0F, field and field being edited
// 0x70), numeric entry and ShowInputHelp as the pre-edit routine.
void PrepareEntryRecord(CalculatorSession& session);

// The title screen: five nested single-line boxes, the program's name and
// three lines about it, shown for 3 seconds.
void ShowTitleScreen(Screen& screen);

// The closing screen: a window of thanks, "  Hit Any Key To Continue ..  ",
// one key, then a cleared screen.
void ShowClosingScreen(Screen& screen);

// The loop of Select Calculation menu and sizing passes, until Esc or "Exit
// to DOS".
void RunMenuLoop(CalculatorSession& session);

// The exit code ccscalc ends with when its traffic table was not loaded
// (ccs/CcsTable): 106 for a malformed number, 100 for a failed read, 1 for
// a file that is missing or cannot be used.
int CcsHaltExitCode(Status status);

using CalculatorPrinterOpener = std::function<std::unique_ptr<Printer>(const InstallationSettings&)>;

// The whole run on an open screen; the traffic table is read from directory.
// Returns 0 after the closing screen; a table that cannot be loaded ends the
// program (ExitProgram) with 1, 106 or 100.
int RunCcsCalc(Screen& screen, const InstallationSettings& settings,
               const CalculatorPrinterOpener& openPrinter = OpenPrinter, const std::string& directory = ".");

}  // namespace vosk
