// The editor frame driven through the in-memory device with a small editor
// of two fields: the background, status window, title rule and its joints,
// the help band, the legends, row 23 after View and Edit, the clock ticking
// while a field waits, Esc on the bar leaving like Quit, and opening the help
// file (a fresh viewer, or the line and exit code 1 when it will not open).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "printing/ListPrinter.h"
#include "printing/Printer.h"
#include "process/Settings.h"
#include "screen/Exit.h"
#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "tests/support/EditorTestKit.h"
#include "windows/EditorFrame.h"
#include "windows/StatusClock.h"

namespace vosk {
namespace {

using namespace testkit;

struct FrameFixture : SiteFolderTest {
    MemoryDevice dev;
    Screen screen{dev};
    StatusClock clock{screen};
    CapturePrinter printer;
    ListPrinter lists{PrintDate{7, 3, 1991}, printer};
    InstallationSettings settings;
    UtilityContext ctx{screen, clock, printer, lists, settings};

    std::string name = "ABC";
    std::uint16_t number = 5;
    int loads = 0, accepts = 0, afterEdits = 0;
    CellGrid afterView{};

    void SetUp() override {
        SiteFolderTest::SetUp();
        dev.setTime(9 * 3600 + 30 * 60);
    }

    EditorFrameSettings frameSettings() {
        EditorFrameSettings s;
        s.helpLines = {" The name ", " The number "};
        s.listHeader = "Test list ";
        return s;
    }
    EditorHooks frameHooks() {
        EditorHooks h;
        h.load = [this] { ++loads; };
        h.buildFields = [this](EntryScreen& e) {
            e.addText({" Name ", 7, 8, "XXXX", 19, 8, 111}, name, 4);
            e.options().pad = '0';
            e.addWord({" Number ", 30, 8, "999", 44, 8, 0}, number, 1, 999);
        };
        h.acceptEdit = [this](Screen&) { ++accepts; };
        h.afterEdit = [this](EntryScreen&) { ++afterEdits; };
        h.listBody = [](ListPrinter& l) {
            l.write("line one");
            l.EndList();
        };
        return h;
    }
};

TEST_F(FrameFixture, DrawsTheFrameAndShowsTheHelpBandWhileViewing) {
    // View, and look at the screen while the first field waits.
    dev.type('V');
    dev.type(Key::Esc);  // ends View
    dev.type(Key::Esc);  // leaves the bar
    // Capture the screen as it was shown for the first key of View.
    EditorHooks hooks = frameHooks();
    bool seen = false;
    auto settings = frameSettings();
    hooks.buildFields = [&, build = hooks.buildFields](EntryScreen& e) {
        build(e);
        e.setPreEdit([&](int field) {
            ShowFieldHelpLine(screen, settings.helpLines, field);
            if (field == 0 && !seen) {
                seen = true;
                screen.refresh();
                afterView = dev.cells();
            }
        });
    };
    RunEditorFrame(ctx, settings, hooks);
    ASSERT_TRUE(seen);
    auto at = [&](int c, int r) { return afterView[(r - 1) * 80 + (c - 1)]; };
    // Background pattern outside the windows.
    EXPECT_EQ(at(1, 1).ch, 176);
    EXPECT_EQ(at(1, 1).attr, 0x0F);
    // Status window at 60..77 x 1..3 with its header, double frame.
    EXPECT_EQ(at(60, 1).ch, 201);
    EXPECT_EQ(at(77, 3).ch, 188);
    std::string statusRow;
    for (int c = 60; c <= 77; ++c) statusRow += static_cast<char>(at(c, 1).ch);
    EXPECT_NE(statusRow.find("Status"), std::string::npos);
    // Title rule on row 7, joined to the side frames.
    EXPECT_EQ(at(2, 7).ch, 199);
    EXPECT_EQ(at(76, 7).ch, 182);
    EXPECT_EQ(at(3, 7).ch, 196);
    std::string title;
    for (int c = 31; c < 31 + 18; ++c) title += static_cast<char>(at(c, 7).ch);
    EXPECT_EQ(title, "SYSTEM SET UP FILE");
    EXPECT_EQ(at(30, 7).ch, 196);
    EXPECT_EQ(at(49, 7).ch, 196);
    EXPECT_EQ(at(31, 7).attr, 0x17);
    // The help band: columns 5..74 on cyan, the text centred in black on cyan.
    EXPECT_EQ(at(4, 23).attr, afterView[22 * 80 + 3].attr);
    EXPECT_EQ(at(5, 23).attr, 0x37);
    EXPECT_EQ(at(74, 23).attr, 0x37);
    int col = 40 - static_cast<int>(std::string(" The name ").size()) / 2;
    std::string band;
    for (int c = col; c < col + 10; ++c) band += static_cast<char>(at(c, 23).ch);
    EXPECT_EQ(band, " The name ");
    EXPECT_EQ(at(col + 1, 23).attr, 0x30);
    // Prompts white on black, fields black on light grey.
    EXPECT_EQ(at(7, 8).attr, 0x0F);
    EXPECT_EQ(at(19, 8).attr, 0x70);
}

TEST_F(FrameFixture, RowTwentyThreeIsPatternAfterViewAndEditAndLegendsShowWhileEditing) {
    // View (Esc), then Edit: the legends are up while the field waits.
    std::string legendTop, legendBottom, row23BeforeEdit;
    int passes = 0;
    EditorHooks hooks = frameHooks();
    auto settings = frameSettings();
    hooks.buildFields = [&, build = hooks.buildFields](EntryScreen& e) {
        build(e);
        e.setPreEdit([&](int field) {
            // The first field of the second pass (Edit) comes right after View.
            if (field == 0 && ++passes == 2) {
                for (int c = 1; c <= 80; ++c)
                    if (screen.cell(c, 23).ch == 176 && screen.cell(c, 23).attr == 0x0F) row23BeforeEdit += '.';
            }
            ShowFieldHelpLine(screen, settings.helpLines, field);
            std::string t, b;
            for (int c = 1; c <= 80; ++c) {
                t += static_cast<char>(screen.cell(c, 24).ch);
                b += static_cast<char>(screen.cell(c, 25).ch);
            }
            legendTop = t;
            legendBottom = b;
        });
    };
    dev.type('V');
    dev.type(Key::Esc);
    dev.type('e');
    dev.typeText("Z");
    dev.type(Key::F9);
    dev.type(Key::Esc);
    RunEditorFrame(ctx, settings, hooks);
    EXPECT_EQ(row23BeforeEdit, std::string(80, '.'));  // the window's bottom frame included
    EXPECT_EQ(legendTop, EditLegendTop());
    EXPECT_EQ(legendBottom, EditLegendBottom());
    EXPECT_EQ(EditLegendTop().size(), 80u);
    EXPECT_EQ(EditLegendBottom().size(), 80u);
    EXPECT_EQ(static_cast<unsigned char>(EditLegendBottom()[46]), 27);
    EXPECT_EQ(static_cast<unsigned char>(EditLegendBottom()[47]), 18);
    EXPECT_EQ(static_cast<unsigned char>(EditLegendBottom()[48]), 26);
    EXPECT_EQ(accepts, 1);
    EXPECT_EQ(afterEdits, 1);
    EXPECT_EQ(name, "ZABC");  // insert on entering is the service's default
}

TEST_F(FrameFixture, EscOnTheBarLeavesLikeQuitAndShutsDownInOrder) {
    for (KeyWord leave : {Key::Esc, CharKey('q')}) {
        loads = 0;
        dev.type(Key::Right);
        dev.type(Key::Right);
        dev.type(leave);
        RunEditorFrame(ctx, frameSettings(), frameHooks());
        EXPECT_EQ(loads, 2) << KeyName(leave);  // on entry and on leaving
        EXPECT_EQ(screen.windowCount(), 0) << KeyName(leave);
        EXPECT_EQ(clock.col(), StatusClock::HomeCol);
        EXPECT_EQ(clock.row(), StatusClock::HomeRow);
        EXPECT_EQ(screen.cursorCol(), 1);
        EXPECT_EQ(screen.cursorRow(), 25);
    }
}

TEST_F(FrameFixture, EscInEditSkipsTheSaveButStillRunsAfterEdit) {
    dev.type('E');
    dev.typeText("Q");
    dev.type(Key::Esc);
    dev.type(Key::Esc);
    RunEditorFrame(ctx, frameSettings(), frameHooks());
    EXPECT_EQ(accepts, 0);
    EXPECT_EQ(afterEdits, 1);
    EXPECT_EQ(name, "ABC");
}

TEST_F(FrameFixture, ListPrintsHeaderBodyAndFormFeed) {
    dev.type('L');
    dev.type(Key::Esc);
    RunEditorFrame(ctx, frameSettings(), frameHooks());
    EXPECT_EQ(printer.printed, "Test list 03/07/91         page 1\r\n\r\nline one\r\n\f\r\n");
}

// Each opening of the help file starts the viewer afresh: its history
// empty, at the editor's help place and in its colours.
TEST_F(FrameFixture, OpeningHelpEmptiesTheHistoryAndTakesTheEditorsPlace) {
    EditorFrameSettings s = frameSettings();
    s.helpPlace = RateHelpWindow;
    s.helpColours = RateHelpColours;
    EditorFrame frame(ctx, s);
    frame.openHelp();
    frame.helpViewer().history.push({1, 0, 0});
    frame.openHelp();
    EXPECT_EQ(frame.helpViewer().history.size(), 0);
    EXPECT_EQ(frame.helpViewer().place.left, 8);
    EXPECT_EQ(frame.helpViewer().colours.ref, 0x3F);
    frame.close();
}

TEST(EditorFrameHelp, FailedOpenWritesTheLineAndEndsWithCodeOne) {
    MemoryDevice dev;
    Screen screen(dev);
    screen.gotoXY(5, 10);
    SetExitHandler([](const ProgramExit& e) { throw e; });
    HelpFile h;
    try {
        OpenHelpOrExit(screen, h, "VOSK-NO-SUCH-HELP.HLP");
        ADD_FAILURE() << "the program went on";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.message, "Help file V.HLP not found");
    }
    SetExitHandler(nullptr);
    EXPECT_EQ(dev.text(10, 5, 25), "Help file V.HLP not found");
}

TEST(EditorKeyReader, TicksTheClockWhileWaitingAndTurnsF9IntoCtrlEnter) {
    MemoryDevice dev;
    Screen screen(dev);
    StatusClock clock(screen);
    clock.moveTo(65, 2);
    dev.setTime(0);
    dev.idle(2);
    dev.type(Key::F9);
    EXPECT_EQ(ReadEditorKey(screen, &clock), Key::CtrlEnter);
    // Three ticks: at 0 s and after each one-second idle step.
    EXPECT_EQ(screen.text(2, 65, 8).substr(6), ClockTextAt(2).substr(6));
    EXPECT_EQ(screen.cell(65, 2).attr, 0x1E);

    // Without a clock nothing is drawn and the wait is untimed.
    Screen plain(dev);
    dev.idle(3);
    dev.type(CharKey('x'));
    EXPECT_EQ(ReadEditorKey(plain, nullptr), CharKey('x'));
    EXPECT_EQ(plain.cell(65, 2).ch, ' ');
}

}  // namespace
}  // namespace vosk
