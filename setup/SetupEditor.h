// The setup editor: the main menu's "   Edit Setup table ". It shows the one
// SetupRecord of sup.dat on a single entry screen of 34 fields inside the
// editor frame, and saves it whole when an Edit is accepted and the record
// passes its check (call detail reporting or ACD must stay on).
//
// Invariants: the record and its SetupAmounts live from entry to exit; the
// ten amounts reach the record only through amountsToRecord, just before a
// save, so an Edit ended with Esc, or a refused one, never changes the
// stored counts. The record is read again on leaving, which drops whatever
// was not saved. A failed save is reported in a window and leaves the old
// file in place.
#pragma once

#include <string>
#include <vector>

#include "windows/UtilityContext.h"

namespace vosk {

// The help band's texts, line k for field k in tab order (fields 31 to 34
// have none and show a blank band).
const std::vector<std::string>& SetupHelpLines();

// Runs the editor in the current directory until the user quits its bar.
void runSetupEditor(UtilityContext& ctx);

}  // namespace vosk
