#include <gtest/gtest.h>

#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "windows/FramedWindow.h"

namespace vosk {
namespace {

void FillPattern(Screen& s) {
    s.clear(0x00);
    s.fillRect(1, 1, 80, 24, 176, MakeAttr(15, 0));
}

// Ctrl-L paints every cell again over what another process wrote on the
// terminal; Ctrl-Z suspends. Neither reaches the caller, which gets the key
// after them.
TEST(ScreenKeys, CtrlLRepaintsEveryCellAndCtrlZSuspends) {
    MemoryDevice dev;
    Screen s(dev);
    FillPattern(s);
    s.writeAt(10, 5, "the screen", 0x1E);
    dev.type({Key::CtrlL, Key::CtrlZ, CharKey('x')});
    dev.type(CharKey('y'));
    s.refresh();
    // `wall` writes over the screen; a show of unchanged cells leaves it.
    dev.scribble(1, 1, "Broadcast message from root");
    dev.scribble(1, 25, "The system is going down");
    s.refresh();
    EXPECT_NE(dev.cells(), s.cells());
    EXPECT_EQ(s.waitKey(), CharKey('x'));
    EXPECT_EQ(dev.redrawCount(), 2);  // Ctrl-L, and the return from Ctrl-Z
    EXPECT_EQ(dev.suspendCount(), 1);
    EXPECT_EQ(dev.cells(), s.cells()) << "every cell repainted";
    // In a timed wait (the clock's) they end the wait.
    dev.type(Key::CtrlL);
    EXPECT_EQ(s.readKey(1000), CharKey('y'));
    EXPECT_EQ(s.readKey(1000), std::nullopt);
    EXPECT_TRUE(dev.beeps().empty());
}

// While the terminal is smaller than the screen every key is refused with
// the beep (mouse events silently), except Ctrl-L and Ctrl-Z; a timed wait
// ends after a refused key. Once the terminal is large enough, keys act.
TEST(ScreenKeys, NoKeyActsWhileTheTerminalIsTooSmall) {
    MemoryDevice dev;
    Screen s(dev);
    FillPattern(s);
    dev.resize(79, 25);
    dev.type({CharKey('a'), Key::Enter, Key::F9, Key::Esc, Key::MouseLeft, Key::MouseDown, Key::CtrlL});
    dev.resize(80, 24);
    dev.type({Key::CtrlZ, Key::Tab});
    dev.resize(80, 25);
    dev.type(CharKey('b'));
    EXPECT_EQ(s.waitKey(), CharKey('b'));
    EXPECT_EQ(dev.beeps().size(), 5u);
    EXPECT_EQ(dev.beeps()[0].hz, 700);
    EXPECT_EQ(dev.suspendCount(), 1);
    dev.resize(80, 20);
    dev.type({CharKey('c'), CharKey('d')});
    EXPECT_EQ(s.readKey(500), std::nullopt);
    EXPECT_EQ(dev.beeps().size(), 6u);
    EXPECT_EQ(dev.pending(), 1u);
}

TEST(Screen, ClosingWindowsGivesBackEveryCellInReverseOrder) {
    MemoryDevice dev;
    Screen s(dev);
    FillPattern(s);
    CellGrid before = s.cells();
    OpenFramedWindow(s, {.settings = EditorWindows, .left = 2, .top = 6, .right = 76, .bottom = 23, .fg = 7, .bg = 1});
    CellGrid afterFirst = s.cells();
    OpenFramedWindow(s, {.settings = CalculatorWindows,
                         .left = 20,
                         .top = 12,
                         .right = 60,
                         .bottom = 15,
                         .fg = 15,
                         .bg = 4,
                         .header = "ERROR"});
    EXPECT_EQ(s.cell(20, 12).ch, 213);     // ╒ of the second program's set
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
    OpenFramedWindow(s, {.settings = EditorWindows, .left = 2, .top = 6, .right = 76, .bottom = 23, .fg = 7, .bg = 1});
    ASSERT_FALSE(dev.pauses().empty());
    for (int p : dev.pauses()) EXPECT_EQ(p, 8);
}

}  // namespace
}  // namespace vosk
