// The pull-down menu with the calculator's settings: its window, items, hot
// letters, shadow and help rows as a picture, every key, Esc as select key
// 27, disabled items, and the screen beneath given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/MemoryDevice.h"
#include "screen/PulldownMenu.h"
#include "screen/Screen.h"
#include "tests/support/Picture.h"

namespace vosk {
namespace {

using testkit::AttrPicture;
using testkit::Picture;

const std::string kAgentsHelp =
    "Compute the optimum number of trunks to handle the calls with 1 of 100 calls    blocked in busy hour, "
    "and maximum number of call which can be handled.                           ";

PulldownMenu CalculatorMenu() {
    PulldownMenu m;
    m.header = "Select Calculation";
    m.left = 28;
    m.top = 12;
    m.width = 25;
    m.helpRow = 24;
    m.frame = DefaultFrame;
    m.colours = {0x1E, 0x1E, 0x17, 0x7F, 0x1E, 0x30, 0x19, 0x07};
    m.explode = true;
    m.stepDelayMs = 10;
    m.shadow = true;
    m.sound = false;
    m.items = {
        {"Agents", 1, 1, 1, kAgentsHelp},
        {"Trunks", 2, 1, 2,
         "Compute the number of agents needed to answer all calls, and the number of calls which can be handled. "},
        {"Calls", 3, 1, 3, "Compute the number of agents needed and the optimum number of trunks."},
        {"Exit to DOS", 4, 1, 4, "Exit the system return control back to DOS"},
    };
    return m;
}

std::string Pad(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// Opens the menu over a shaded screen and reads the keys; the device keeps
// the picture the last key was read on.
struct MenuFixture {
    MemoryDevice dev;
    Screen screen{dev};
    PulldownMenu menu = CalculatorMenu();
    MenuFixture() { screen.fillRect(1, 8, 80, 22, 176, 0x0F); }
    MenuChoice run(std::vector<KeyWord> keys, int highlighted = 1) {
        for (KeyWord k : keys) dev.type(k);
        return RunPulldownMenu(screen, menu, highlighted);
    }
};

TEST(PulldownMenuDrawing, CalculatorMenuPicture) {
    MenuFixture f;
    EXPECT_EQ(f.run({Key::Enter}).itemKey, 1);
    const MemoryDevice& d = f.dev;

    // Box (28,12)-(52,17): four item rows, frame and header in 0x1E.
    struct FrameCell {
        int col, row;
        std::uint8_t ch;
    };
    for (FrameCell c : {FrameCell{28, 12, 213}, FrameCell{52, 12, 184}, FrameCell{28, 17, 212}, FrameCell{52, 17, 190},
                        FrameCell{29, 17, 205}, FrameCell{28, 14, 179}, FrameCell{52, 16, 179}}) {
        EXPECT_EQ(d.cell(c.col, c.row).ch, c.ch) << c.col << "," << c.row;
        EXPECT_EQ(d.attr(c.col, c.row), 0x1E) << c.col << "," << c.row;
    }
    // "Select Calculation" (18) centred in the 23 inner columns: from column 31.
    EXPECT_EQ(d.text(12, 31, 18), "Select Calculation");
    EXPECT_EQ(d.attr(31, 12), 0x1E);

    // Items from column 29 with one blank margin; the highlight (B) across
    // the inner width; on the other items (n) the hot letter in column 30 (h).
    EXPECT_EQ(Picture(d, 13, 16, 29, 51),
              " Agents                \n"
              " Trunks                \n"
              " Calls                 \n"
              " Exit to DOS           \n");
    EXPECT_EQ(AttrPicture(d, {{0x7F, 'B'}, {0x1E, 'h'}, {0x17, 'n'}}, 13, 16, 29, 51),
              "BBBBBBBBBBBBBBBBBBBBBBB\n"
              "nhnnnnnnnnnnnnnnnnnnnnn\n"
              "nhnnnnnnnnnnnnnnnnnnnnn\n"
              "nhnnnnnnnnnnnnnnnnnnnnn\n");
    // The shadow in the menu's own colour, characters kept.
    for (auto [c, r] : {std::pair{53, 13}, std::pair{54, 17}, std::pair{53, 18}, std::pair{30, 18}}) {
        EXPECT_EQ(d.attr(c, r), 0x07) << c << "," << r;
        EXPECT_EQ(d.cell(c, r).ch, 176) << c << "," << r;
    }
    EXPECT_EQ(d.attr(29, 18), 0x0F);  // left of the shadow's offset
    EXPECT_EQ(d.attr(55, 13), 0x0F);

    // Help: the first 80 characters on row 24, the next 80 on row 25,
    // breaking between "calls" and "blocked", all black on cyan (c).
    EXPECT_EQ(Picture(d, 24, 25),
              "Compute the optimum number of trunks to handle the calls with 1 of 100 calls    \n"
              "blocked in busy hour, and maximum number of call which can be handled.          \n");
    EXPECT_EQ(AttrPicture(d, {{0x30, 'c'}}, 24, 25), std::string(80, 'c') + "\n" + std::string(80, 'c') + "\n");
    EXPECT_FALSE(d.cursor().visible);
}

TEST(PulldownMenuDrawing, HelpRowsAreRewrittenForEachItem) {
    MenuFixture f;
    f.run({Key::Down, Key::Down, Key::Down, Key::Esc});
    EXPECT_EQ(f.dev.text(24), Pad("Exit the system return control back to DOS", 80));
    EXPECT_EQ(f.dev.text(25), std::string(80, ' '));
    EXPECT_EQ(f.dev.attr(80, 25), 0x30);
    EXPECT_EQ(f.dev.attr(29, 16), 0x7F);  // the bar on "Exit to DOS"
    EXPECT_EQ(f.dev.attr(29, 13), 0x17);
    EXPECT_EQ(f.dev.attr(30, 13), 0x1E);
}

TEST(PulldownMenuDrawing, HelpPast160CharactersAndPastTheLastRowIsDropped) {
    MenuFixture f;
    f.menu.items[0].help = std::string(80, 'a') + std::string(80, 'b') + "ccc";
    f.screen.fillRect(1, 1, 80, 1, '#', 0x07);
    f.run({Key::Esc});
    EXPECT_EQ(f.dev.text(25), std::string(80, 'b'));
    EXPECT_EQ(f.dev.text(1), std::string(80, '#'));

    MenuFixture last;
    last.menu.helpRow = 25;
    last.run({Key::Esc});
    EXPECT_EQ(last.dev.text(25), kAgentsHelp.substr(0, 80));
    EXPECT_EQ(last.screen.windowCount(), 0);
}

TEST(PulldownMenuKeys, ChoicesAndSelectKeys) {
    struct Case {
        const char* name;
        std::vector<KeyWord> keys;
        int itemKey, selectKey;
    };
    const std::vector<Case> cases = {
        {"Enter on the first", {Key::Enter}, 1, 13},
        {"Down", {Key::Down, Key::Enter}, 2, 13},
        {"Up wraps to the last", {Key::Up, Key::Enter}, 4, 13},
        {"Down wraps to the first", {Key::Down, Key::Down, Key::Down, Key::Down, Key::Enter}, 1, 13},
        {"End", {Key::End, Key::Enter}, 4, 13},
        {"End then Home", {Key::End, Key::Home, Key::Enter}, 1, 13},
        {"hot letter lower case", {CharKey('t')}, 2, 'T'},
        {"hot letter upper case", {CharKey('C')}, 3, 'C'},
        {"hot letter of Exit", {CharKey('e')}, 4, 'E'},
        {"hot letter wherever the bar is", {Key::End, CharKey('a')}, 1, 'A'},
        {"Esc", {Key::Esc}, 0, 27},
        {"Esc after moving", {Key::Down, Key::Down, Key::Esc}, 0, 27},
        {"Ctrl-Break as Esc", {Key::CtrlBreak}, 0, 27},
        {"other keys are ignored",
         {CharKey('x'), CharKey('g'), Key::Left, Key::Right, Key::F1, Key::PgDn, Key::Enter},
         1,
         13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFixture f;
        MenuChoice r = f.run(c.keys);
        EXPECT_EQ(r.itemKey, c.itemKey);
        EXPECT_EQ(r.selectKey, c.selectKey);
        EXPECT_EQ(f.dev.pending(), 0u);
    }
}

TEST(PulldownMenuKeys, StartsOnTheItemPassedIn) {
    MenuFixture f;
    EXPECT_EQ(f.run({Key::Enter}, 3).itemKey, 3);
}

TEST(PulldownMenuKeys, DisabledItemsAreSkippedAndCannotBeChosen) {
    MenuFixture f;
    f.menu.items[1].enabled = false;  // Trunks
    MenuChoice r = f.run({CharKey('t'), Key::Down, Key::Esc});
    EXPECT_EQ(r.selectKey, 27);
    EXPECT_EQ(f.dev.attr(29, 15), 0x7F);                                     // Down went from Agents to Calls
    for (int c = 29; c <= 51; ++c) EXPECT_EQ(f.dev.attr(c, 14), 0x19) << c;  // no hot letter colour

    MenuFixture g;
    g.menu.items[0].enabled = false;
    EXPECT_EQ(g.run({Key::Enter}).itemKey, 2);  // the bar starts on the first enabled
    MenuFixture h;
    h.menu.items[3].enabled = false;
    EXPECT_EQ(h.run({Key::Up, Key::Enter}).itemKey, 3);
}

TEST(PulldownMenuScreen, ErasingGivesBackTheScreenBeneathAndTheSettings) {
    MenuFixture f;
    f.screen.fillRect(1, 24, 80, 25, 'z', 0x4E);  // the help rows are given back too
    f.screen.gotoXY(7, 9);
    f.screen.showCursor(true);
    f.screen.windowSettings() = WindowSettings{DoubleFrame, false, false, 3, true};
    const CellGrid before = f.screen.cells();

    OpenPulldownMenu(f.screen, f.menu);
    EXPECT_EQ(f.screen.cell(28, 12).ch, 213);  // the menu's frame, not the caller's
    EXPECT_EQ(f.screen.windowSettings().frame.topLeft, DoubleFrame.topLeft);
    f.dev.type(CharKey('c'));
    EXPECT_EQ(ChoosePulldownItem(f.screen, f.menu).itemKey, 3);
    ErasePulldownMenu(f.screen);

    EXPECT_TRUE(f.screen.cells() == before);
    EXPECT_EQ(f.screen.windowCount(), 0);
    EXPECT_EQ(f.screen.cursorCol(), 7);
    EXPECT_EQ(f.screen.cursorRow(), 9);
    EXPECT_TRUE(f.screen.cursorVisible());
    const WindowSettings& s = f.screen.windowSettings();
    EXPECT_EQ(s.frame.topLeft, DoubleFrame.topLeft);
    EXPECT_FALSE(s.shadow);
    EXPECT_EQ(s.stageDelayMs, 3);
    EXPECT_TRUE(s.sound);
}

TEST(PulldownMenuScreen, OpensExplodingWithTheStepDelayAndNoSound) {
    MenuFixture f;
    f.run({Key::Esc});
    ASSERT_FALSE(f.dev.pauses().empty());
    for (int ms : f.dev.pauses()) EXPECT_EQ(ms, 10);
    EXPECT_TRUE(f.dev.beeps().empty());

    MenuFixture still;
    still.menu.explode = false;
    still.run({Key::Esc});
    EXPECT_TRUE(still.dev.pauses().empty());
}

}  // namespace
}  // namespace vosk
