// The pull-down menu: a vertical menu in a framed window with a header, whose
// items are chosen with Enter on the highlight or at once with their hot
// letter, and a help row under which the highlighted item's help text is
// shown. It owns its drawing and keys; the caller owns the settings and acts
// on the key returned.
//
// Invariants: the window is opened through the screen's window stack, and the
// two help rows are saved with it, so erasing the menu gives back exactly the
// screen that was beneath (help rows included). Disabled items are drawn in
// their own colour and can be neither highlighted nor chosen. The window
// settings of the screen are the caller's again when the menu is open.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screen/Cell.h"
#include "screen/Keys.h"
#include "screen/Screen.h"

namespace vosk {

struct PulldownColours {
    std::uint8_t frame = 0x1E;
    std::uint8_t header = 0x1E;
    std::uint8_t text = 0x17;       // an item that is not highlighted
    std::uint8_t highlight = 0x7F;  // the highlight bar (the whole inner width)
    std::uint8_t hotLetter = 0x1E;  // the select letter of an item that is not highlighted
    std::uint8_t help = 0x30;       // the help rows
    std::uint8_t disabled = 0x19;
    std::uint8_t shadow = 0x07;
};

struct PulldownItem {
    std::string text;   // shown from the second inner column (one blank margin)
    int row = 1;        // row within the menu, from 1 (the first row under the top frame)
    int selectPos = 1;  // position of the hot letter in text, from 1; 0: none
    int key = 0;        // what choosing the item returns
    std::string help;   // up to 160 characters over the two help rows
    bool enabled = true;
};

struct PulldownMenu {
    std::string header;     // in the top frame line
    int left = 1, top = 1;  // top-left frame corner
    int width = 20;         // frame included: right column = left + width - 1
    int helpRow = 24;       // the help text's first row; the second follows it
    FrameSet frame = DefaultFrame;
    PulldownColours colours;
    bool explode = false;  // open in growing stages
    int stepDelayMs = 0;   // pause per stage of the opening
    bool shadow = true;
    bool sound = false;
    std::vector<PulldownItem> items;
};

// How a choice ended: the chosen item's key, and the key that ended it
// (13 for Enter, the upper-cased hot letter, 27 for Esc or Ctrl-Break, when
// itemKey is 0).
struct MenuChoice {
    int itemKey = 0;
    int selectKey = 0;
};

inline constexpr int MenuSelectEnter = 13;
inline constexpr int MenuSelectEsc = 27;

// The menu's frame corners: bottom = top + the highest item row + 1.
struct PulldownBox {
    int left, top, right, bottom;
};
PulldownBox PulldownMenuBox(const PulldownMenu& menu);

// Opens the menu's window (and keeps the help rows beneath) and draws it with
// item `highlighted` (index into items, from 1) marked.
void OpenPulldownMenu(Screen& screen, const PulldownMenu& menu, int highlighted = 1);

// Waits for a choice on an open menu; highlighted (from 1) is where the bar
// starts, a disabled or missing item moving it to the first enabled one.
// Keys: Up/Down (wrapping), Home/End, Enter, an item's hot letter in either
// case, Esc. readKey defaults to Screen::waitKey; the cursor is hidden while
// the menu waits.
MenuChoice ChoosePulldownItem(Screen& screen, const PulldownMenu& menu, int highlighted = 1,
                              std::function<KeyWord()> readKey = {});

// Erases the menu opened by OpenPulldownMenu: the screen beneath returns.
void ErasePulldownMenu(Screen& screen);

// Open, choose, erase.
MenuChoice RunPulldownMenu(Screen& screen, const PulldownMenu& menu, int highlighted = 1,
                           std::function<KeyWord()> readKey = {});

}  // namespace vosk
