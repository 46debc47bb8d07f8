// The save outcome window: none for a clean save, a red "ERROR" window with
// the reason and "Record not saved " for a failed one, a "WARNING" for a save
// not confirmed on disk, and a long reason wrapped inside the window: at
// blanks, else between the folders of a path. The windows that wait for any
// key close on a key of the keyboard only.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "process/Settings.h"
#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "text/TextWrap.h"
#include "windows/PrinterFailure.h"
#include "windows/RefusalWindow.h"

namespace vosk {
namespace {

TEST(SaveOutcome, AFailedOrUnconfirmedSaveGetsAWindowAndACleanOneNone) {
    EXPECT_FALSE(SaveOutcomeWindow(Outcome{}).has_value());

    auto failed = SaveOutcomeWindow({Status::Failed, "could not write sup.dat: No space left on device"});
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->header, "ERROR");
    EXPECT_EQ(failed->frameBg, 4);
    ASSERT_EQ(failed->lines.size(), 2u);
    EXPECT_EQ(failed->lines[0].text, "could not write sup.dat: No space left on device");
    EXPECT_EQ(failed->lines[1].text, "Record not saved ");
    EXPECT_EQ(failed->bottom, failed->lines.back().row + 1);

    auto warned =
        SaveOutcomeWindow({Status::Unconfirmed, "sup.dat saved, but not confirmed on disk: Input/output error"});
    ASSERT_TRUE(warned.has_value());
    EXPECT_EQ(warned->header, "WARNING");
    ASSERT_EQ(warned->lines.size(), 2u);  // 60 characters: wrapped, and no "Record not saved "
    EXPECT_EQ(warned->lines[0].text + " " + warned->lines[1].text,
              "sup.dat saved, but not confirmed on disk: Input/output error");
}

TEST(SaveOutcome, ALongReasonIsWrappedInsideTheWindow) {
    std::string path(150, 'd');
    auto w = SaveOutcomeWindow({Status::Failed, "could not replace /" + path + "/sup.dat: Permission denied"});
    ASSERT_TRUE(w.has_value());
    ASSERT_GE(w->lines.size(), 3u);
    for (const WindowLine& line : w->lines) {
        EXPECT_GT(line.col, w->left);
        EXPECT_LT(line.col + static_cast<int>(line.text.size()) - 1, w->right) << line.text;
        EXPECT_GT(line.row, w->top);
        EXPECT_LT(line.row, w->bottom);
    }
    EXPECT_LE(w->bottom, 25);
}

TEST(WrapText, BreaksAtBlanksElseAfterASlashAndKeepsTheIndent) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", 10, {"short"}},
        {"", 10, {""}},
        {"could not write sup.dat", 12, {"could not", "write", "sup.dat"}},
        {"in /home/someone/sites/east/vosk.conf", 20, {"in", "/home/someone/sites/", "east/vosk.conf"}},
        // An indented path: no line of only the indent, each line indented.
        {"  /usr/local/etc/vosk/vosk.conf", 16, {"  /usr/local/", "  etc/vosk/", "  vosk.conf"}},
        {"  /a-name-with-no-slash-in-it", 12, {"  /a-name-wi", "  th-no-slas", "  h-in-it"}},
        {"word   and   more", 8, {"word", "and", "more"}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.text;
}

// The settings files looked for, when none was found and a new setup record
// has no initial passwords: long paths broken at a "/", the lines one under
// another with no blank line between, each within the window.
TEST(WarningWindow, LongPathsBreakAtASlashAndKeepTheirLinesTogether) {
    InstallationSettings none;
    const std::string deep = "/home/installer/a-rather-long-folder-name/another-long-folder-name/vosk-site/";
    none.lookedFor = {deep + "vosk.conf", "/usr/local/etc/vosk.conf"};
    const RefusalWindow w = WarningWindow(UnsetPasswordsText(none));
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < w.lines.size(); ++i) {
        const WindowLine& line = w.lines[i];
        texts.push_back(line.text);
        EXPECT_NE(line.text.find_first_not_of(' '), std::string::npos) << "a blank line at " << i;
        if (i > 0) {
            EXPECT_EQ(line.row, w.lines[i - 1].row + 1);
        }
        EXPECT_LT(line.col + static_cast<int>(line.text.size()) - 1, w.right) << line.text;
    }
    const std::vector<std::string> want = {
        "The initial system and switch passwords are not set,",
        "so this new record has empty passwords.",
        "No settings file was found; looked for:",
        "  /home/installer/a-rather-long-folder-name/",
        "  another-long-folder-name/vosk-site/vosk.conf",
        "  /usr/local/etc/vosk.conf",
    };
    EXPECT_EQ(texts, want);
}

// A hand on the mouse is not a key: moving it (each row crossed is a
// movement word), turning its wheel or clicking leaves the message on the
// screen, and only the key that follows closes it and gives the screen back.
TEST(AnyKeyWindows, StayOpenThroughMouseEventsAndCloseOnAKey) {
    const RefusalWindow refused{.left = 20,
                                .top = 12,
                                .right = 60,
                                .bottom = 15,
                                .frameFg = 15,
                                .frameBg = 4,
                                .header = "ERROR",
                                .textFg = 15,
                                .textBg = 4,
                                .lines = {{.col = 22, .row = 13, .text = "Both ACD and CDR may NOT be Disabled"},
                                          {.col = 22, .row = 14, .text = "Record not saved "}}};
    struct Case {
        const char* name;
        std::function<void(Screen&)> show;
        int row;           // a row of the message
        const char* text;  // what that row shows
    } cases[] = {
        {"refusal window", [&](Screen& s) { ShowRefusalWindow(s, refused); }, 13,
         "Both ACD and CDR may NOT be Disabled"},
        {"printer failure", [](Screen& s) { ShowPrinterFailure(s, EditorWindows, "Printer /dev/lp0 not ready"); }, 11,
         "Printer /dev/lp0 not ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDevice device;
        Screen screen(device);
        screen.fillRect(1, 1, 80, 24, 176, MakeAttr(15, 0));
        const CellGrid before = screen.cells();
        device.type({Key::MouseDown, Key::MouseUp});
        device.click(40, 13);
        device.type({Key::MouseRight, Key::Space});
        c.show(screen);
        EXPECT_EQ(device.pending(), 0u) << "a mouse event closed the window";
        // The last picture the device was handed is the one the key was read on.
        EXPECT_NE(device.text(c.row).find(c.text), std::string::npos) << device.text(c.row);
        EXPECT_EQ(screen.windowCount(), 0);
        EXPECT_EQ(screen.cells(), before);
    }
}

}  // namespace
}  // namespace vosk
