// The help viewer through the in-memory device: the window, its header and
// page indicator, page turning, cross-references, going back and its
// history, the topic index list, and the screen given back on leaving. The
// help file is the hand-written fixture of HelpFileTest, rebuilt here.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "help/HelpViewer.h"
#include "screen/MemoryDevice.h"
#include "screen/NcursesDevice.h"
#include "screen/Screen.h"
#include "tests/support/Picture.h"

namespace vosk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Topic 1 "Intro": "as" [h1 "he"], a reference "no" to topic 2, a page
// break, "X". Topic 2 "Next": "hi". Topic 3 "Missing": no text. Width 20.
Bytes Fixture() {
    return {'T',  'P',  'H',  '2',  0x03, 0x00, 0x40, 0x00, 0x02, 0x00, 0x08, 0x14, ' ',  'e',  't',  'o',
            'a',  'n',  'i',  's',  'r',  'h',  'l',  0x0D, 0x00, 0x0C, 'x',  0x00, 0x05, 'I',  'n',  't',
            'r',  'o',  0x00, 0x00, 0x04, 'N',  'e',  'x',  't',  0x00, 0x00, 0x00, 0x07, 'M',  'i',  's',
            's',  'i',  'n',  'g',  76,   0,    0,    0,    15,   0,    91,   0,    0,    0,    2,    0,
            0xFF, 0xFF, 0xFF, 0xFF, 0,    0,    1,    0,    2,    0,    0,    0,    0x74, 0x1F, 0x90, 0xF1,
            0x01, 0xFB, 0x04, 0x2F, 0xC0, 0x35, 0x5F, 0xB0, 0xFD, 0x58, 0xCB, 0x69, 0xCB};
}

std::string Row(const CellGrid& g, int row, int col, int width) {
    std::string s;
    for (int c = col; c < col + width; ++c) s += static_cast<char>(g[(row - 1) * ScreenCols + (c - 1)].ch);
    return s;
}
std::uint8_t Attr(const CellGrid& g, int col, int row) { return g[(row - 1) * ScreenCols + (col - 1)].attr; }

// The window at columns 2 to 21, rows 3 to 6: text on rows 4 and 5 from
// column 4. The key reader takes a picture of the screen before each key.
struct Viewer : ::testing::Test {
    MemoryDevice dev;
    Screen screen{dev};
    HelpFile help;
    HelpViewer viewer{{2, 3, 6}, SetupHelpColours, 2, {}, {}};
    std::deque<KeyWord> keys;
    std::vector<CellGrid> shots;
    const HelpColours& c = SetupHelpColours;

    void SetUp() override {
        ASSERT_EQ(help.load(Fixture()).status, Status::Ok);
        screen.windowSettings().frame = DoubleFrame;  // as the editors install it
        screen.fillRect(1, 1, 80, 25, 176, 0x0F);
        screen.writeAt(1, 1, "beneath", 0x1E);
        viewer.keyReader = [this]() -> KeyWord {
            shots.push_back(screen.cells());
            if (keys.empty()) throw std::runtime_error("the viewer wanted another key");
            KeyWord k = keys.front();
            keys.pop_front();
            return k;
        };
    }
    void run(int topic, std::initializer_list<KeyWord> ks) {
        keys.assign(ks);
        ShowHelp(screen, help, viewer, topic);
        EXPECT_TRUE(keys.empty()) << "keys left over";
    }
};

TEST_F(Viewer, FirstPageHeaderIndicatorAndColours) {
    CellGrid before = screen.cells();
    run(1, {Key::Esc});
    ASSERT_EQ(shots.size(), 1u);
    const CellGrid& g = shots[0];
    EXPECT_EQ(testkit::Picture(g, 3, 6, 2, 21),
              "╔═════ Intro ══════╗\n"
              "║ ashe             ║\n"
              "║ no               ║\n"
              "╚═══════════ PgDn ═╝\n");
    EXPECT_EQ(Attr(g, 2, 3), c.frame);
    EXPECT_EQ(Attr(g, 10, 3), c.header);
    EXPECT_EQ(Attr(g, 4, 4), c.text);
    EXPECT_EQ(Attr(g, 6, 4), c.highlight1);
    EXPECT_EQ(Attr(g, 4, 5), c.selectedRef);  // the page's first reference starts selected
    EXPECT_EQ(Attr(g, 6, 5), c.text);
    // Leaving gives the screen back exactly.
    EXPECT_EQ(screen.cells(), before);
}

