// Notices through the in-memory device: the line at its place, kept through
// timed waits and taken away by the next key, cells drawn over it since left
// alone, a second notice replacing the first, and a long text losing its
// middle.
#include <gtest/gtest.h>

#include <string>

#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "windows/Notice.h"

namespace vosk {
namespace {

constexpr std::uint8_t kPatternAttr = MakeAttr(Colour::White, Colour::Black);
constexpr NoticePlace kPlace{2, 5, 40, MakeAttr(Colour::White, Colour::Blue)};

struct NoticeTest : ::testing::Test {
    MemoryDevice dev;
    Screen screen{dev};
    NoticeTest() { screen.fillRect(1, 1, 80, 25, 176, kPatternAttr); }
    bool rowIsPattern(int row) {
        for (int c = 1; c <= 80; ++c)
            if (screen.cell(c, row) != Cell{176, kPatternAttr}) return false;
        return true;
    }
};

TEST_F(NoticeTest, ShowsAtItsPlaceUntilTheNextKeyThroughTimedWaits) {
    ShowNotice(screen, kPlace, "Saved sup.dat");
    dev.idle();
    dev.type(CharKey('x'));
    EXPECT_FALSE(screen.readKey(250)) << "a timed wait times out";
    EXPECT_EQ(dev.text(5, 2, 15), " Saved sup.dat ");
    EXPECT_EQ(dev.attr(2, 5), kPlace.attr);
    EXPECT_EQ(dev.attr(16, 5), kPlace.attr);
    EXPECT_EQ(dev.cell(1, 5), (Cell{176, kPatternAttr})) << "nothing left of its place";
    EXPECT_EQ(dev.cell(17, 5), (Cell{176, kPatternAttr})) << "nothing right of its text";

    EXPECT_EQ(screen.readKey(250), CharKey('x'));
    EXPECT_TRUE(rowIsPattern(5));
}

TEST_F(NoticeTest, CellsDrawnOverItSinceStayAsDrawn) {
    ShowNotice(screen, kPlace, "Written to printer.txt");
    screen.writeAt(1, 5, "REDRAWN", MakeAttr(Colour::Yellow, Colour::Black));
    dev.type('x');
    screen.waitKey();
    EXPECT_EQ(screen.text(5, 1, 7), "REDRAWN");
    for (int c = 8; c <= 80; ++c) EXPECT_EQ(screen.cell(c, 5), (Cell{176, kPatternAttr})) << "column " << c;
}

TEST_F(NoticeTest, ASecondNoticeTakesTheFirstAway) {
    ShowNotice(screen, kPlace, "Saved sup.dat and more words");
    ShowNotice(screen, NoticePlace{2, 7, 40, kPlace.attr}, "Sent to lp -o raw");
    EXPECT_TRUE(rowIsPattern(5));
    EXPECT_EQ(screen.text(7, 2, 19), " Sent to lp -o raw ");
    dev.type('x');
    screen.waitKey();
    EXPECT_TRUE(rowIsPattern(7));
    // Nothing is left waiting: a later key changes nothing.
    screen.writeAt(1, 9, "kept", kPatternAttr);
    dev.type('y');
    screen.waitKey();
    EXPECT_EQ(screen.text(9, 1, 4), "kept");
}

TEST_F(NoticeTest, ATextTooLongForItsPlaceLosesItsMiddle) {
    ShowNotice(screen, NoticePlace{1, 5, 20, kPlace.attr}, "Written to /a/very/long/folder/printer.txt");
    EXPECT_EQ(screen.text(5, 1, 21), " Written...nter.txt \xb0");
    EXPECT_EQ(SavedNotice("rates.dat"), "Saved rates.dat");
}

}  // namespace
}  // namespace vosk
