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

#include "ccs/CcsCalc.h"
#include "ccs/Sizing.h"
#include "screen/Screen.h"
#include "windows/Notice.h"

namespace vosk {

// Attributes of the calculator's screens.
namespace CcsAttr {
inline constexpr std::uint8_t Title = MakeAttr(Colour::Yellow, Colour::Black);
inline constexpr std::uint8_t Explanation = MakeAttr(Colour::LightCyan, Colour::Black);
inline constexpr std::uint8_t HelpRow = MakeAttr(Colour::Black, Colour::Cyan);
inline constexpr std::uint8_t Shade = MakeAttr(Colour::White, Colour::Black);
inline constexpr std::uint8_t Legend = MakeAttr(Colour::Black, Colour::LightGrey);
}  // namespace CcsAttr

inline constexpr std::uint8_t ShadeChar = 176;  // ░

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

// Where "Sent to ..." appears on the main screen after a printed report: row
// 23, free between the shaded area and the menu's description rows.
inline constexpr NoticePlace CalculatorNotice{1, 23, 80, MakeAttr(Colour::Yellow, Colour::Blue)};

// One pass for kind: input screen, sizing and results, then the main screen
// (with a notice of where a printed report went).
void RunCalculation(CalculatorSession& session, SizingKind kind);

}  // namespace vosk
