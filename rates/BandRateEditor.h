// The band type rate table editor: the main menu's "   Edit Band type Rate
// table". It works on rates2.dat as the standard editor works on rates.dat
// (the same buffer rule, loading, bar and stepping: rates/RateEditor), with
// its entry screen split into four pages, all bound to the one record:
//
//   page 1  name and description (on the window's top frame line and its
//           title rule, which they overwrite), bands 1 to 6
//   page 2  bands 7 to 11
//   page 3  band 12
//   page 4  the discount schedule, with prompts
//
// A band takes three rows: its 40 area codes as two lines of 20, then its
// "First" and "Other" values. View, Edit and ADD run the page loop from page
// 1: PgDn and PgUp turn the page (staying at the ends), F9 or Esc ends it,
// and the editor window is closed and opened again, empty, after every page.
// Only an Edit or ADD ended with F9 writes. Page 1 is drawn again before the
// bar is shown and after Next and Previous.
#pragma once

#include <string>
#include <vector>

#include "windows/UtilityContext.h"

namespace vosk {

inline constexpr int BandRatePages = 4;

// Page 1's help band texts: the name, the description and the first area
// code of band 1; every other field of page 1, and every field of pages 2
// and 3, shows a blank band. Page 4 leaves row 23 alone.
const std::vector<std::string>& BandRateHelpLines();

// Runs the editor on rates2.dat in the current directory until the user
// quits its bar.
void runBandRateEditor(UtilityContext& ctx);

}  // namespace vosk