TEST_F(Viewer, PageDownAndUpAndTheIndicator) {
    run(1, {Key::PgDn, Key::PgDn, Key::Home, Key::End, Key::PgUp, Key::Esc});
    ASSERT_EQ(shots.size(), 6u);
    EXPECT_EQ(Row(shots[1], 4, 4, 4), "X   ");
    EXPECT_EQ(Row(shots[1], 6, 14, 6), " PgUp ");
    EXPECT_EQ(Row(shots[2], 4, 4, 1), "X");     // no page beyond the last
    EXPECT_EQ(Row(shots[3], 4, 4, 4), "ashe");  // Home
    EXPECT_EQ(Row(shots[4], 4, 4, 1), "X");     // End
    EXPECT_EQ(Row(shots[5], 4, 4, 4), "ashe");  // PgUp
}

TEST_F(Viewer, EnterFollowsTheReferenceAndBackReturns) {
    for (KeyWord back : {Key::BackSpace, Key::AltF1}) {
        shots.clear();
        viewer.history.clear();
        run(1, {Key::Enter, back, Key::Esc});
        ASSERT_EQ(shots.size(), 3u);
        EXPECT_EQ(Row(shots[1], 3, 9, 6), " Next ");
        EXPECT_EQ(Row(shots[1], 4, 4, 2), "hi");
        EXPECT_EQ(Row(shots[1], 6, 4, 12), " BkSp: Back ");
        EXPECT_EQ(Row(shots[2], 3, 9, 5), "Intro");
        EXPECT_EQ(Attr(shots[2], 4, 5), c.selectedRef);  // back on the reference it left from
    }
}

TEST_F(Viewer, BackWithEmptyHistoryBeepsAndStays) {
    run(2, {Key::BackSpace, Key::Esc});
    EXPECT_EQ(dev.beeps().size(), 1u);
    EXPECT_EQ(Row(shots[1], 4, 4, 2), "hi");
}

TEST_F(Viewer, LeavingRecordsThePlaceForTheNextVisit) {
    run(1, {Key::PgDn, Key::Esc});
    shots.clear();
    run(2, {Key::BackSpace, Key::Esc});
    EXPECT_EQ(Row(shots[1], 4, 4, 1), "X");  // topic 1, second page
}

TEST_F(Viewer, IndexListShowsTopicsAndTheChosenOne) {
    run(2, {Key::F1, Key::Left, Key::Enter, Key::Esc});
    ASSERT_EQ(shots.size(), 4u);
    const CellGrid& idx = shots[1];
    EXPECT_EQ(Row(idx, 3, 8, 8), " Topics ");
    // Two columns of 8: a blank and the name; the current topic selected.
    EXPECT_EQ(Row(idx, 4, 4, 16), " Intro   Next   ");
    EXPECT_EQ(Attr(idx, 12, 4), c.selectedRef);
    EXPECT_EQ(Attr(idx, 4, 4), c.text);
    EXPECT_EQ(Attr(shots[2], 4, 4), c.selectedRef);  // Left moved to Intro
    EXPECT_EQ(Row(shots[3], 4, 4, 4), "ashe");       // Enter showed it
}

TEST_F(Viewer, IndexListF1ReturnsAndEscLeaves) {
    CellGrid before = screen.cells();
    run(1, {Key::F1, Key::F1, Key::F1, Key::Esc});
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_EQ(Row(shots[2], 4, 4, 4), "ashe");  // F1 in the list: back to the topic
    EXPECT_EQ(Row(shots[3], 3, 8, 8), " Topics ");
    EXPECT_EQ(screen.cells(), before);  // Esc in the list left help altogether
    EXPECT_EQ(screen.windowCount(), 0);
}

TEST_F(Viewer, ReferenceMovementWrapsWithinThePage) {
    // One reference on the page: every direction stays on it.
    run(1, {Key::Right, Key::Left, Key::Down, Key::Up, Key::Esc});
    for (const CellGrid& g : shots) EXPECT_EQ(Attr(g, 4, 5), c.selectedRef);
}

