// The standard rate table editor: the main menu's "   Edit Standard Rate
// tables". It shows one RateTable of rates.dat at a time on a single entry
// screen of 96 fields (name, description, the six value columns, the
// discount schedule) and views, edits, steps through and adds tables with
// the rate editors' bar (rates/RateEditor).
//
// Field order, which Tab follows: name, description, then across each row of
// the 16-row block (col1..col4 of row 1, of row 2, ...), then across each row
// of the 8-row block (col5, col6), then the four discount periods (start,
// end, discount), Saturday, Sunday.
#pragma once

#include <string>
#include <vector>

#include "windows/UtilityContext.h"

namespace vosk {

// The help band's texts: name and description; every other field shows a
// blank band.
const std::vector<std::string>& StandardRateHelpLines();

// Runs the editor on rates.dat in the current directory until the user
// quits its bar.
void runStandardRateEditor(UtilityContext& ctx);

}  // namespace vosk
