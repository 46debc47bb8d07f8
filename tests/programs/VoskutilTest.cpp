// voskutil's start-up and main loop through the in-memory device: the order
// of the start-up steps, the start-up line and pause on every start, the
// actions behind the entries, the menu reopening on the entry last chosen,
// and Quit.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "printing/ListPrinter.h"
#include "printing/Printer.h"
#include "process/Settings.h"
#include "programs/Voskutil.h"
#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "setup/SetupEditor.h"
#include "tests/support/EditorTestKit.h"
#include "windows/StatusClock.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

class Voskutil : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("voskutil-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        settings_.printer = (dir_ / "printer.out").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // An opener that records what the screen showed when the printer opened.
    PrinterOpener recordingOpener(MemoryDevice& device) {
        return [this, &device](const InstallationSettings& s) {
            shownAtOpen_.push_back(device.text(1));
            pausesAtOpen_.push_back(device.pauses());
            cursorRowAtOpen_.push_back(device.cursor().row);
            return OpenPrinter(s);
        };
    }

    fs::path dir_;
    InstallationSettings settings_;
    std::vector<std::string> shownAtOpen_;
    std::vector<std::vector<int>> pausesAtOpen_;
    std::vector<int> cursorRowAtOpen_;
};

TEST_F(Voskutil, StartupLineAndPauseComeBeforeThePrinterOnEveryStart) {
    MemoryDevice device;
    Screen screen(device);
    VoskutilActions none;
    for (int run = 1; run <= 2; ++run) {
        device.type(CharKey('f'));
        EXPECT_EQ(RunVoskutil(screen, none, settings_, recordingOpener(device)), 0);
    }
    ASSERT_EQ(shownAtOpen_.size(), 2u);
    const std::string line = "Editor debug test mode  VODIDUVA    Warning!!!! ";
    EXPECT_EQ(shownAtOpen_[0].substr(0, line.size()), line);
    EXPECT_EQ(shownAtOpen_[1].substr(0, line.size()), line) << "the second start shows it again";
    EXPECT_EQ(cursorRowAtOpen_[0], 2) << "a line break follows the start-up line";
    EXPECT_EQ(pausesAtOpen_[0], std::vector<int>({3000}));
    EXPECT_EQ(pausesAtOpen_[1], std::vector<int>({3000, 3000}));
    EXPECT_EQ(device.pauses(), std::vector<int>({3000, 3000})) << "no pause but the start-up's";
}

// `hello` typed at the start-up line would open the comm editor (e) once
// the menu shows: what is typed during the pause is dropped when it ends.
TEST_F(Voskutil, KeysTypedDuringTheStartupPauseAreDropped) {
    MemoryDevice device;
    Screen screen(device);
    std::string ran;
    VoskutilActions actions;
    actions.editComm = [&](UtilityContext&) { ran += 'E'; };
    actions.editSetup = [&](UtilityContext&) { ran += 'D'; };
    device.typeAhead("hello");
    device.type({CharKey('d'), CharKey('f')});
    EXPECT_EQ(RunVoskutil(screen, actions, settings_), 0);
    EXPECT_EQ(ran, "D") << "only what was typed at the menu acts";
    EXPECT_EQ(device.droppedKeys(), 5);
}

// An action that did nothing says why on the menu's row 25, which keeps the
// notice until the next key; the next pass of the menu shows none.
TEST_F(Voskutil, AnActionsNoticeShowsOnTheMenusLastRowUntilTheNextKey) {
    testkit::RecordingDevice device;
    Screen screen(device);
    VoskutilActions actions;
    actions.makeRates = [&](UtilityContext& ctx) { ctx.menuNotice = "There are no rate tables yet"; };
    device.type({CharKey('c'), Key::Down, CharKey('a'), CharKey('f')});
    EXPECT_EQ(RunVoskutil(screen, actions, settings_), 0);
    ASSERT_EQ(device.shots.size(), 4u);
    const std::string notice = " There are no rate tables yet ";
    EXPECT_EQ(device.shots[1].text(1, 25, 80), notice + std::string(80 - notice.size(), ' '));
    EXPECT_EQ(device.shots[1].attr(2, 25), 0x1F);
    EXPECT_EQ(device.shots[1].text(26, 10, 18), "C    Make Rate tab") << "the menu is drawn with it";
    EXPECT_EQ(device.shots[2].text(1, 25, 80), std::string(80, ' ')) << "gone at the next key";
    EXPECT_EQ(device.shots[2].attr(2, 25), 0x07);
    EXPECT_EQ(device.shots[3].text(1, 25, 80), std::string(80, ' ')) << "said once";
}

TEST_F(Voskutil, EachLetterRunsItsActionAndEmptyEntriesReturnToTheMenu) {
    MemoryDevice device;
    Screen screen(device);
    std::string ran;
    VoskutilActions actions;
    actions.editStandardRates = [&](UtilityContext&) { ran += 'A'; };
    actions.makeRates = [&](UtilityContext&) { ran += 'C'; };
    actions.editComm = [&](UtilityContext&) { ran += 'E'; };
    // B and D are not wired: they return straight to the menu.
    device.type({CharKey('e'), CharKey('b'), CharKey('A'), CharKey('d'), CharKey('c'), CharKey('F')});
    EXPECT_EQ(RunVoskutil(screen, actions, settings_), 0);
    EXPECT_EQ(ran, "EAC");
    EXPECT_EQ(device.pending(), 0u);
}

