// The main-menu service: a vertical menu in a box, built from a record of
// headings, entry texts and colours, that returns the chosen entry number.
// It owns only its drawing and its key handling; the caller keeps the entry
// to highlight (`choice`) from one pass to the next.
//
// Layout invariants: entries are numbered from 1; every entry is padded to
// the longest, so the highlight bar is equally wide on every entry; the box
// width follows from the longest prefixed entry, the side margins, the marker
// column and the box sides, and the box never reaches past the screen edges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screen/Cell.h"
#include "screen/Screen.h"

namespace vosk {

struct MainMenuColours {
    std::uint8_t headingText = Colour::White;  // also the highlighted entry's text
    std::uint8_t highlightBg = Colour::Red;
    std::uint8_t normalText = Colour::LightGrey;
    std::uint8_t boxBg = Colour::Blue;
    std::uint8_t frame = Colour::LightCyan;  // also the highlight marker
};

// Box styles the service draws.
namespace MainMenuStyle {
// A row of upper half blocks across the top, a single line under the
// headings, no side lines, a black shadow one column left and one row under.
inline constexpr int BlockTop = 5;
// A single-line frame all round, the same shadow.
inline constexpr int SingleLine = 1;
}  // namespace MainMenuStyle

// The settings of one menu.
struct MainMenu {
    std::vector<std::string> headings;  // one row each, centred in the box
    std::vector<std::string> entries;   // at most 26 when lettered
    bool letterPrefix = true;           // "A " before entry 1; the letter is its hot key
    int columns = 1;                    // entries fill column by column
    int left = 0;                       // box's left column; 0: centred on the screen
    int top = 3;                        // box's top row
    int boxStyle = MainMenuStyle::BlockTop;
    int sideMargin = 5;  // blanks between a box side and the entries
    MainMenuColours colours;
    bool escEnds = false;     // Esc ends the menu (result 0) instead of moving to the last entry
    bool saveScreen = false;  // give back the screen under the menu when it closes
};

// Where the service puts things, worked out from the settings.
struct MainMenuLayout {
    int left, top, right, bottom;  // the box, inclusive (shadow not included)
    int rowsPerColumn;
    int entryWidth;                                      // a prefixed entry padded to the longest
    int headingRow(int i) const { return top + 1 + i; }  // i from 0
    int firstEntryRow;
    int columnStep;  // marker column to marker column
    int firstMarkerCol;
    int markerCol(int entry) const { return firstMarkerCol + ((entry - 1) / rowsPerColumn) * columnStep; }
    int textCol(int entry) const { return markerCol(entry) + 1; }
    int entryRow(int entry) const { return firstEntryRow + (entry - 1) % rowsPerColumn; }
};

MainMenuLayout LayoutMainMenu(const MainMenu& menu);

// An entry as shown: the prefix (letter and one blank) and the text, padded.
std::string MainMenuEntryText(const MainMenu& menu, int entry);

// Draws the box with `highlighted` marked.
void DrawMainMenu(Screen& screen, const MainMenu& menu, int highlighted);

// Shows the menu with `choice` highlighted first and waits for a choice; the
// chosen entry is returned and left in `choice`. Returns 0 when Esc ended the
// menu (only with escEnds; `choice` keeps the highlighted entry). A left
// click on an entry chooses that entry, a click elsewhere the highlighted one.
// The cursor is hidden while the menu waits and given back afterwards.
int ShowMainMenu(Screen& screen, const MainMenu& menu, int& choice);

}  // namespace vosk
