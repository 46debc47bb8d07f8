// The comm editor driven through the in-memory device in a temporary site
// folder: its screen against the field table, the tab order across the port
// blocks with the help band on every field, the buffer limit and its window,
// the re-reading of vcomm.dat after every Edit, a save that fails, and the
// printed list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "printing/ListPrinter.h"
#include "printing/Printer.h"
#include "process/Settings.h"
#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "setup/CommEditor.h"
#include "setup/CommRecord.h"
#include "tests/support/EditorTestKit.h"
#include "windows/StatusClock.h"
#include "windows/UtilityContext.h"

namespace vosk {
namespace {

using namespace testkit;

// One run of the editor under test.
struct EditorRun : testkit::EditorRun {
    EditorRun() : testkit::EditorRun(runCommEditor) {}
};

using CommEditorTest = SiteFolderTest;

struct ShownField {
    const char* prompt;
    int promptRow, promptCol;
    int fieldRow, fieldCol;
    const char* shown;  // a new record's value as the field shows it
    const char* help;
};

// The fields in tab order, (row, column) as the layout table gives them,
// with a new record's values and the help line of each.
const ShownField CommScreen[] = {
    {" Enbable COM1 ", 8, 9, 8, 24, "Y", " Y = Enable the COM1 port,  N = disable it "},
    {" Com1 Setup ", 9, 11, 9, 24, "7030", " 4 Numbers used to setup COM1 ( see user manual )  "},
    {" Use DTR-COM1 ", 10, 9, 10, 24, "N", " Use DTR handshake on COM1 "},
    {" Use CTS-COM1 ", 11, 9, 11, 24, "N", " Use CTS handshake on COM1 "},
    {" In. Buffer-COM1 ", 12, 6, 12, 24, "10000", " Size in bytes of the input buffer for COM1 "},
    {" Out. Buffer-COM1 ", 13, 5, 13, 24, "00000", " Size in bytes of the output buffer for COM1 "},
    {" Enbable COM3 ", 8, 39, 8, 54, "N", " Y = Enable the COM3 port,  N = disable it "},
    {" Com3 Setup ", 9, 41, 9, 54, "7030", " 4 Numbers used to setup COM3 ( see user manual )  "},
    {" Use DTR-COM3 ", 10, 39, 10, 54, "N", " Use DTR handshake on COM3 "},
    {" Use CTS-COM3 ", 11, 39, 11, 54, "N", " Use CTS handshake on COM3 "},
    {" In. Buffer-COM3 ", 12, 36, 12, 54, "00000", " Size in bytes of the input buffer for COM3 "},
    {" Out. Buffer-COM3 ", 13, 35, 13, 54, "00000", " Size in bytes of the output buffer for COM3 "},
    {" Enbable COM2 ", 15, 9, 15, 24, "N", " Y = Enable the COM2 port,  N = disable it "},
    {" Com2 Setup ", 16, 11, 16, 24, "7030", " 4 Numbers used to setup COM2 ( see user manual )  "},
    {" Use DTR-COM2 ", 17, 9, 17, 24, "N", " Use DTR handshake on COM2 "},
    {" Use CTS-COM2 ", 18, 9, 18, 24, "N", " Use CTS handshake on COM2 "},
    {" In. Buffer-COM2 ", 19, 6, 19, 24, "00000", " Size in bytes of the input buffer for COM2 "},
    {" Out. Buffer-COM2 ", 20, 5, 20, 24, "00000", " Size in bytes of the output buffer for COM2 "},
    {" Enbable COM4 ", 15, 39, 15, 54, "N", " Y = Enable the COM4 port,  N = disable it "},
    {" Com4 Setup ", 16, 41, 16, 54, "7030", " 4 Numbers used to setup COM4 ( see user manual )  "},
    {" Use DTR-COM4 ", 17, 39, 17, 54, "N", " Use DTR handshake on COM4 "},
    {" Use CTS-COM4 ", 18, 39, 18, 54, "N", " Use CTS handshake on COM4 "},
    {" In. Buffer-COM4 ", 19, 36, 19, 54, "00000", " Size in bytes of the input buffer for COM4 "},
    {" Out. Buffer-COM4 ", 20, 35, 20, 54, "00000", " Size in bytes of the output buffer for COM4 "},
};

// Field numbers (0-based, tab order) of the eight buffers.
constexpr int BufferFields[] = {4, 5, 10, 11, 16, 17, 22, 23};
constexpr int Com1In = 4, Com1Out = 5, Com2Setup = 13;

TEST_F(CommEditorTest, ShowsANewRecordAsTheFieldTableLaysItOutAndWritesNothing) {
    EditorRun r;
    std::size_t first = r.mark();
    r.type({Key::Esc});
    r.run();
    const auto& s = r.shot(first);
    for (const ShownField& f : CommScreen) {
        std::string prompt = f.prompt, shown = f.shown;
        EXPECT_EQ(s.text(f.promptCol, f.promptRow, static_cast<int>(prompt.size())), prompt) << f.prompt;
        EXPECT_EQ(s.attr(f.promptCol, f.promptRow), 0x0F) << f.prompt;
        EXPECT_EQ(s.text(f.fieldCol, f.fieldRow, static_cast<int>(shown.size())), shown) << f.prompt;
        EXPECT_EQ(s.attr(f.fieldCol, f.fieldRow), 0x70) << f.prompt;
    }
    EXPECT_FALSE(fs::exists("vcomm.dat"));
}

TEST_F(CommEditorTest, TabVisitsComOneThreeTwoFourWithEachFieldsHelpLine) {
    EditorRun r;
    r.type({CharKey('V')});
    std::vector<std::size_t> steps;
    for (std::size_t k = 0; k < std::size(CommScreen); ++k) {
        steps.push_back(r.mark());
        r.type({Key::Tab});
    }
    r.type({Key::Esc, Key::Esc});
    r.run();
    ASSERT_EQ(CommHelpLines().size(), std::size(CommScreen));
    for (std::size_t k = 0; k < std::size(CommScreen); ++k) {
        const ShownField& f = CommScreen[k];
        const auto& s = r.shot(steps[k]);
        std::string help = f.help;
        int col = 40 - static_cast<int>(help.size()) / 2;
        EXPECT_EQ(s.text(col, 23, static_cast<int>(help.size())), help) << f.prompt;
        EXPECT_EQ(s.attr(col, 23), 0x30) << f.prompt;
        EXPECT_EQ(s.cursor.row, f.fieldRow) << f.prompt;
        EXPECT_GE(s.cursor.col, f.fieldCol) << f.prompt;
        EXPECT_LE(s.cursor.col, f.fieldCol + static_cast<int>(std::string(f.shown).size())) << f.prompt;
    }
}

struct TotalCase {
    const char* name;
    std::vector<std::pair<int, std::string>> buffers;  // field number, value typed
    bool saved;
    const char* firstLine;  // of the refusal window
};

TEST_F(CommEditorTest, BufferTotalsUpTo15000AreSavedAndAboveAreRefusedWithTheFullSum) {
    std::vector<std::pair<int, std::string>> all;
    for (int f : BufferFields) all.push_back({f, "15000"});
    const TotalCase cases[] = {
        {"15000", {{Com1In, "10000"}, {Com1Out, "5000"}}, true, nullptr},
        {"15001",
         {{Com1In, "10000"}, {Com1Out, "5001"}},
         false,
         "You have requested 15001 total bytes of buffer space"},
        {"8 x 15000", all, false, "You have requested 120000 total bytes of buffer space"},
    };
    for (const TotalCase& c : cases) {
        fs::remove("vcomm.dat");
        EditorRun r;
        r.type({CharKey('E')});
        int at = 0;
        for (const auto& [field, value] : c.buffers) {
            r.tabs(field - at);
            at = field;
            r.type({Key::F5});
            r.text(value);
        }
        r.type({Key::F9});
        std::size_t window = r.mark();
        if (!c.saved) r.type({Key::Space});
        std::size_t back = r.mark();
        r.type({Key::Esc});
        r.run();
        if (c.saved) {
            auto bytes = FileBytes("vcomm.dat");
            ASSERT_EQ(bytes.size(), CommRecord::Size) << c.name;
            EXPECT_EQ(bytes[8] | bytes[9] << 8, 10000) << c.name;   // COM1 input
            EXPECT_EQ(bytes[10] | bytes[11] << 8, 5000) << c.name;  // COM1 output
            EXPECT_EQ(r.shot(back).text(24, 13, 5), "05000") << c.name;
            continue;
        }
        EXPECT_FALSE(fs::exists("vcomm.dat")) << c.name;
        const auto& w = r.shot(window);
        std::string first = c.firstLine;
        EXPECT_EQ(w.text(22, 13, static_cast<int>(first.size())), first) << c.name;
        EXPECT_EQ(w.text(22, 14, 44), "     This total must be 15000 bytes or less ") << c.name;
        EXPECT_EQ(w.text(22, 15, 32), "               Record not saved ") << c.name;
        EXPECT_EQ(w.attr(22, 13), 0x40) << c.name;  // black on red
        EXPECT_EQ(w.cells[(12 - 1) * 80 + (20 - 1)].ch, 201) << c.name;
        EXPECT_EQ(w.attr(20, 12), 0x47) << c.name;  // light grey frame
        EXPECT_EQ(w.cells[(16 - 1) * 80 + (75 - 1)].ch, 188) << c.name;
        EXPECT_NE(w.text(20, 12, 56).find("ERROR"), std::string::npos) << c.name;
        // After the key the screen shows the file's values again (a new
        // record while there is no file).
        const auto& b = r.shot(back);
        EXPECT_EQ(b.text(24, 12, 5), "10000") << c.name;
        EXPECT_EQ(b.text(24, 13, 5), "00000") << c.name;
        EXPECT_EQ(b.text(54, 12, 5), "00000") << c.name;
        EXPECT_EQ(b.text(22, 13, 20).find("You have"), std::string::npos) << c.name;
    }
}

TEST_F(CommEditorTest, ABufferAbove15000IsRefusedInItsField) {
    EditorRun r;
    r.type({CharKey('E')});
    r.tabs(Com1Out);
    r.type({Key::F5});
    r.text("15001");
    r.type({Key::Tab, Key::F9, Key::Esc, Key::Esc});
    r.run();
    EXPECT_FALSE(r.dev.beeps().empty());
    EXPECT_FALSE(fs::exists("vcomm.dat"));
}

TEST_F(CommEditorTest, EveryEditEndsWithTheFileReadAgain) {
    // A saved record, then an Edit that changes a setup text, leaves the
    // field (so the record in memory changes) and ends with Esc: the field
    // shows the stored text at once, and the next save keeps it.
    CommRecord saved = newComm();
    saved.ports[1].setSetupText("5511");
    ASSERT_TRUE(saveComm(saved).ok());
    EditorRun r;
    r.type({CharKey('E')});
    r.tabs(Com2Setup);
    r.type({Key::F5});
    r.text("12");
    r.type({Key::Tab});
    std::size_t typed = r.mark();
    r.type({Key::Esc});
    std::size_t back = r.mark();
    r.type({CharKey('E'), Key::F9, Key::Esc});
    r.run();
    EXPECT_EQ(r.shot(typed).text(24, 16, 4), "12  ");
    EXPECT_EQ(r.shot(back).text(24, 16, 4), "5511");
    auto bytes = FileBytes("vcomm.dat");
    const auto expected = saved.toBytes();
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(expected.begin(), expected.end()));
}

// vcomm.dat there but not readable (a folder): named on entry, and the save
// refused with the reason, the folder left as it was.
TEST_F(CommEditorTest, AFileThatCannotBeReadIsNamedOnEntryAndNoSaveReplacesIt) {
    fs::create_directory("vcomm.dat");
    std::ofstream("vcomm.dat/keep") << "old";
    EditorRun r;
    std::size_t warning = r.mark();
    r.type({Key::Space, CharKey('E')});
    r.tabs(Com1Out);
    r.type({Key::F5});
    r.text("100");
    r.type({Key::F9});
    std::size_t window = r.mark();
    r.type({Key::Space, Key::Esc});
    r.run();
    const std::string w = r.windowText(warning);
    EXPECT_NE(w.find("WARNING"), std::string::npos) << w;
    EXPECT_NE(w.find("vcomm.dat exists but could not be read:"), std::string::npos) << w;
    EXPECT_NE(w.find("vcomm.dat is a directory"), std::string::npos) << w;
    const std::string e = r.windowText(window);
    EXPECT_NE(e.find("ERROR"), std::string::npos) << e;
    EXPECT_NE(e.find("could not save vcomm.dat: Is a directory"), std::string::npos) << e;
    EXPECT_NE(e.find("Record not saved "), std::string::npos) << e;
    EXPECT_TRUE(fs::is_directory("vcomm.dat"));
    EXPECT_EQ(FileBytes("vcomm.dat/keep"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST_F(CommEditorTest, ListsThePortsUnderItsHeader) {
    CommRecord rec = newComm();
    rec.ports[2].setEnabled(true);
    rec.ports[2].setUseCts(true);
    rec.ports[2].setOutBufferSize(2000);
    ASSERT_TRUE(saveComm(rec).ok());
    EditorRun r;
    r.type({CharKey('L'), Key::Esc});
    r.run();
    EXPECT_EQ(r.printer.printed,
              "                      COMM Port(s) Setup File List printed on  12/22/26         page 1\r\n"
              "\r\n"
              "COM1  Enabled  Y  Setup 7030  DTR N  CTS N  In buffer 10000  Out buffer     0\r\n"
              "COM2  Enabled  N  Setup 7030  DTR N  CTS N  In buffer     0  Out buffer     0\r\n"
              "COM3  Enabled  Y  Setup 7030  DTR N  CTS Y  In buffer     0  Out buffer  2000\r\n"
              "COM4  Enabled  N  Setup 7030  DTR N  CTS N  In buffer     0  Out buffer     0\r\n"
              "\f\r\n");
}

}  // namespace
}  // namespace vosk
