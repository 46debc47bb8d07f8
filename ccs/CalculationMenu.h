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
    {.text = "Agents",
     .hotLetter = 'A',
     .key = 1,
     .description = "Compute the optimum number of trunks to handle the calls with 1 of 100 calls    blocked in busy "
                    "hour, and maximum number of call which can be handled.                           "},
    {.text = "Trunks",
     .hotLetter = 'T',
     .key = 2,
     .description = "Compute the number of agents needed to answer all calls, and the number of calls which can be "
                    "handled. "},
    {.text = "Calls",
     .hotLetter = 'C',
     .key = 3,
     .description = "Compute the number of agents needed and the optimum number of trunks."},
    {.text = "Exit to DOS",
     .hotLetter = 'E',
     .key = CalculationExitItem,
     .description = "Exit the system return control back to DOS"},
};

// Shows the menu over the main screen and erases it again; the kind chosen,
// or nothing for Esc and "Exit to DOS".
std::optional<SizingKind> ChooseCalculation(Screen& screen);

}  // namespace vosk
