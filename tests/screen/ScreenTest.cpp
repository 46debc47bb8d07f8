#include <gtest/gtest.h>

#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "shell/FramedWindow.h"

namespace vosk {
namespace {

void FillPattern(Screen& s) {
    s.clear(0x00);
    s.fillRect(1, 1, 80, 24, 176, MakeAttr(15, 0));
}

TEST(Screen, ClosingWindowsGivesBackEveryCellInReverseOrder) {
    MemoryDevice dev;
    Screen s(dev);
    FillPattern(s);
    CellGrid before = s.cells();
    OpenFramedWindow(s, EditorWindows, 2, 6, 76, 23, 7, 1, "");
    CellGrid afterFirst = s.cells();
    OpenFramedWindow(s, CalculatorWindows, 20, 12, 60, 15, 15, 4, "ERROR");
    EXPECT_EQ(s.cell(20, 12).ch, 213);  // ╒ of the second program's set
    EXPECT_EQ(s.cell(61, 13).attr, 0x08);  // shadow to the right keeps the character
    EXPECT_EQ(s.cell(61, 13).ch, afterFirst[12 * 80 + 60].ch);
    EXPECT_EQ(s.cell(62, 16).attr, 0x08);  // and under it, two columns in
    EXPECT_EQ(s.cell(21, 16).attr, afterFirst[15 * 80 + 20].attr);
    EXPECT_EQ(s.text(12, 38, 5), "ERROR");  // header centred in the top frame line
    EXPECT_EQ(s.cell(38, 12).attr, 0x4F);
    EXPECT_EQ(s.text(12, 21, 5), std::string(5, static_cast<char>(205)));
    // Teletype writes go to the interior.
    s.write("x");
    EXPECT_EQ(s.cell(21, 13).ch, 'x');
    CloseTopWindow(s);
    EXPECT_EQ(s.cells(), afterFirst);
    EXPECT_EQ(s.cell(2, 6).ch, 201);  // ╔
    CloseTopWindow(s);
    EXPECT_EQ(s.cells(), before);
}

TEST(Screen, ExplodingWindowPausesPerStage) {
    MemoryDevice dev;
    Screen s(dev);
    OpenFramedWindow(s, EditorWindows, 2, 6, 76, 23, 7, 1, "");
    ASSERT_FALSE(dev.pauses().empty());
    for (int p : dev.pauses()) EXPECT_EQ(p, 8);
}

}  // namespace
}  // namespace vosk
