// The "Select Calculation" pull-down menu of ccscalc: four items chosen with
// Enter or their first letter, each with a description on the help rows 24
// and 25. Built afresh, highlight on the first item, every time it is shown.
#pragma once

#include <optional>

#include "ccs/Sizing.h"
#include "screen/Screen.h"

namespace vosk {

struct CalculationItem {
    const char* text;
    char hotLetter;
    int key;                  // 1..3: the SizingKind; 4: Exit to DOS
    const char* description;  // 80 characters on row 24, the rest on row 25
};

inline constexpr int CalculationExitItem = 4;

inline constexpr CalculationItem CalculationItems[] = {
    {"Agents", 'A', 1,
     "Compute the optimum number of trunks to handle the calls with 1 of 100 calls    blocked in busy hour, "
     "and maximum number of call which can be handled.                           "},
    {"Trunks", 'T', 2,
     "Compute the number of agents needed to answer all calls, and the number of calls which can be handled. "},
    {"Calls", 'C', 3, "Compute the number of agents needed and the optimum number of trunks."},
    {"Exit to DOS", 'E', 4, "Exit the system return control back to DOS"},
};

// Shows the menu over the main screen and erases it again; the kind chosen,
// or nothing for Esc and "Exit to DOS".
std::optional<SizingKind> ChooseCalculation(Screen& screen);

}  // namespace vosk
