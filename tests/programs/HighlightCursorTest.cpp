// The terminal's cursor on the highlighted entry: at every key wait of a
// menu, list or bar that hides the caret, the cursor the device is told to
// place stands on the first highlighted cell, found in the picture itself
// (the first cell in reading order in the highlight's colour), so a screen
// reader or braille display that follows the cursor reads the entry. Each
// service runs as its program sets it up.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ccs/CalculationMenu.h"
#include "programs/Voskutil.h"
#include "screen/MainMenu.h"
#include "screen/MemoryDevice.h"
#include "screen/PickList.h"
#include "screen/Screen.h"
#include "tests/support/CaseNames.h"
#include "windows/ActionBar.h"

namespace vosk {
namespace {

// The picture and the cursor at every key wait.
class ShotDevice : public MemoryDevice {
public:
    struct Shot {
        CellGrid cells;
        CursorState cursor;
    };
    std::vector<Shot> shots;
    std::optional<KeyWord> readKey(int timeoutMs) override {
        shots.push_back({cells(), cursor()});
        return MemoryDevice::readKey(timeoutMs);
    }
};

struct Place {
    int col = 0, row = 0;
    bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Place& p) { return out << p.col << "," << p.row; }

struct HighlightCase {
    const char* what;
    std::function<void(Screen&)> run;
    std::vector<KeyWord> keys;
    std::function<bool(std::uint8_t attr)> highlighted;  // a cell of the bar
    int firstRow, lastRow;                               // where the entries stand
};

void PrintTo(const HighlightCase& c, std::ostream* out) { *out << c.what; }

// The first highlighted cell in reading order, or 0,0.
Place FirstHighlighted(const CellGrid& g, const HighlightCase& c) {
    for (int r = c.firstRow; r <= c.lastRow; ++r)
        for (int col = 1; col <= ScreenCols; ++col)
            if (c.highlighted(g[static_cast<std::size_t>((r - 1) * ScreenCols + col - 1)].attr)) return {col, r};
    return {};
}

std::vector<HighlightCase> Cases() {
    const std::uint8_t redBg = static_cast<std::uint8_t>(Colour::Red) << 4;
    PickList makerList;  // the rate-file maker's window, (5,5)-(75,20)
    makerList.header = "For Intra Lata, Intra State  Rate1: ";
    makerList.itemCount = 30;
    makerList.itemText = [](int n) { return "Table " + std::to_string(n); };
    return {
        {"voskutil main menu",
         [](Screen& s) {
             DrawVoskutilBackground(s);
             int choice = 1;
             ShowMainMenu(s, VoskutilMenu(false), choice);
         },
         {Key::Down, Key::Down, Key::Up, Key::End, Key::Home, Key::Enter},
         [=](std::uint8_t a) { return (a & 0xF0) == redBg; },
         1,
         ScreenRows},
        {"monochrome main menu",
         [](Screen& s) {
             DrawVoskutilBackground(s);
             int choice = 3;
             ShowMainMenu(s, VoskutilMenu(true), choice);
         },
         {Key::Up, Key::End, Key::Enter},
         [](std::uint8_t a) { return (a & 0x70) == 0x70; },
         1,
         ScreenRows},
        {"rate maker pick list",
         [makerList](Screen& s) { PickFromList(s, makerList); },
         {Key::Down, Key::Down, Key::PgDn, Key::Up, Key::End, Key::Home, Key::Enter},
         [](std::uint8_t a) { return a == PickListColours{}.selected; },
         6,
         19},
        {"editor action bar",
         [](Screen& s) { RunActionBar(s, EditorActionBar(), 24, 1); },
         {Key::Right, Key::Right, Key::Left, Key::Left, Key::Esc},
         [](std::uint8_t a) { return a == ActionHighlightAttr; },
         24,
         24},
        {"rate action bar",  // ADD, the last label, reaches the edge of the row
         [](Screen& s) { RunActionBar(s, RateActionBar(), 24, 1); },
         {Key::Left, Key::Left, Key::Right, Key::Esc},
         [](std::uint8_t a) { return a == ActionHighlightAttr; },
         24,
         24},
        {"ccscalc calculation menu",
         [](Screen& s) { ChooseCalculation(s); },
         {Key::Down, Key::Down, Key::End, Key::Up, Key::Home, Key::Esc},
         [](std::uint8_t a) { return a == 0x7F; },
         1,
         23},
    };
}

class HighlightCursor : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(HighlightCursor, RestsOnTheFirstCellOfTheHighlightedEntryAtEveryWait) {
    const HighlightCase& c = GetParam();
    ShotDevice dev;
    Screen screen(dev);
    screen.showCursor(false);
    for (KeyWord k : c.keys) dev.type(k);
    c.run(screen);
    ASSERT_EQ(dev.shots.size(), c.keys.size());
    std::vector<Place> places;
    for (std::size_t i = 0; i < dev.shots.size(); ++i) {
        const ShotDevice::Shot& shot = dev.shots[i];
        const Place bar = FirstHighlighted(shot.cells, c);
        ASSERT_NE(bar, Place{}) << "wait " << i << ": no highlight drawn";
        EXPECT_FALSE(shot.cursor.visible) << "wait " << i;
        EXPECT_EQ((Place{shot.cursor.terminalCol(), shot.cursor.terminalRow()}), bar) << "wait " << i;
        places.push_back(bar);
    }
    // The keys moved the highlight to at least three places, and the cursor
    // went with it each time.
    std::vector<Place> distinct;
    for (const Place& p : places)
        if (std::find(distinct.begin(), distinct.end(), p) == distinct.end()) distinct.push_back(p);
    EXPECT_GE(distinct.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Services, HighlightCursor, ::testing::ValuesIn(Cases()), testkit::NamedByWhat{});

// Leaving a list gives the cursor back to the highlight beneath it; a field's
// shown caret is never moved; a cleared screen has no highlight.
TEST(HighlightCursor, ClosingAListGivesBackTheMenusPlaceAndAShownCaretStays) {
    ShotDevice dev;
    Screen screen(dev);
    screen.showCursor(false);
    DrawVoskutilBackground(screen);
    DrawMainMenu(screen, VoskutilMenu(false), 3);
    screen.refresh();
    const CursorState onMenu = dev.cursor();
    ASSERT_TRUE(onMenu.hasFocus());

    PickList list;
    list.itemCount = 5;
    list.itemText = [](int n) { return "Table " + std::to_string(n); };
    dev.type({Key::Down, Key::Enter});
    PickFromList(screen, list);
    EXPECT_EQ(dev.shots.back().cursor.terminalRow(), 7) << "the second row of the list";
    screen.refresh();
    EXPECT_EQ(dev.cursor().terminalCol(), onMenu.terminalCol());
    EXPECT_EQ(dev.cursor().terminalRow(), onMenu.terminalRow());

    // A shown caret stands where it was put, highlight or not.
    screen.gotoXY(30, 20);
    screen.showCursor(true);
    screen.refresh();
    EXPECT_EQ(dev.cursor().terminalCol(), 30);
    EXPECT_EQ(dev.cursor().terminalRow(), 20);

    screen.showCursor(false);
    screen.clear();
    screen.refresh();
    EXPECT_FALSE(dev.cursor().hasFocus());
    EXPECT_EQ(dev.cursor().terminalCol(), 1);
    EXPECT_EQ(dev.cursor().terminalRow(), 1);
}

}  // namespace
}  // namespace vosk
