// What every screen of ccscalc shares, below them all: the session that lasts
// for the whole run, and the calculator's look (its window settings, its
// screen colours, the shading and where a notice appears). The run, the input
// screens and the results all include this header and none of them includes
// another for it, so the includes inside ccs/ run one way.
#pragma once

#include <cstdint>

#include "ccs/CcsTable.h"
#include "ccs/Sizing.h"
#include "printing/Printer.h"
#include "screen/EntryScreen.h"
#include "screen/Screen.h"
#include "windows/FramedWindow.h"
#include "windows/Notice.h"

namespace vosk {

// Every window of ccscalc: ╒ ╘ ╕ ╛ ═ │, exploding with 8 ms a stage.
inline constexpr const ProgramWindowSettings& CcsWindows = CalculatorWindows;

// Attributes of the calculator's screens.
namespace CcsAttr {
inline constexpr std::uint8_t Title = MakeAttr(Colour::Yellow, Colour::Black);
inline constexpr std::uint8_t Explanation = MakeAttr(Colour::LightCyan, Colour::Black);
inline constexpr std::uint8_t HelpRow = MakeAttr(Colour::Black, Colour::Cyan);
inline constexpr std::uint8_t Shade = MakeAttr(Colour::White, Colour::Black);
inline constexpr std::uint8_t Legend = MakeAttr(Colour::Black, Colour::LightGrey);
}  // namespace CcsAttr

inline constexpr std::uint8_t ShadeChar = 176;  // ░

// Where "Sent to ..." appears on the main screen after a printed report: row
// 23, free between the shaded area and the menu's description rows.
inline constexpr NoticePlace CalculatorNotice{
    .col = 1, .row = 23, .width = 80, .attr = MakeAttr(Colour::Yellow, Colour::Blue)};

// What lasts for the whole run.
struct CalculatorSession {
    CalculatorSession(Screen& s, Printer& p) : screen(s), printer(p), entry(s) {}

    Screen& screen;
    Printer& printer;
    CcsTable table;
    // The entry-screen record of the input screens, with ShowInputHelp as its
    // pre-edit routine; its fields are built afresh for every pass.
    EntryScreen entry;
    // The kind of the input screen now open, for ShowInputHelp.
    SizingKind kind = SizingKind::GivenAgents;
    // The numbers of the current pass; 0 whenever an input screen is built.
    SizingInputs inputs;
    // True until the paper prompt has been shown once.
    bool paperPromptPending = true;
};

}  // namespace vosk
