// The setup editor driven through the in-memory device in a temporary site
// folder: its screen against the field table, the help band on every field,
// what each field stores at its offset and what it refuses, the CDR/ACD
// refusal, Esc dropping a change, a save that fails, and the printed list as
// the printer receives it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "printing/ListPrinter.h"
#include "printing/Printer.h"
#include "process/Settings.h"
#include "screen/MemoryDevice.h"
#include "screen/NcursesDevice.h"
#include "screen/Screen.h"
#include "setup/SetupEditor.h"
#include "setup/SetupRecord.h"
#include "tests/support/EditorTestKit.h"
#include "windows/StatusClock.h"
#include "windows/UtilityContext.h"

namespace vosk {
namespace {

using namespace testkit;

// One run of the editor under test.
struct EditorRun : testkit::EditorRun {
    explicit EditorRun(bool mono = false) : testkit::EditorRun(runSetupEditor, mono) {}
};

using SetupEditorTest = SiteFolderTest;

// Field numbers (0-based, tab order) used below.
enum SetupField {
    Password = 0,
    ExchangeTrap1 = 2,
    TrapCost1 = 3,
    FedTax = 7,
    OperatorSc = 12,
    CbbMarkup = 13,
    ComPort = 14,
    UsePrinter = 15,
    TraceFlag = 17,
    EnbCdr = 18,
    EnbAcd = 19,
    CodeName1 = 21,
    AcdRetain = 32,
};

struct ShownField {
    const char* prompt;
    int promptRow, promptCol;
    int fieldRow, fieldCol;
    const char* shown;  // a new record's value as the field shows it
};

// The screen of a new record: every prompt and field where the layout puts
// them, (row, column) as the layout table gives them.
// clang-format off
const ShownField NewRecordScreen[] = {
    {" Password ", 8, 7, 8, 19, "********  "},
    {" Sw.Password ", 8, 30, 8, 44, "**********"},
    {" Exchg1 Trap ", 9, 5, 9, 19, "976"},
    {" Trap 1 Cst ", 9, 31, 9, 44, "00.90"},
    {" Exchg2 Trap ", 10, 5, 10, 19, "111"},
    {" Trap 2 Cst ", 10, 31, 10, 44, "00.00"},
    {" 1-900 CPM ", 11, 7, 11, 19, "0.90"},
    {" Fed Tax ", 12, 9, 12, 19, ".04"},
    {" State Tax ", 12, 32, 12, 44, ".03"},
    {" Local Tax ", 12, 57, 12, 69, ".00"},
    {" Local Inf ", 13, 7, 13, 19, "0.50"},
    {" L/D Inf ", 13, 34, 13, 44, "0.50"},
    {" Operator SC ", 13, 55, 13, 69, "1.23"},
    {" CBB Mark up ", 14, 5, 14, 19, "30"},
    {"Com Port #  ", 14, 31, 14, 44, "1"},
    {" Use Printer ", 15, 5, 15, 19, "Y"},
    {"  Min. Dur. ", 15, 31, 15, 44, " 1"},
    {" Trace Flag ", 15, 56, 15, 69, "N"},
    {" Enb. CDR ", 16, 8, 16, 19, "Y"},
    {" Enb. ACD ", 16, 33, 16, 44, "Y"},
    {" Enb. Atv. ", 16, 57, 16, 69, "N"},
    {" Dis. Code 1 ", 17, 5, 17, 19, "Code 1    "},
    {" Dis. Code 2 ", 17, 30, 17, 44, "Code 2    "},
    {" AC Length ", 18, 7, 18, 19, "0"},
    {" First Length ", 18, 29, 18, 44, "0"},
    {" Use Mes Ser. ", 19, 4, 19, 19, "N"},
    {"     Use Band ", 19, 29, 19, 44, "0"},
    {" PBX Access 1 ", 20, 4, 20, 19, "00"},
    {" PBX Access 2 ", 20, 29, 20, 44, "00"},
    {" PBX Access 3 ", 20, 54, 20, 69, "00"},
    {" PBX Access 4", 21, 4, 21, 19, "00"},
    {" PBX Access 5 ", 21, 29, 21, 44, "00"},
    {" ACD Retain ", 22, 4, 22, 19, "031"},
    {" CDR Retain ", 22, 29, 22, 44, "031"},
};
// clang-format on

TEST_F(SetupEditorTest, ShowsANewRecordAsTheFieldTableLaysItOutAndWritesNothing) {
    EditorRun r;
    std::size_t first = r.mark();
    r.type({Key::Esc});
    r.run();
    const auto& s = r.shot(first);
    for (const ShownField& f : NewRecordScreen) {
        std::string prompt = f.prompt, shown = f.shown;
        EXPECT_EQ(s.text(f.promptCol, f.promptRow, static_cast<int>(prompt.size())), prompt) << f.prompt;
        EXPECT_EQ(s.attr(f.promptCol, f.promptRow), 0x0F) << f.prompt;
        EXPECT_EQ(s.text(f.fieldCol, f.fieldRow, static_cast<int>(shown.size())), shown) << f.prompt;
        EXPECT_EQ(s.attr(f.fieldCol, f.fieldRow), 0x70) << f.prompt;
    }
    // The passwords never show in clear anywhere on the screen.
    std::string all;
    for (int row = 1; row <= 25; ++row) all += s.text(1, row, 80);
    EXPECT_EQ(all.find("quindort"), std::string::npos);
    EXPECT_EQ(all.find("Tin Marvel"), std::string::npos);
    EXPECT_NE(all.find("SYSTEM SET UP FILE"), std::string::npos);
    EXPECT_FALSE(fs::exists("sup.dat"));
}

// The editor screen in monochrome, as the device shows it: the bar's current
// choice reversed among plain ones, fields reversed beside bright prompts,
// the help band reversed, the window plain, the clock bright in it.
TEST_F(SetupEditorTest, MonochromeKeepsTheBarChoiceFieldsAndHelpBandApart) {
    EditorRun r(true);
    const std::size_t bar = r.mark();
    r.type({Key::Enter});  // View
    const std::size_t viewing = r.mark();
    r.type({Key::Esc, Key::Esc});
    r.run();
    auto look = [&](std::size_t shot, int col, int row) { return LookForAttr(r.shot(shot).attr(col, row), 0, true); };
    const TerminalLook plain = LookForAttr(0x07, 0, true);
    EXPECT_TRUE(look(bar, 2, 24).reverse) << "the current choice, View";
    EXPECT_EQ(look(bar, 9, 24), plain) << "Edit beside it";
    EXPECT_EQ(look(bar, 2, 25), plain) << "the description";
    EXPECT_TRUE(look(bar, 7, 8).bold) << "a prompt";
    EXPECT_TRUE(look(bar, 19, 8).reverse) << "a field";
    EXPECT_EQ(look(bar, 3, 7), plain) << "the window";
    EXPECT_TRUE(look(viewing, 65, 2).bold) << "the clock";
    EXPECT_TRUE(look(viewing, 40, 23).reverse) << "the help band while viewing";
}

TEST_F(SetupEditorTest, EachFieldShowsItsHelpLineByPositionAndTheLastFourABlankBand) {
    EditorRun r;
    r.type({CharKey('V')});
    std::vector<std::size_t> steps;
    for (int k = 0; k < 34; ++k) {
        steps.push_back(r.mark());
        r.type({Key::Tab});
    }
    r.type({Key::Esc, Key::Esc});  // ends View, leaves the bar
    r.run();
    const auto& lines = SetupHelpLines();
    ASSERT_EQ(lines.size(), 30u);
    for (int k = 0; k < 34; ++k) {
        const auto& s = r.shot(steps[static_cast<std::size_t>(k)]);
        const ShownField& f = NewRecordScreen[k];
        std::string band = s.text(5, 23, 70);
        if (k < 30) {
            std::string text = lines[static_cast<std::size_t>(k)];
            int col = 40 - static_cast<int>(text.size()) / 2;
            EXPECT_EQ(s.text(col, 23, static_cast<int>(text.size())), text) << f.prompt;
            EXPECT_EQ(s.attr(col, 23), 0x30) << f.prompt;
        } else {
            EXPECT_EQ(band, std::string(70, ' ')) << f.prompt;
        }
        EXPECT_EQ(s.attr(5, 23), 0x37) << f.prompt;
        // The cursor stands in the field whose help is shown: the tab order
        // is the table's.
        EXPECT_EQ(s.cursor.row, f.fieldRow) << f.prompt;
        EXPECT_GE(s.cursor.col, f.fieldCol) << f.prompt;
        EXPECT_LE(s.cursor.col, f.fieldCol + static_cast<int>(std::string(f.shown).size())) << f.prompt;
    }
    // The help lines the layout singles out, exactly.
    const auto& printer = r.shot(steps[UsePrinter]);
    EXPECT_EQ(printer.text(30, 23, 20), " COM2 setup options ");
    EXPECT_EQ(r.shot(steps[ComPort]).text(30, 23, 20), " COM1 setup options ");
}

// What a field stores, or that it refuses, after Edit, the keys, F9.
struct StoreCase {
    const char* name;
    int field;
    std::vector<KeyWord> keys;
    bool saved;  // false: refused on leaving, nothing written
    std::size_t offset;
    std::vector<std::uint8_t> bytes;  // at offset, when saved
    bool beeps;
};

std::vector<KeyWord> Typed(std::initializer_list<KeyWord> lead, const std::string& text) {
    std::vector<KeyWord> keys(lead);
    for (char c : text) keys.push_back(CharKey(static_cast<unsigned char>(c)));
    return keys;
}

TEST_F(SetupEditorTest, FieldsStoreAtTheirOffsetsAndRefuseWhatTheirRangeForbids) {
    // clang-format off
    const StoreCase cases[] = {
        {"Operator SC 2.50", OperatorSc, Typed({Key::F5}, "250"), true, 36, {250, 0}, false},
        {"CBB Mark up 30", CbbMarkup, Typed({Key::F5}, "30"), true, 30, {30, 0}, false},
        {"CBB Mark up 45", CbbMarkup, Typed({Key::F5}, "45"), true, 30, {45, 0}, false},
        {"Exchg1 Trap 555", ExchangeTrap1, Typed({Key::F5}, "555"), true, 14, {0x2B, 0x02}, false},
        {"Exchg1 Trap 110", ExchangeTrap1, Typed({Key::F5}, "110"), false, 0, {}, true},
        {"ACD Retain 6", AcdRetain, Typed({Key::F5}, "6"), false, 0, {}, true},
        {"ACD Retain 7", AcdRetain, Typed({Key::F5}, "7"), true, 105, {7, 0}, false},
        {"ACD Retain 999", AcdRetain, Typed({Key::F5}, "999"), true, 105, {0xE7, 0x03}, false},
        {"Com Port 0", ComPort, Typed({Key::F5}, "0"), false, 0, {}, true},
        {"Com Port 5", ComPort, Typed({Key::F5}, "5"), false, 0, {}, true},
        {"Com Port 4", ComPort, Typed({Key::F5}, "4"), true, 40, {4}, false},
        {"Trace Flag p", TraceFlag, Typed({}, "p"), true, 39, {'P'}, false},
        {"Trace Flag c", TraceFlag, Typed({}, "c"), true, 39, {'C'}, false},
        // A letter the flag does not take is refused as typed; N stays.
        {"Trace Flag x", TraceFlag, Typed({}, "x"), true, 39, {'N'}, true},
        {"Fed Tax .05", FedTax, Typed({Key::F5}, "5"), true, 24, {5, 0}, false},
        // No amount takes a minus: refused as typed, the digits stand.
        {"Fed Tax minus", FedTax, Typed({Key::F5}, "5-"), true, 24, {5, 0}, true},
        {"Trap 1 Cst minus", TrapCost1, Typed({Key::F5}, "-1"), true, 16, {100, 0}, true},
        {"Trap 1 Cst 12.34", TrapCost1, Typed({Key::F5}, "12.34"), true, 16, {0xD2, 0x04}, false},
        {"Password", Password, Typed({Key::F5}, "secret"), true, 2, {6, 's', 'e', 'c', 'r', 'e', 't'}, false},
        // Insert into the full field drops its last character.
        {"Dis. Code 1 pushes", CodeName1, Typed({Key::Ins}, "ABCDE"), true, 61,
         {10, 'A', 'B', 'C', 'D', 'E', 'C', 'o', 'd', 'e', ' '}, false},
        // Fields 1 to 21 refuse the key instead.
        {"Password full", Password, Typed({Key::F5}, "abcdefghijk"), true, 2,
         {10, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'}, true},
    };
    // clang-format on
    for (const StoreCase& c : cases) {
        fs::remove("sup.dat");
        EditorRun r;
        r.type({CharKey('E')});
        r.tabs(c.field);
        for (KeyWord k : c.keys) r.type({k});
        r.type({Key::Tab, Key::F9});
        // Refused: the field keeps the cursor, F9 is refused too, Esc ends
        // the Edit; saved: the first Esc leaves the bar.
        r.type({Key::Esc, Key::Esc});
        try {
            r.run();
        } catch (const ScriptExhausted&) {
            ADD_FAILURE() << c.name << ": the editor asked for more keys";
        }
        EXPECT_EQ(!r.dev.beeps().empty(), c.beeps) << c.name;
        if (!c.saved) {
            EXPECT_FALSE(fs::exists("sup.dat")) << c.name;
            continue;
        }
        auto bytes = FileBytes("sup.dat");
        ASSERT_EQ(bytes.size(), SetupRecord::Size) << c.name;
        std::vector<std::uint8_t> at(bytes.begin() + static_cast<std::ptrdiff_t>(c.offset),
                                     bytes.begin() + static_cast<std::ptrdiff_t>(c.offset + c.bytes.size()));
        EXPECT_EQ(at, c.bytes) << c.name;
    }
}

TEST_F(SetupEditorTest, SavingUntouchedWritesEveryCountBackAsItWasRead) {
    // A file with odd counts, amounts wider than their pictures (valid in the
    // file, shown as asterisks) and bytes that no field covers.
    SetupRecord rec = newSetup("quindort", "Tin Marvel");
    rec.setExchange1TrapCost(7);
    rec.setCbbMarkup(99);
    rec.setFederalTax(150);  // 1.50 in ".##"
    rec.setStateTax(999);    // 9.99 in ".99"
    rec.setOperatorSurcharge(999);
    rec.bytes[98] = 0x5A;  // reserved
    rec.bytes[87] = 1;     // countInternal
    ASSERT_TRUE(saveSetup(rec).ok());
    // Tabs before F9: none; into the wide field; over every field.
    struct Case {
        const char* what;
        int tabs;
    };
    // clang-format off
    const Case cases[] = {
        {"F9 at once", 0},
        {"F9 in the wide field", FedTax},
        {"Tab over every field, then F9", AcdRetain + 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        EditorRun r;
        r.type({CharKey('E')});
        r.tabs(std::min<int>(c.tabs, FedTax));
        std::size_t inWide = r.mark();
        r.tabs(c.tabs - std::min<int>(c.tabs, FedTax));
        r.type({Key::F9, Key::Esc});
        r.run();
        if (c.tabs >= FedTax) {
            EXPECT_EQ(r.shot(inWide).text(19, 12, 3), "***") << c.what;
        }
        EXPECT_TRUE(r.dev.beeps().empty()) << c.what;
        auto bytes = FileBytes("sup.dat");
        EXPECT_EQ(bytes, std::vector<std::uint8_t>(rec.bytes.begin(), rec.bytes.end())) << c.what;
    }
}

TEST_F(SetupEditorTest, BothCdrAndAcdOffIsRefusedInItsWindowAndStaysOnScreenForTheNextEdit) {
    EditorRun r;
    r.type({CharKey('E')});
    r.tabs(EnbCdr);
    r.text("N");
    r.type({Key::Tab});
    r.text("N");
    r.type({Key::F9});
    std::size_t window = r.mark();
    r.type({Key::Space});  // any key closes the window
    std::size_t back = r.mark();
    bool writtenAfterRefusal = true;
    r.dev.probes[back] = [&] { writtenAfterRefusal = fs::exists("sup.dat"); };
    r.type({CharKey('E')});
    r.tabs(EnbAcd);
    r.text("Y");
    r.type({Key::F9, Key::Esc});
    r.run();

    const auto& w = r.shot(window);
    EXPECT_EQ(w.text(22, 13, 36), "Both ACD and CDR may NOT be Disabled");
    EXPECT_EQ(w.text(22, 14, 17), "Record not saved ");
    EXPECT_EQ(w.attr(22, 13), 0x4F);
    EXPECT_EQ(w.attr(22, 14), 0x4F);
    EXPECT_EQ(w.cells[(12 - 1) * 80 + (20 - 1)].ch, 201);  // frame corner at (20, 12)
    EXPECT_EQ(w.cells[(15 - 1) * 80 + (60 - 1)].ch, 188);  // and (60, 15)
    EXPECT_NE(w.text(20, 12, 41).find("ERROR"), std::string::npos);

    const auto& b = r.shot(back);
    EXPECT_EQ(b.text(19, 16, 1), "N");
    EXPECT_EQ(b.text(44, 16, 1), "N");
    EXPECT_EQ(b.text(22, 13, 36).find("Both ACD"), std::string::npos);  // window closed
    EXPECT_FALSE(writtenAfterRefusal);

    auto bytes = FileBytes("sup.dat");
    ASSERT_EQ(bytes.size(), SetupRecord::Size);
    EXPECT_EQ(bytes[46], 0);  // cdrEnabled
    EXPECT_EQ(bytes[47], 1);  // acdEnabled
}

TEST_F(SetupEditorTest, EscDropsTheChangeAndReenteringShowsTheSavedValue) {
    {
        EditorRun r;
        r.type({CharKey('E')});
        r.tabs(FedTax);
        r.type({Key::F5});
        r.text("6");
        r.type({Key::F9, CharKey('Q')});
        r.run();
    }
    {
        EditorRun r;
        r.type({CharKey('E')});
        r.tabs(FedTax);
        r.type({Key::F5});
        r.text("5");
        r.type({Key::Esc, CharKey('Q')});
        r.run();
    }
    EditorRun r;
    std::size_t first = r.mark();
    r.type({Key::Esc});
    r.run();
    EXPECT_EQ(r.shot(first).text(19, 12, 3), ".06");
    EXPECT_EQ(FileBytes("sup.dat").at(24), 6);
}

// A sup.dat that is there but cannot be read is named in a window on entry;
// the editor goes on with a new record, and F9 is refused with the reason
// and leaves the file as it was (the user can rename it away). Which reads
// fail for lack of permission, as another user, is the file-cases table of
// the save and the end-to-end test; here the kinds root meets too.
TEST_F(SetupEditorTest, AFileThatCannotBeReadIsNamedOnEntryAndNoSaveReplacesIt) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;   // the reader's words in the warning
        const char* refusal;  // the save's words in the error window
        // clang-format off
    } cases[] = {
        {"a folder",
         [] {
             fs::create_directory("sup.dat");
             std::ofstream("sup.dat/keep") << "old";
         },
         "sup.dat is a directory", "could not save sup.dat: Is a directory"},
        {"a FIFO", [] { ASSERT_EQ(mkfifo("sup.dat", 0644), 0); }, "sup.dat is not a regular file",
         "could not save sup.dat: not a regular file"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("sup.dat");
        c.make();
        EditorRun r;
        std::size_t warning = r.mark();
        r.type({Key::Space});
        std::size_t fields = r.mark();
        r.type({CharKey('E')});
        r.tabs(ExchangeTrap1);
        r.type({Key::F5});
        r.text("555");
        r.type({Key::F9});
        std::size_t window = r.mark();
        r.type({Key::Space});
        r.type({CharKey('L')});  // the editor goes on, with the record in memory
        r.type({Key::Esc});
        r.run();

        const std::string w = r.windowText(warning);
        EXPECT_NE(w.find("WARNING"), std::string::npos) << w;
        EXPECT_NE(w.find("sup.dat exists but could not be read:"), std::string::npos) << w;
        EXPECT_NE(w.find(c.reason), std::string::npos) << w;
        EXPECT_NE(w.find("A new record is shown; a save will not replace that file."), std::string::npos) << w;
        EXPECT_EQ(r.shot(fields).text(19, 9, 3), "976");  // a new record
        const std::string e = r.windowText(window);
        EXPECT_NE(e.find("ERROR"), std::string::npos) << e;
        EXPECT_NE(e.find(c.refusal), std::string::npos) << e;
        EXPECT_NE(e.find("Record not saved "), std::string::npos) << e;
        EXPECT_NE(r.printer.printed.find("Exchg 1 Trap Num. -- 555"), std::string::npos);
        struct stat st;
        ASSERT_EQ(lstat("sup.dat", &st), 0);
        EXPECT_TRUE(fs::is_directory("sup.dat") || S_ISFIFO(st.st_mode));
        if (fs::is_directory("sup.dat")) {
            EXPECT_EQ(FileBytes("sup.dat/keep"), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
        }
        // No temporary file is left behind.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename().string());
        EXPECT_EQ(names, (std::set<std::string>{"V.HLP", "sup.dat"}));
    }
}

TEST_F(SetupEditorTest, ListsANewRecordByteForByteAsThePrinterReceivesIt) {
    EditorRun r;
    r.type({CharKey('L'), Key::Esc});
    r.run();
    const std::string stars(10, '*');
    const std::string expected =
        "                      Setup File List printed on  12/22/26         page 1\r\n"
        "\r\n"
        "Password  --------- " +
        stars + "     Switch Password ----- " + stars +
        "\r\n"
        "Min. Call Dur. ------- 1           1-900 Cost per call   ------  90\r\n"
        "Exchg 1 Trap Num. -- 976           Exchg 1 Trap Cost ----------- 90\r\n"
        "Exchg 2 Trap Num. -- 111           Exchg 2 Trap Cost -----------  0\r\n"
        "Fed Tax on calls   -   4           State Tax on calls ---------   3\r\n"
        "Local Tax on calls -   0           CBB Markup %   -------------  30\r\n"
        "Local Information  -  50           Long DIst Information  -----  50\r\n"
        "Operator Sur Chg. -- 123           Use Printer    -------------   Y \r\n"
        "Trace Flag  --------   N           COM  Port # ----------------1\r\n"
        "ACD Enabled ---------  Y           Use ACD Activity Codes -----   N \r\n"
        "Code 1 Name -     Code 1           Code 2 Name ---------     Code 2\r\n"
        "Code Length ---------  0           First Code Length   ---------- 0\r\n"
        "Measured Service ----  N           Band Type     ---------------- 0\r\n"
        "Count Internal ------  N           PBX Access Code 1   ---------- 0\r\n"
        "PBX Access Code 2  ---- 0          PBX Access Code 3   ---------- 0\r\n"
        "PBX Access Code 4  ---- 0          PBX Access Code 5   ---------- 0\r\n"
        "Days to Retain CDR --  31          Days to retain ACD  ---------- 31\r\n"
        "\f\r\n";
    EXPECT_EQ(r.printer.printed, expected);
}

TEST_F(SetupEditorTest, ASaveAndAListEachSayWhereTheyWentOnRow5UntilTheNextKey) {
    EditorRun r;
    r.type({CharKey('E'), Key::F9});  // save the new record
    const std::size_t afterSave = 2;  // the bar's key after the save
    r.type({CharKey('L'), CharKey('V'), Key::Esc, Key::Esc});
    std::string whilePrinting;  // as the terminal shows it while the list is handed over
    r.printer.whileDelivering = [&] { whilePrinting = r.dev.text(5, 2, 25); };
    r.run();
    EXPECT_EQ(whilePrinting, " Printing to capture ... ");
    ASSERT_TRUE(fs::exists(SetupFileName));
    const std::string pattern(75, '\xb0');
    EXPECT_EQ(r.shot(0).text(2, 5, 75), pattern) << "nothing before";
    EXPECT_EQ(r.shot(afterSave).text(2, 5, 15), " Saved sup.dat ");
    EXPECT_EQ(r.shot(afterSave).attr(2, 5), MakeAttr(Colour::White, Colour::Blue));
    EXPECT_EQ(r.shot(afterSave).text(17, 5, 60), pattern.substr(0, 60));
    EXPECT_EQ(r.shot(afterSave + 1).text(2, 5, 20), " Written to capture ") << "the list replaced it";
    EXPECT_EQ(r.shot(afterSave + 2).text(2, 5, 75), pattern) << "gone with the next key";
}

TEST_F(SetupEditorTest, UnsetInitialPasswordsAreToldBeforeANewRecordIsOffered) {
    EditorRun r;
    r.settings = InstallationSettings{};
    r.settings.file = "/etc/vosk.conf";
    r.settings.initialSystemPassword = "quindort";  // the switch password is missing
    r.type({Key::Enter, Key::Esc});                 // the warning, then leave
    r.run();
    const auto& warned = r.shot(0);
    std::string shown;
    for (int row = 1; row <= 25; ++row) shown += warned.text(1, row, 80) + "\n";
    EXPECT_NE(shown.find("WARNING"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The initial switch password is not set,"), std::string::npos) << shown;
    EXPECT_NE(shown.find("The settings file /etc/vosk.conf"), std::string::npos) << shown;
    EXPECT_NE(shown.find("sets no initialSwitchPassword."), std::string::npos) << shown;
    EXPECT_EQ(r.shot(1).text(2, 24, 4), "View") << "then the record is offered";

    // A whole sup.dat takes no initial passwords, so nothing is said.
    {
        EditorRun first;
        first.type({CharKey('E'), Key::F9, Key::Esc});
        first.run();
    }
    EditorRun again;
    again.settings = InstallationSettings{};
    again.type({Key::Esc});
    again.run();
    EXPECT_EQ(again.dev.shots.size(), 1u) << "the bar's key is the first";
}

}  // namespace
}  // namespace vosk
