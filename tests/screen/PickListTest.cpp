// The pick list through the in-memory device: its window as a picture, the
// moving keys with scrolling, Esc against Enter, the start item, the screen
// given back, and that only the rows in view are asked for their text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/MemoryDevice.h"
#include "screen/PickList.h"
#include "screen/Screen.h"

namespace vosk {
namespace {

// The rate-file maker's window: (5,5)-(75,20), 14 rows of 69 columns.
constexpr int kRows = 14;
constexpr int kFirstRow = 6;

struct PickFixture {
    MemoryDevice dev;
    Screen screen{dev};
    int asked = 0;  // calls of the item routine
    PickList list;

    explicit PickFixture(int count, int start = 1) {
        list.header = "For Intra Lata, Intra State  Rate1: ";
        list.itemCount = count;
        list.start = start;
        list.itemText = [this](int n) {
            ++asked;
            return "Item " + std::to_string(n);
        };
    }
    PickResult run(std::vector<KeyWord> keys) {
        for (KeyWord k : keys) dev.type(k);
        return PickFromList(screen, list);
    }
    // The item shown on list row i (from 0), from the device's last picture.
    std::string shownRow(int i) const { return dev.text(kFirstRow + i, 6, 69); }
    // The row the highlight bar is on, from 0; -1 when none.
    int highlightedRow() const {
        for (int i = 0; i < kRows; ++i)
            if (dev.attr(6, kFirstRow + i) == 0x3F) return i;
        return -1;
    }
};

std::string ItemRow(int n) {
    std::string s = " Item " + std::to_string(n);
    s.resize(69, ' ');
    return s;
}

TEST(PickListDrawing, WindowHeaderItemsAndColours) {
    PickFixture f(3, 2);
    PickResult r = f.run({Key::Enter});
    EXPECT_EQ(r.item, 2);
    EXPECT_FALSE(r.escaped);

    // Frame corners and lines in the frame colour.
    struct FrameCell {
        int col, row;
        std::uint8_t ch;
    };
    for (FrameCell c : {FrameCell{5, 5, 213}, FrameCell{75, 5, 184}, FrameCell{5, 20, 212}, FrameCell{75, 20, 190},
                        FrameCell{6, 20, 205}, FrameCell{5, 12, 179}, FrameCell{75, 6, 179}, FrameCell{75, 19, 179}}) {
        EXPECT_EQ(f.dev.cell(c.col, c.row).ch, c.ch) << c.col << "," << c.row;
        EXPECT_EQ(f.dev.attr(c.col, c.row), 0x1B) << c.col << "," << c.row;
    }
    // The header, centred in the top line, in its own colour.
    const std::string header = "For Intra Lata, Intra State  Rate1: ";
    const int headerCol = 6 + (69 - static_cast<int>(header.size())) / 2;
    EXPECT_EQ(f.dev.text(5, headerCol, static_cast<int>(header.size())), header);
    EXPECT_EQ(f.dev.attr(headerCol, 5), 0x5E);
    EXPECT_EQ(f.dev.attr(headerCol - 1, 5), 0x1B);

    // Items with one blank margin; the highlight on item 2; rows after the
    // last item blank in the window colour.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(f.shownRow(i), ItemRow(i + 1));
        for (int c = 6; c <= 74; ++c) EXPECT_EQ(f.dev.attr(c, kFirstRow + i), i == 1 ? 0x3F : 0x53) << c;
    }
    for (int i = 3; i < kRows; ++i) {
        EXPECT_EQ(f.shownRow(i), std::string(69, ' '));
        EXPECT_EQ(f.dev.attr(40, kFirstRow + i), 0x1D);
    }
    EXPECT_FALSE(f.dev.cursor().visible);
}

TEST(PickListDrawing, ScrollMarksOnTheRightFrameLine) {
    PickFixture f(30);
    f.run({Key::PgDn, Key::Esc});  // rows 15..28 in view: items above and below
    EXPECT_EQ(f.dev.cell(75, 6).ch, PickMoreAbove);
    EXPECT_EQ(f.dev.attr(75, 6), 0x1C);
    EXPECT_EQ(f.dev.cell(75, 19).ch, PickMoreBelow);
    EXPECT_EQ(f.dev.attr(75, 19), 0x1C);

    PickFixture top(30);
    top.run({Key::Esc});
    EXPECT_EQ(top.dev.cell(75, 6).ch, 179);
    EXPECT_EQ(top.dev.attr(75, 6), 0x1B);
    EXPECT_EQ(top.dev.cell(75, 19).ch, PickMoreBelow);

    PickFixture end(30);
    end.run({Key::End, Key::Esc});
    EXPECT_EQ(end.dev.cell(75, 6).ch, PickMoreAbove);
    EXPECT_EQ(end.dev.cell(75, 19).ch, 179);
}

TEST(PickListDrawing, LongItemIsCutToTheInteriorKeepingTheMargins) {
    PickFixture f(1);
    f.list.itemText = [](int) { return std::string(76, 'N'); };
    f.run({Key::Enter});
    EXPECT_EQ(f.shownRow(0), " " + std::string(67, 'N') + " ");
    EXPECT_EQ(f.dev.cell(75, 6).ch, 179);  // the frame is untouched
}

TEST(PickListKeys, MovingAndScrolling) {
    struct Case {
        const char* name;
        int count, start;
        std::vector<KeyWord> keys;
        int item;     // chosen
        int topItem;  // the item on the first row in view at the end
    };
    const std::vector<Case> cases = {
        {"Down", 30, 1, {Key::Down, Key::Down}, 3, 1},
        {"Up at the top stays", 30, 1, {Key::Up}, 1, 1},
        {"Down past the last row scrolls one", 30, 1, std::vector<KeyWord>(14, Key::Down), 15, 2},
        {"Down at the end stays", 5, 5, {Key::Down}, 5, 1},
        {"End", 30, 1, {Key::End}, 30, 17},
        {"End then Home", 30, 1, {Key::End, Key::Home}, 1, 1},
        {"Up from the top row scrolls back", 30, 1, {Key::End, Key::Up, Key::PgUp, Key::PgUp, Key::Up}, 1, 1},
        {"PgDn moves a page", 100, 1, {Key::PgDn}, 15, 15},
        {"PgDn twice", 100, 3, {Key::PgDn, Key::PgDn}, 31, 29},
        {"PgDn on the last page goes to the end", 20, 1, {Key::PgDn, Key::PgDn}, 20, 7},
        {"PgUp moves a page back", 100, 1, {Key::PgDn, Key::PgDn, Key::PgUp}, 15, 15},
        {"PgUp on the first page goes to the top", 100, 5, {Key::PgUp}, 1, 1},
        {"PgDn in a short list", 5, 2, {Key::PgDn}, 5, 1},
        {"start item beyond the list starts on 1", 5, 9, {}, 1, 1},
        {"start item 0 starts on 1", 5, 0, {}, 1, 1},
        {"start far down is the first row in view", 1000, 100, {}, 100, 100},
        {"start on the last page keeps the page full", 1000, 995, {}, 995, 987},
        {"other keys are ignored", 30, 4, {Key::Left, Key::Right, Key::F1, CharKey('x'), Key::Tab}, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickFixture f(c.count, c.start);
        std::vector<KeyWord> keys = c.keys;
        keys.push_back(Key::Enter);
        PickResult r = f.run(keys);
        EXPECT_EQ(r.item, c.item);
        EXPECT_FALSE(r.escaped);
        EXPECT_EQ(f.shownRow(0), ItemRow(c.topItem));
        EXPECT_EQ(f.highlightedRow(), c.item - c.topItem);
    }
}

TEST(PickListKeys, EscIsReportedAndTheScreenComesBack) {
    PickFixture f(50);
    f.screen.fillRect(1, 1, 80, 25, 176, 0x0F);
    f.screen.gotoXY(3, 4);
    f.screen.showCursor(true);
    const CellGrid before = f.screen.cells();
    PickResult r = f.run({Key::Down, Key::Down, Key::Esc});
    EXPECT_TRUE(r.escaped);
    EXPECT_EQ(r.item, 3);
    EXPECT_EQ(f.screen.windowCount(), 0);
    EXPECT_TRUE(f.screen.cells() == before);
    EXPECT_EQ(f.screen.cursorCol(), 3);
    EXPECT_EQ(f.screen.cursorRow(), 4);
    EXPECT_TRUE(f.screen.cursorVisible());
}

TEST(PickListKeys, EmptyListIsNotShownAndComesBackEscaped) {
    PickFixture f(0);
    const CellGrid before = f.screen.cells();
    PickResult r = PickFromList(f.screen, f.list);  // no keys: must not wait
    EXPECT_EQ(r.item, 0);
    EXPECT_TRUE(r.escaped);
    EXPECT_EQ(f.asked, 0);
    EXPECT_TRUE(f.screen.cells() == before);
}

TEST(PickListKeys, KeyReaderHookIsUsed) {
    PickFixture f(10);
    std::vector<KeyWord> keys = {Key::End, Key::Up, Key::Enter};
    std::size_t next = 0;
    PickResult r = PickFromList(f.screen, f.list, [&] { return keys.at(next++); });
    EXPECT_EQ(r.item, 9);
    EXPECT_EQ(next, 3u);
}

TEST(PickListCost, OnlyTheRowsInViewAreAskedFor) {
    PickFixture f(10000, 5000);
    f.run({Key::Enter});
    EXPECT_EQ(f.asked, kRows);

    // Moving within the page redraws the two rows whose highlight changed;
    // a jump redraws one page.
    PickFixture g(10000);
    g.run({Key::Down, Key::Down, Key::End, Key::Enter});
    EXPECT_EQ(g.asked, kRows + 2 + 2 + kRows);
}

}  // namespace
}  // namespace vosk
