// The calculator's screens: the main screen under the Select Calculation
// menu, and the three input screens that collect the SizingInputs, each with
// its six fields, help lines and key legend. One pass of the menu loop is
// RunCalculation: input screen, sizing, results, main screen again.
//
// Every field's range is checked again when the screen is finished, and on
// the agents screen a duration and wrap time of 0:00 together are refused
// there too, so no sizing ever divides by zero. Esc leaves without results.
#pragma once

#include <optional>
#include <string>

#include "ccs/CalculatorSession.h"
#include "ccs/Sizing.h"
#include "screen/Screen.h"

namespace vosk {

// No kind: the main screen; a kind: that input screen, its window open.
void DrawCalcScreen(Screen& screen, std::optional<SizingKind> kind = std::nullopt);

// The two help lines of field n (1..6) of kind's screen.
struct InputHelp {
    std::string line1, line2;
};
InputHelp InputHelpText(SizingKind kind, int field);

// Rows 24 and 25: the help lines of field n (1..6), black on cyan.
void ShowInputHelp(Screen& screen, SizingKind kind, int field);

// Adds the six fields of kind's screen, bound to session.inputs.
void BuildInputFields(CalculatorSession& session, SizingKind kind);

// One pass for kind: input screen, sizing and results, then the main screen
// (with a notice of where a printed report went).
void RunCalculation(CalculatorSession& session, SizingKind kind);

}  // namespace vosk
