// The help viewer: shows a topic of an open help file in a framed window at
// the viewer's place, turns pages, selects and follows cross-references, goes
// back through the history and offers the topic index list. The window is a
// window of the screen's stack: on leaving it is closed and the screen
// beneath comes back exactly. Keys come from the viewer's key reader, so an
// editor's clock keeps ticking while help waits.
//
// Keys: Left/Right previous/next cross-reference on the page, Up/Down one on
// an earlier/later line (wrapping within the page), PgUp/PgDn, Home/End
// first/last page, Enter follows the selected cross-reference, Alt-F1 or
// BackSpace goes back, F1 opens the index list, Esc leaves.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "help/HelpFile.h"
#include "screen/Keys.h"

namespace vosk {

class Screen;

// The help window's eight attributes, in the order an editor gives them.
struct HelpColours {
    std::uint8_t frame, text, header, selectedRef, ref, highlight1, highlight2, highlight3;
};
// The setup and comm editors.
inline constexpr HelpColours SetupHelpColours{0x1B, 0x17, 0x1E, 0x5E, 0x1A, 0x1E, 0x1F, 0x1B};
// The standard and band type rate table editors.
inline constexpr HelpColours RateHelpColours{0x1D, 0x1B, 0x5F, 0x5F, 0x3F, 0x1E, 0x1F, 0x1B};
// What the viewer shows instead of either on a monochrome display, where the
// rate editors' colours would show the selected and the other references
// alike (both reversed): plain frame and text, a bright header and
// highlights, references underlined, the selected one reversed.
inline constexpr HelpColours MonochromeHelpColours{0x07, 0x07, 0x0F, 0x70, 0x01, 0x0F, 0x0F, 0x0F};

// Where the help window goes: its left column, top row and bottom row; the
// file gives its width.
struct HelpWindowPlace {
    int left, top, bottom;
};
inline constexpr HelpWindowPlace SetupHelpWindow{.left = 2, .top = 3, .bottom = 25};
inline constexpr HelpWindowPlace RateHelpWindow{.left = 8, .top = 7, .bottom = 19};

// The editors ask for two columns in the topic index list.
inline constexpr int HelpIndexColumns = 2;

// The lines of a page that fit inside the window's frame; at least one.
int HelpLinesPerPage(HelpWindowPlace place);

// One place in a topic, as the history keeps it.
struct HelpPlace {
    int topic = 0, page = 0, ref = -1;
    bool operator==(const HelpPlace&) const = default;
};

// The places left, newest last: a ring of 20 slots, so it holds the last 19.
class HelpHistory {
public:
    static constexpr int Slots = 20;
    void clear() { head_ = tail_ = 0; }
    void push(const HelpPlace& place);
    std::optional<HelpPlace> pop();
    int size() const { return (head_ - tail_ + Slots) % Slots; }

private:
    std::array<HelpPlace, Slots> ring_{};
    int head_ = 0, tail_ = 0;  // head: next slot to write; empty when equal
};

// What the viewer keeps for one open help file: the window's place and
// colours and the index columns asked for (fewer show when the names are too
// wide: FittingIndexColumns), the places left, and the key reader it waits
// with. A fresh one goes with each opening of the file.
struct HelpViewer {
    HelpWindowPlace place = SetupHelpWindow;
    HelpColours colours = SetupHelpColours;
    int indexColumns = HelpIndexColumns;
    HelpHistory history;
    std::function<KeyWord()> keyReader;  // empty: Screen::waitKey
};

// Shows the topic until the user leaves help. Topic 0, a topic above the
// file's count or one without text shows nothing, so an entry screen's F1
// routine can hand over a field's help index as it is.
void ShowHelp(Screen& screen, const HelpFile& help, HelpViewer& viewer, int topic);

}  // namespace vosk
