// The pick list: a framed window listing a number of items, one per row, with
// a highlight bar the user moves and a choice taken with Enter or refused with
// Esc. The caller supplies each item's text by a routine from its number, so
// a list of any length costs only its visible rows: the routine is asked for
// the rows in view and for nothing else.
//
// Invariants: items are numbered from 1; the highlighted item is always in
// view; the window is opened through the screen's window stack and closed
// before the pick list returns, so the screen it covered (and the cursor) come
// back exactly. An item's text is cut to the window's interior.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "screen/Cell.h"
#include "screen/Keys.h"
#include "screen/Screen.h"

namespace vosk {

// The six colours of a pick list, in the order the callers give them.
struct PickListColours {
    std::uint8_t window = 0x1D;    // the interior and its blank rows
    std::uint8_t frame = 0x1B;     // the frame lines
    std::uint8_t header = 0x5E;    // the header text in the top frame line
    std::uint8_t item = 0x53;      // an item row that is not highlighted
    std::uint8_t selected = 0x3F;  // the highlight bar
    std::uint8_t scroll = 0x1C;    // the arrows on the right frame line that
                                   // show items above or below the rows in view
};

// On a monochrome display the caller's colours give way to these, so that a
// list looks as the main menu does there: rows, blank rows and frame plain,
// the highlight bar reversed, the header and the scroll arrows bright. (The
// colours of a colour display, mapped by their backgrounds, would show every
// row reversed and the bar barely apart.)
inline constexpr PickListColours MonochromePickListColours{0x07, 0x07, 0x0F, 0x07, 0x70, 0x0F};

struct PickList {
    int left = 5, top = 5, right = 75, bottom = 20;  // frame corners, inclusive
    FrameSet frame = DefaultFrame;
    PickListColours colours;
    std::string header;  // shown in the top frame line; empty: none
    int itemCount = 0;
    // The text of item n (1..itemCount).
    std::function<std::string(int)> itemText;
    // The item highlighted first; outside 1..itemCount: item 1.
    int start = 1;
};

struct PickResult {
    int item = 0;          // the highlighted item when the list ended; 0 for an empty list
    bool escaped = false;  // Esc (rather than Enter) ended the list
};

// Shows the list and waits for Enter or Esc (in MonochromePickListColours on
// a monochrome display). Keys: Up, Down, Home, End, PgUp,
// PgDn move the highlight (no wrapping); others are ignored. An empty list is
// not shown at all and comes back as {0, escaped}. readKey defaults to
// Screen::waitKey; the cursor is hidden while the list waits.
PickResult PickFromList(Screen& screen, const PickList& list, std::function<KeyWord()> readKey = {});

// The characters on the right frame line that mark more items above and below.
inline constexpr std::uint8_t PickMoreAbove = 24;  // up arrow
inline constexpr std::uint8_t PickMoreBelow = 25;  // down arrow

}  // namespace vosk