// The terminal's cursor (hidden) stands on the selected reference and on
// the index list's selected topic, for a screen reader to follow; a page
// without references has no such place, and leaving gives back the one of
// before.
TEST_F(Viewer, TheHiddenCursorRestsOnTheSelectedReference) {
    std::vector<CursorState> cursors;
    const auto recordKey = viewer.keyReader;
    viewer.keyReader = [&]() -> KeyWord {
        screen.refresh();  // what a real key wait hands the device
        cursors.push_back(dev.cursor());
        return recordKey();
    };
    screen.placeFocus(1, 1);  // the caller's highlight, beneath help
    run(1, {Key::PgDn, Key::PgUp, Key::F1, Key::Right, Key::F1, Key::Esc});
    struct Want {
        int col, row;  // 0: no highlight, the cursor rests at the caret
    };
    const Want wants[] = {{4, 5}, {0, 0}, {4, 5}, {4, 4}, {12, 4}, {4, 5}};
    ASSERT_EQ(cursors.size(), std::size(wants));
    for (std::size_t i = 0; i < cursors.size(); ++i) {
        EXPECT_FALSE(cursors[i].visible) << "key " << i;
        EXPECT_EQ(cursors[i].hasFocus(), wants[i].col != 0) << "key " << i;
        if (wants[i].col == 0) continue;
        EXPECT_EQ(cursors[i].terminalCol(), wants[i].col) << "key " << i;
        EXPECT_EQ(cursors[i].terminalRow(), wants[i].row) << "key " << i;
        EXPECT_EQ(Attr(shots[i], wants[i].col, wants[i].row), c.selectedRef) << "key " << i;
    }
    screen.refresh();
    EXPECT_EQ(dev.cursor().terminalCol(), 1);
    EXPECT_EQ(dev.cursor().terminalRow(), 1);
}

TEST_F(Viewer, TopicsWithoutTextShowNothing) {
    CellGrid before = screen.cells();
    for (int t : {0, 3, 4}) {
        keys.clear();
        ShowHelp(screen, help, viewer, t);
        EXPECT_TRUE(shots.empty()) << t;
        EXPECT_EQ(screen.cells(), before) << t;
    }
}

TEST(HelpViewerDevice, DefaultKeyReaderIsTheScreensWait) {
    MemoryDevice dev;
    Screen screen(dev);
    HelpFile help;
    ASSERT_EQ(help.load(Fixture()).status, Status::Ok);
    HelpViewer viewer{RateHelpWindow, RateHelpColours, 2, {}, {}};
    dev.type({Key::PgDn, Key::Esc});
    ShowHelp(screen, help, viewer, 1);
    EXPECT_EQ(dev.pending(), 0u);
    // The last picture shown was the second page, at the rate editors' place.
    EXPECT_EQ(dev.text(8, 10, 1), "X");
    EXPECT_EQ(dev.attr(10, 8), RateHelpColours.text);
    EXPECT_EQ(dev.attr(8, 7), RateHelpColours.frame);
}

// On a monochrome display both editors' help looks the same, and as a
// monochrome adapter shows help: plain text and frame, a bright header and
// highlight, references underlined and the selected one reversed. (The rate
// editors' colours would show every reference reversed, selected or not.)
TEST(HelpViewerMonochrome, ReferencesAreUnderlinedAndTheSelectedOneReversed) {
    auto mono = [](std::uint8_t a) { return LookForAttr(a, 0, true); };
    std::vector<CellGrid> pictures;
    for (const HelpColours& colours : {SetupHelpColours, RateHelpColours}) {
        MemoryDevice dev(true);
        Screen screen(dev);
        HelpFile help;
        ASSERT_EQ(help.load(Fixture()).status, Status::Ok);
        HelpViewer viewer{{2, 3, 6}, colours, 2, {}, {}};
        dev.type(Key::Esc);
        viewer.keyReader = [&] {
            pictures.push_back(screen.cells());
            return screen.waitKey();
        };
        ShowHelp(screen, help, viewer, 1);
    }
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0], pictures[1]);
    const CellGrid& g = pictures[0];
    EXPECT_EQ(mono(Attr(g, 2, 3)), mono(0x07)) << "frame";
    EXPECT_TRUE(mono(Attr(g, 10, 3)).bold) << "header";
    EXPECT_EQ(mono(Attr(g, 4, 4)), mono(0x07)) << "text";
    EXPECT_TRUE(mono(Attr(g, 6, 4)).bold) << "highlight";
    EXPECT_TRUE(mono(Attr(g, 4, 5)).reverse) << "the selected reference";
    EXPECT_TRUE(mono(MonochromeHelpColours.ref).underline) << "a reference not selected";
    EXPECT_FALSE(mono(MonochromeHelpColours.ref).reverse);
}

TEST(HelpHistory, KeepsTheLastNineteenPlaces) {
    HelpHistory h;
    EXPECT_FALSE(h.pop());
    for (int i = 1; i <= 25; ++i) h.push({i, 0, -1});
    EXPECT_EQ(h.size(), 19);
    for (int i = 25; i >= 7; --i) EXPECT_EQ(h.pop()->topic, i);
    EXPECT_FALSE(h.pop());
}

}  // namespace
}  // namespace vosk
