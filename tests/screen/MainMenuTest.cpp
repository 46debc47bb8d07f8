// The main-menu service: the box, texts and colours as a picture of cells,
// the geometry that follows from the settings, and every key of the menu.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "programs/Voskutil.h"
#include "screen/MainMenu.h"
#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "tests/support/Picture.h"

namespace vosk {
namespace {

// Attribute letters of the colour maps below.
struct Roles {
    std::map<char, std::uint8_t> attr;
};

// Draws the voskutil menu on its background with `highlighted` and returns
// the screen as the device showed it.
struct DrawnMenu {
    MemoryDevice device;
    explicit DrawnMenu(bool mono, int highlighted) : device(mono) {
        Screen screen(device);
        DrawVoskutilBackground(screen);
        device.type(Key::Enter);
        int choice = highlighted;
        EXPECT_EQ(ShowMainMenu(screen, VoskutilMenu(mono), choice), highlighted);
    }
};

// Columns 17 to 63 of rows 2 to 16, highlight on entry A.
const std::string kMenuPicture =
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n"   // 2
    "░░▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀░░\n"   // 3
    "░            The Vosk Utility Menu           ░░\n"   // 4
    "░                 Main Menu                  ░░\n"   // 5
    "░ ───────────────────────────────────────────░░\n"   // 6
    "░                                            ░░\n"   // 7
    "░       ►A    Edit Standard Rate tables      ░░\n"   // 8
    "░        B    Edit Band type Rate table      ░░\n"   // 9
    "░        C    Make Rate tables               ░░\n"   // 10
    "░        D    Edit Setup table               ░░\n"   // 11
    "░        E    Edit Comm. Data File           ░░\n"   // 12
    "░        F    Quit                           ░░\n"   // 13
    "░                                            ░░\n"   // 14
    "░                                           ░░░\n"   // 15
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░\n";  // 16
// b background, s shadow, f frame, h heading, n normal entry/box, m marker,
// H highlighted text.
const std::vector<std::string> kMenuAttrs = {
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",  // 2
    "bbfffffffffffffffffffffffffffffffffffffffffffbb",  // 3
    "bsnnnnnnnhhhhhhhhhhhhhhhhhhhhhhhhhhhhnnnnnnnnbb",  // 4
    "bsnnnnnnnhhhhhhhhhhhhhhhhhhhhhhhhhhhhnnnnnnnnbb",  // 5
    "bsfffffffffffffffffffffffffffffffffffffffffffbb",  // 6
    "bsnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbb",  // 7
    "bsnnnnnnmHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHnnnnnnbb",  // 8
    "bsnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbb",  // 9
    "bsnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbb",  // 10
    "bsnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbb",  // 11
    "bsnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbb",  // 12
    "bsnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbb",  // 13
    "bsnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnbb",  // 14
    "bsssssssssssssssssssssssssssssssssssssssssssbbb",  // 15
    "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb",  // 16
};

struct LookCase {
    const char* name;
    bool mono;
    std::map<char, std::uint8_t> attr;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class MainMenuLook : public ::testing::TestWithParam<LookCase> {};

TEST_P(MainMenuLook, BoxTextsAndColoursAtTheirPositions) {
    const LookCase& c = GetParam();
    DrawnMenu drawn(c.mono, 1);
    const MemoryDevice& d = drawn.device;
    EXPECT_EQ(testkit::Picture(d, 2, 16, 17, 63), kMenuPicture);
    for (std::size_t i = 0; i < kMenuAttrs.size(); ++i) {
        int row = static_cast<int>(i) + 2;
        for (int col = 17; col <= 63; ++col) {
            char role = kMenuAttrs[i][static_cast<std::size_t>(col - 17)];
            EXPECT_EQ(int(d.attr(col, row)), int(c.attr.at(role)))
                << "col " << col << " row " << row << " role " << role;
        }
    }
    EXPECT_EQ(d.text(25), std::string(80, ' '));
    EXPECT_FALSE(d.cursor().visible) << "the cursor is hidden while the menu waits";
}

INSTANTIATE_TEST_SUITE_P(
    DisplayKinds, MainMenuLook,
    ::testing::Values(
        LookCase{"Colour",
                 false,
                 {{'b', 0x0F}, {'s', 0x00}, {'f', 0x1B}, {'h', 0x1F}, {'n', 0x17}, {'m', 0x4B}, {'H', 0x4F}}},
        LookCase{"Monochrome",
                 true,
                 {{'b', 0x0F}, {'s', 0x00}, {'f', 0x00}, {'h', 0x0F}, {'n', 0x07}, {'m', 0xF0}, {'H', 0xFF}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainMenu, MarkerAndBarFollowTheHighlightAndAreEquallyWide) {
    DrawnMenu drawn(false, 6);
    const MemoryDevice& d = drawn.device;
    EXPECT_EQ(d.cell(25, 8).ch, ' ');
    EXPECT_EQ(int(d.attr(25, 8)), 0x17);
    EXPECT_EQ(d.cell(25, 13).ch, 16);
    EXPECT_EQ(int(d.attr(25, 13)), 0x4B);
    // "F    Quit" padded to the longest entry: the bar runs 26 to 55.
    EXPECT_EQ(d.text(13, 26, 30), "F    Quit                     ");
    for (int col = 26; col <= 55; ++col) EXPECT_EQ(int(d.attr(col, 13)), 0x4F) << col;
    EXPECT_EQ(int(d.attr(56, 13)), 0x17);
}

// The box follows the longest prefixed entry, the margins and the headings.
TEST(MainMenu, LayoutFollowsTheSettings) {
    struct Case {
        std::vector<std::string> entries;
        std::vector<std::string> headings;
        int left, sideMargin;
        int wantLeft, wantRight, wantTop, wantBottom, wantMarker, wantFirstRow;
    };
    const Case cases[] = {
        // The voskutil menu: 30 characters prefixed, margins of 5.
        {VoskutilMenu(false).entries, VoskutilMenu(false).headings, 0, 5, 19, 61, 3, 14, 25, 8},
        // 40 characters prefixed: 53 wide, centred.
        {{std::string(38, 'x')}, {"Head"}, 0, 5, 14, 66, 3, 8, 20, 7},
        // A heading wider than the entries widens the box.
        {{"ab"}, {std::string(50, 'h')}, 0, 2, 15, 66, 3, 8, 18, 7},
        // A given left edge, no headings: block row, blank, entries, blank.
        {{"one", "two"}, {}, 10, 1, 10, 19, 3, 7, 12, 5},
    };
    for (const Case& c : cases) {
        MainMenu m;
        m.entries = c.entries;
        m.headings = c.headings;
        m.left = c.left;
        m.sideMargin = c.sideMargin;
        MainMenuLayout l = LayoutMainMenu(m);
        SCOPED_TRACE(c.entries.front());
        EXPECT_EQ(l.left, c.wantLeft);
        EXPECT_EQ(l.right, c.wantRight);
        EXPECT_EQ(l.top, c.wantTop);
        EXPECT_EQ(l.bottom, c.wantBottom);
        EXPECT_EQ(l.markerCol(1), c.wantMarker);
        EXPECT_EQ(l.entryRow(1), c.wantFirstRow);
    }
}

// Each key of the menu: from a start entry, where the highlight ends and
// whether the key chose at once (an Enter typed after it is then left over).
TEST(MainMenu, Keys) {
    struct Case {
        KeyWord key;
        int start;
        int want;
        bool choosesAtOnce;
    };
    const Case cases[] = {
        {CharKey('a'), 3, 1, true},    {CharKey('A'), 3, 1, true},     {CharKey('e'), 1, 5, true},
        {CharKey('E'), 1, 5, true},    {CharKey('f'), 2, 6, true},     {CharKey('g'), 3, 3, false},
        {CharKey('1'), 3, 3, false},   {Key::Enter, 3, 3, true},       {Key::MouseLeft, 2, 2, true},
        {Key::Esc, 2, 6, false},       {Key::MouseRight, 1, 6, false}, {Key::Down, 2, 3, false},
        {Key::Down, 6, 1, false},      {Key::Right, 6, 1, false},      {Key::Space, 6, 1, false},
        {Key::Space, 4, 5, false},     {Key::Up, 1, 6, false},         {Key::Left, 1, 6, false},
        {Key::Left, 3, 2, false},      {Key::Home, 4, 1, false},       {Key::End, 2, 6, false},
        {Key::MouseUp, 3, 2, false},   {Key::MouseUp, 1, 1, false},    {Key::MouseDown, 2, 3, false},
        {Key::MouseDown, 6, 6, false}, {Key::F9, 4, 4, false},         {Key::Tab, 4, 4, false},
        {Key::CtrlBreak, 4, 4, false}, {Key::PgDn, 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(KeyName(c.key) + " from " + std::to_string(c.start));
        MemoryDevice device;
        Screen screen(device);
        device.type({c.key, Key::Enter});
        int choice = c.start;
        EXPECT_EQ(ShowMainMenu(screen, VoskutilMenu(false), choice), c.want);
        EXPECT_EQ(choice, c.want);
        EXPECT_EQ(device.pending(), c.choosesAtOnce ? 1u : 0u);
    }
}

// A left click on an entry (its marker column 25 through the end of its
// padded text, column 55, rows 8 to 13) chooses that entry; anywhere else it
// chooses the highlighted one, as Enter does.
TEST(MainMenu, ClickChoosesTheEntryUnderTheMouse) {
    struct Case {
        int col, row;
        int want;  // with D (4) highlighted
    };
    const Case cases[] = {
        {30, 13, 6},  // "F    Quit", not the highlighted setup editor
        {25, 8, 1},   // the marker column
        {55, 9, 2},   // the last padded column
        {26, 11, 4},  // the highlighted entry itself
        {56, 9, 4},   // one column past the entries: the box margin
        {24, 10, 4},  // one column before
        {40, 14, 4},  // the blank row under the entries
        {40, 4, 4},   // a heading
        {5, 20, 4},   // the background
        {0, 0, 4},    // a position the terminal did not give
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("click at " + std::to_string(c.col) + "," + std::to_string(c.row));
        MemoryDevice device;
        Screen screen(device);
        DrawVoskutilBackground(screen);
        device.click(c.col, c.row);
        int choice = 4;
        EXPECT_EQ(ShowMainMenu(screen, VoskutilMenu(false), choice), c.want);
        EXPECT_EQ(choice, c.want);
        EXPECT_EQ(screen.cell(25, 7 + c.want).ch, 16) << "the choice is drawn as made";
    }
}

TEST(MainMenu, EscNeverEndsTheVoskutilMenu) {
    MemoryDevice device;
    Screen screen(device);
    device.type({Key::Esc, Key::Esc, Key::MouseRight});
    int choice = 2;
    EXPECT_THROW(ShowMainMenu(screen, VoskutilMenu(false), choice), ScriptExhausted);
    EXPECT_EQ(device.cell(25, 13).ch, 16) << "the highlight moved to Quit";
}

TEST(MainMenu, EscEndsWhenTheSettingsSaySo) {
    MemoryDevice device;
    Screen screen(device);
    MainMenu m;
    m.entries = {"one", "two", "three"};
    m.escEnds = true;
    device.type({Key::Down, Key::Esc});
    int choice = 1;
    EXPECT_EQ(ShowMainMenu(screen, m, choice), 0);
    EXPECT_EQ(choice, 2);
}

TEST(MainMenu, SavedScreenReturnsAndCursorIsGivenBack) {
    MemoryDevice device;
    Screen screen(device);
    screen.fillRect(1, 1, 80, 25, 'x', 0x2E);
    const CellGrid before = screen.cells();
    MainMenu m;
    m.entries = {"one", "two"};
    m.headings = {"Pick"};
    m.saveScreen = true;
    device.type(CharKey('b'));
    int choice = 1;
    EXPECT_EQ(ShowMainMenu(screen, m, choice), 2);
    EXPECT_TRUE(screen.cells() == before);
    EXPECT_TRUE(screen.cursorVisible());
}

TEST(MainMenu, UnletteredEntriesHaveNoHotKeys) {
    MemoryDevice device;
    Screen screen(device);
    MainMenu m;
    m.entries = {"alpha", "beta"};
    m.letterPrefix = false;
    device.type({CharKey('b'), Key::Enter});
    int choice = 1;
    EXPECT_EQ(ShowMainMenu(screen, m, choice), 1);
    EXPECT_EQ(MainMenuEntryText(m, 1), "alpha");
}

}  // namespace
}  // namespace vosk