TEST_F(Voskutil, MenuIsDrawnAfreshAndReopensOnTheEntryLastChosen) {
    MemoryDevice device;
    Screen screen(device);
    int calls = 0;
    std::string rowAfter, row1After, row25After;
    int markerRow = 0;
    VoskutilActions actions;
    actions.editSetup = [&](UtilityContext& ctx) {
        ++calls;
        if (calls == 1) {
            // An editor takes over the whole screen.
            ctx.screen.fillRect(1, 1, 80, 25, 'X', 0x2F);
            ctx.clock.moveTo(65, 2);
            return;
        }
        // The last picture shown is the menu the second D came from.
        for (int row = 8; row <= 13; ++row)
            if (device.cell(25, row).ch == 16) markerRow = row;
        rowAfter = device.text(11, 26, 21);
        row1After = device.text(1);
        row25After = device.text(25);
        EXPECT_EQ(ctx.clock.col(), 70);
        EXPECT_EQ(ctx.clock.row(), 1);
    };
    device.type({CharKey('d'), Key::Enter, Key::Esc, Key::Enter});
    EXPECT_EQ(RunVoskutil(screen, actions, settings_), 0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(markerRow, 11) << "entry D highlighted after the setup editor";
    EXPECT_EQ(rowAfter, "D    Edit Setup table");
    EXPECT_EQ(row1After, std::string(80, static_cast<char>(176))) << "no clock on the menu screen";
    EXPECT_EQ(row25After, std::string(80, ' '));
}

TEST_F(Voskutil, EscMovesToQuitAndEnterEndsWithCodeZeroOnAClearedScreen) {
    MemoryDevice device;
    Screen screen(device);
    bool ran = false;
    VoskutilActions actions;
    actions.editStandardRates = [&](UtilityContext&) { ran = true; };
    device.type({Key::Esc, Key::Enter});
    EXPECT_EQ(RunVoskutil(screen, actions, settings_), 0);
    EXPECT_FALSE(ran);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(device.text(row), std::string(80, ' ')) << row;
    for (const Cell& c : device.cells()) EXPECT_EQ(int(c.attr), 0x07);
}

TEST_F(Voskutil, ListDateIsReadOnceAtStart) {
    MemoryDevice device;
    Screen screen(device);
    const std::time_t start = 1'798'000'000;  // December 2026
    device.setTime(start);
    PrintDate seen{};
    std::string destination;
    VoskutilActions actions;
    actions.editSetup = [&](UtilityContext& ctx) {
        seen = ctx.lists.printDate();
        destination = ctx.printer.destination();
    };
    device.type({CharKey('d'), CharKey('f')});
    // Days pass between the start-up and the action.
    PrinterOpener opener = [&](const InstallationSettings& s) {
        device.setTime(start + 3 * 86400);
        return OpenPrinter(s);
    };
    EXPECT_EQ(RunVoskutil(screen, actions, settings_, opener), 0);
    const PrintDate want = PrintDateOf(start);
    EXPECT_EQ(seen.day, want.day);
    EXPECT_EQ(seen.month, want.month);
    EXPECT_EQ(seen.year, want.year);
    EXPECT_EQ(destination, settings_.printer);
}

TEST_F(Voskutil, MenuColoursFollowTheDisplayKind) {
    struct Case {
        bool mono;
        std::uint8_t box, bar;
    };
    for (const Case& c : {Case{false, 0x17, 0x4F}, Case{true, 0x07, 0xFF}}) {
        // The menu as last shown, seen from inside the action it chose.
        MemoryDevice device2(c.mono);
        Screen screen2(device2);
        std::uint8_t box = 0, bar = 0;
        VoskutilActions actions;
        actions.editStandardRates = [&](UtilityContext&) {
            box = device2.attr(30, 10);
            bar = device2.attr(30, 8);
        };
        device2.type({Key::Enter, CharKey('f')});
        EXPECT_EQ(RunVoskutil(screen2, actions, settings_), 0);
        EXPECT_EQ(int(box), int(c.box)) << "mono " << c.mono;
        EXPECT_EQ(int(bar), int(c.bar)) << "mono " << c.mono;
    }
}

// A window of 80 x 24 cannot show the screen: `d e F9 l` (open the setup
// editor, edit, save, list) are each refused with the beep; no sup.dat is
// written and nothing is printed. Once the window is 80 x 25, keys act.
TEST_F(Voskutil, NoKeyActsWhileTheWindowIsTooSmall) {
    const fs::path oldDir = fs::current_path();
    testkit::WriteTinyHelp(dir_ / "V.HLP");
    fs::current_path(dir_);
    MemoryDevice device;
    Screen screen(device);
    VoskutilActions actions;
    actions.editSetup = runSetupEditor;
    device.resize(80, 24);
    device.type({CharKey('d'), CharKey('e'), Key::F9, CharKey('l')});
    device.resize(80, 25);
    device.type(CharKey('f'));
    const int code = RunVoskutil(screen, actions, settings_);
    fs::current_path(oldDir);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(device.beeps().size(), 4u);
    EXPECT_FALSE(fs::exists(dir_ / "sup.dat"));
    EXPECT_FALSE(fs::exists(dir_ / "printer.out") && fs::file_size(dir_ / "printer.out") > 0);
}

}  // namespace
}  // namespace vosk
