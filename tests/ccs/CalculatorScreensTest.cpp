// The calculator's screens through the in-memory device: the title and
// closing screens, start-up failures, the main and input screens with their
// fields, help lines and refusals, and the results with the print offer, the
// paper prompt and a failing printer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ccs/CcsCalc.h"
#include "ccs/InputScreens.h"
#include "ccs/ReportText.h"
#include "ccs/Results.h"
#include "screen/Exit.h"
#include "screen/MemoryDevice.h"
#include "tests/ccs/CalculatorTestKit.h"

namespace vosk {
namespace {

using namespace testkit;

// Entry n = 40 n, entry 10 = 288 (the worked trunks case).
CcsTable TestTable() {
    CcsTable t;
    for (int n = 1; n <= CcsEntries; ++n) t.setEntry(n, 40.0 * n);
    t.setEntry(10, 288);
    return t;
}

struct Rig {
    CalculatorDevice dev;
    Screen screen{dev};
    CapturePrinter printer;
    CalculatorSession session{screen, printer};
    Rig() {
        session.table = TestTable();
        PrepareEntryRecord(session);
    }
    // Digits then Enter into each of the six fields, then F9.
    void typeFields(std::initializer_list<const char*> values, KeyWord finish = Key::F9) {
        for (const char* v : values) {
            dev.typeText(v);
            dev.type(Key::Enter);
        }
        dev.type(finish);
    }
};

std::string Row(const MemoryDevice& dev, int row) { return dev.text(row); }

TEST(TitleScreen, FiveNestedBoxesInTheirColoursThenTheNamesFor3Seconds) {
    MemoryDevice dev;
    Screen s(dev);
    ShowTitleScreen(s);
    struct {
        int l, t, r, b;
        std::uint8_t fg;
    } boxes[] = {{2, 2, 78, 23, 11}, {4, 3, 76, 21, 3}, {6, 4, 74, 19, 5}, {8, 5, 72, 17, 12}, {10, 6, 70, 15, 4}};
    for (const auto& b : boxes) {
        EXPECT_EQ(s.cell(b.l, b.t).ch, 218) << b.l;  // ┌
        EXPECT_EQ(s.cell(b.r, b.t).ch, 191);         // ┐
        EXPECT_EQ(s.cell(b.l, b.b).ch, 192);         // └
        EXPECT_EQ(s.cell(b.r, b.b).ch, 217);         // ┘
        EXPECT_EQ(s.cell(b.l + 1, b.t).ch, 196);     // ─
        EXPECT_EQ(s.cell(b.l, b.t + 1).ch, 179);     // │
        EXPECT_EQ(s.cell(b.l, b.b).attr, b.fg);      // on black
    }
    EXPECT_EQ(dev.text(8, 40 - 17 / 2, 17), "  RAD Iravivavad ");
    EXPECT_EQ(dev.text(9, 40 - 17 / 2, 17), "     ver 1.0     ");
    EXPECT_EQ(dev.attr(40, 8), 0x0E);
    EXPECT_EQ(dev.attr(40, 9), 0x0E);
    for (int r = 10; r <= 12; ++r) {
        std::string row = dev.text(r, 11, 59);
        EXPECT_NE(row.find_first_not_of(' '), std::string::npos) << "row " << r;
        EXPECT_EQ(dev.attr(40, r), 0x0B) << "row " << r;
    }
    EXPECT_EQ(dev.pauses(), (std::vector<int>{50, 50, 50, 50, 3000}));
}

TEST(ClosingScreen, ThanksWindowWaitsForOneKeyThenClears) {
    CalculatorDevice dev;
    Screen s(dev);
    s.clear();
    OpenFramedWindow(s, {.settings = CcsWindows,
                         .left = 20,
                         .top = 5,
                         .right = 40,
                         .bottom = 8,
                         .fg = 7,
                         .bg = 1});  // left open by an earlier step
    dev.type(Key::Esc);
    ShowClosingScreen(s);
    ASSERT_EQ(dev.waits.size(), 1u);
    const auto& shown = dev.waits[0];
    EXPECT_EQ(shown[9 - 1].substr(9, 56), "\xd5" + std::string(54, '\xcd') + "\xb8");  // ╒═╕ at (10,9)-(65,9)
    EXPECT_EQ(shown[10 - 1].substr(10, 45), "  Thank you for using The ZUP RAD Iravivavad ");
    EXPECT_EQ(shown[12 - 1].substr(10, 54), "  For further information on our growing product line ");
    EXPECT_EQ(shown[13 - 1].substr(10, 44), "  of call management software, please call :");
    EXPECT_EQ(shown[20 - 1].substr(40 - 15 - 1, 30), "  Hit Any Key To Continue ..  ");
    EXPECT_EQ(shown[5 - 1].substr(19, 3), "   ") << "the earlier window was closed first";
    EXPECT_EQ(dev.pauses().back(), 500);
    EXPECT_EQ(s.windowCount(), 0);
    EXPECT_EQ(dev.text(10), std::string(80, ' '));
}

class StartUpFailure : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(VOSK_BINARY_DIR) / "tmp-ccs-start" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        SetExitHandler([](const ProgramExit& e) { throw e; });
    }
    void TearDown() override {
        SetExitHandler(nullptr);
        std::filesystem::remove_all(dir_);
    }
    ProgramExit run() {
        MemoryDevice dev;
        Screen s(dev);
        try {
            RunCcsCalc(
                s, InstallationSettings{},
                [](const InstallationSettings&) { return std::make_unique<CapturePrinter>(); }, dir_.string());
        } catch (const ProgramExit& e) {
            firstRow_ = s.cells();
            return e;
        }
        ADD_FAILURE() << "the program did not end";
        return {};
    }
    std::filesystem::path dir_;
    CellGrid firstRow_{};
};

TEST_F(StartUpFailure, MissingTableEndsWithItsMessageAndCode1) {
    ProgramExit e = run();
    EXPECT_EQ(e.code, 1);
    EXPECT_EQ(e.message, "The CCS data file (CCS.DAT) could not be found - system halting.");
    std::string top;
    for (int c = 0; c < 64; ++c) top += static_cast<char>(firstRow_[c].ch);
    EXPECT_EQ(top, e.message);  // on a cleared screen, top left
    EXPECT_EQ(firstRow_[80].ch, ' ');
}

TEST_F(StartUpFailure, MalformedTableEndsWith106) {
    std::ofstream(dir_ / "CCS.DAT", std::ios::binary) << "12,5\r\n";
    ProgramExit e = run();
    EXPECT_EQ(e.code, 106);
    EXPECT_EQ(e.message.rfind("Runtime error 106", 0), 0u);
}

TEST(MainScreen, TitleExplanationHelpRowAndShade) {
    MemoryDevice dev;
    Screen s(dev);
    DrawCalcScreen(s);
    s.refresh();
    EXPECT_EQ(Row(dev, 1).substr(0, 49), "                      Corvane RAD Iravivavad     ");
    EXPECT_EQ(dev.attr(23, 1), 0x0E);
    EXPECT_EQ(Row(dev, 3).substr(0, 54), "Use the cursor keys to select the desired calculation.");
    EXPECT_EQ(Row(dev, 5).substr(0, 35), "Type The Escape Key To Exit to DOS.");
    EXPECT_EQ(dev.attr(1, 4), 0x0B);
    EXPECT_EQ(dev.attr(80, 6), 0x0B);
    EXPECT_EQ(dev.attr(1, 25), 0x30);
    EXPECT_EQ(dev.attr(80, 25), 0x30);
    for (int r = 8; r <= 22; ++r) {
        EXPECT_EQ(Row(dev, r), std::string(80, '\xb0')) << r;
        EXPECT_EQ(dev.attr(40, r), 0x0F) << r;
    }
    EXPECT_EQ(Row(dev, 23), std::string(80, ' '));
}

struct KindCase {
    SizingKind kind;
    const char* title;
    const char* legend;
    const char* countPrompt;
    int countWidth;
    bool row23Shaded;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << "kind " << static_cast<int>(c.kind); }

class InputScreen : public ::testing::TestWithParam<KindCase> {};

TEST_P(InputScreen, TitleLegendPromptsFieldsAndShade) {
    const KindCase& k = GetParam();
    Rig rig;
    rig.dev.type(Key::Esc);
    RunCalculation(rig.session, k.kind);
    ASSERT_EQ(rig.dev.waits.size(), 1u);
    const auto& shown = rig.dev.waits[0];
    EXPECT_EQ(shown[0].substr(0, std::string(k.title).size()), k.title);
    EXPECT_EQ(shown[5].substr(0, 41), "Type The Escape Key To Exit to Main Menu.");
    EXPECT_EQ(shown[21], k.legend);
    EXPECT_EQ(shown[8].substr(15, 50), "\xd5" + std::string(48, '\xcd') + "\xb8");  // (16,9)-(65,9)
    EXPECT_EQ(shown[9].substr(23, 26), k.countPrompt);
    EXPECT_EQ(shown[12].substr(24, 30), " Avg. Duration       Min  Sec ");
    EXPECT_EQ(shown[15].substr(24, 30), " Wrap Time Per Call   Min Sec ");
    EXPECT_EQ(shown[18].substr(23, 27), " Avg. % Time Lost Per Hour ");
    // Every field shows 0 at its place, right-aligned in its picture.
    EXPECT_EQ(shown[9].substr(51, k.countWidth), std::string(k.countWidth - 1, ' ') + "0");
    for (auto [col, row] : {std::pair{47, 14}, {52, 14}, {47, 17}, {52, 17}, {52, 19}})
        EXPECT_EQ(shown[row - 1].substr(col - 1, 2), " 0") << col << "," << row;
    EXPECT_EQ(shown[22] == std::string(80, '\xb0'), k.row23Shaded);
    // The first field's help is on rows 24 and 25.
    InputHelp h = InputHelpText(k.kind, 1);
    EXPECT_EQ(shown[23].substr(40 - h.line1.size() / 2 - 1, h.line1.size()), h.line1);
}

TEST_P(InputScreen, EscLeavesWithoutResultsBackToTheMainScreen) {
    const KindCase& k = GetParam();
    Rig rig;
    rig.dev.typeText("12");
    rig.dev.type(Key::Enter);
    rig.dev.type(Key::Esc);
    RunCalculation(rig.session, k.kind);
    rig.screen.refresh();
    EXPECT_EQ(rig.screen.windowCount(), 0);
    EXPECT_EQ(rig.dev.text(1).substr(0, 44), "                      Corvane RAD Iravivavad");
    EXPECT_EQ(rig.dev.waitsShowing(" Results "), 0);
    EXPECT_TRUE(rig.printer.jobs.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, InputScreen,
    ::testing::Values(KindCase{SizingKind::GivenAgents,
                               "                      Given Agents, Compute Trunks and Calls  ",
                               "     ESC: Abort      F9: Process     F5: Clear field       F6: Clear EOF        ",
                               " Number of Agents         ", 2, false},
                      KindCase{SizingKind::GivenTrunks,
                               "                      Given Trunks, Compute Agents and Calls  ",
                               "     ESC: Abort      F9: Save        F5: Clear field       F6: Clear EOF        ",
                               " Number of Trunks         ", 2, false},
                      KindCase{SizingKind::GivenCalls, "                      Given Calls, Compute Trunks and Agents ",
                               "     ESC: Abort      F9: Save        F5: Clear field       F6: Clear EOF        ",
                               " Number of Calls          ", 4, true}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
        switch (info.param.kind) {
            case SizingKind::GivenTrunks: return "GivenTrunks";
            case SizingKind::GivenCalls: return "GivenCalls";
            case SizingKind::GivenAgents: break;
        }
        return "GivenAgents";
    });

TEST(InputHelp, EachFieldShowsItsTwoCentredLinesBlackOnCyan) {
    Rig rig;
    for (const char* v : {"10", "3", "0", "0", "30"}) {
        rig.dev.typeText(v);
        rig.dev.type(Key::Tab);
    }
    rig.dev.type(Key::Esc);
    RunCalculation(rig.session, SizingKind::GivenTrunks);
    EXPECT_TRUE(rig.dev.beeps().empty());
    // Where each field stands: its row and the columns either side of it.
    struct {
        int row, from, to;
    } places[] = {{10, 52, 54}, {14, 47, 49}, {14, 52, 54}, {17, 47, 49}, {17, 52, 54}, {19, 52, 54}};
    for (int field = 1; field <= 6; ++field) {
        // The first key wait with the cursor in the field.
        std::size_t wait = 0;
        const auto& p = places[field - 1];
        while (wait < rig.dev.cursors.size() &&
               !(rig.dev.cursors[wait].row == p.row && rig.dev.cursors[wait].col >= p.from &&
                 rig.dev.cursors[wait].col <= p.to))
            ++wait;
        ASSERT_LT(wait, rig.dev.waits.size()) << "field " << field << " never edited";
        const auto& shown = rig.dev.waits[wait];
        InputHelp h = InputHelpText(SizingKind::GivenTrunks, field);
        std::string row24(80, ' '), row25(80, ' ');
        row24.replace(40 - h.line1.size() / 2 - 1, h.line1.size(), h.line1);
        row25.replace(40 - h.line2.size() / 2 - 1, h.line2.size(), h.line2);
        EXPECT_EQ(shown[23], row24) << "field " << field;
        EXPECT_EQ(shown[24], row25) << "field " << field;
    }
    rig.screen.refresh();
    EXPECT_EQ(InputHelpText(SizingKind::GivenCalls, 1).line2, "");
    EXPECT_EQ(InputHelpText(SizingKind::GivenTrunks, 1).line1,
              " The optimum number of trunks needed to handle the calls with 1 of 100");
}

TEST(InputScreen, FinishingChecksFieldsNeverVisited) {
    // Trunks with the duration never entered: refused on F9, cursor in field 2.
    Rig rig;
    rig.dev.typeText("10");
    rig.dev.type(Key::F9);
    rig.dev.type(Key::Esc);
    RunCalculation(rig.session, SizingKind::GivenTrunks);
    EXPECT_EQ(rig.session.entry.currentField(), 1);
    EXPECT_FALSE(rig.dev.beeps().empty());
    EXPECT_EQ(rig.dev.waitsShowing(" Results "), 0);
}

TEST(InputScreen, ZeroDurationMinutesRefusedOnlyOffTheAgentsScreen) {
    for (SizingKind kind : {SizingKind::GivenAgents, SizingKind::GivenTrunks, SizingKind::GivenCalls}) {
        Rig rig;
        rig.dev.typeText("10");
        rig.dev.type(Key::Enter);
        rig.dev.typeText("0");
        rig.dev.type(Key::Enter);  // leaving the minutes field checks its range
        rig.dev.type(Key::Esc);
        RunCalculation(rig.session, kind);
        bool refused = !rig.dev.beeps().empty();
        EXPECT_EQ(refused, kind != SizingKind::GivenAgents) << static_cast<int>(kind);
    }
}

TEST(InputScreen, AgentsWithNoDurationAndNoWrapRefusedOnF9) {
    Rig rig;
    rig.typeFields({"10", "0", "0", "0", "0", "0"});
    // Refused: back in the duration minutes; 3 minutes then F9 sizes it.
    rig.dev.typeText("3");
    rig.dev.type(Key::F9);
    rig.dev.type(Key::Esc);  // declines the print offer
    RunCalculation(rig.session, SizingKind::GivenAgents);
    EXPECT_EQ(rig.dev.beeps().size(), 1u);
    EXPECT_EQ(rig.dev.waitsShowing(" Results "), 1);
    EXPECT_EQ(rig.session.inputs.durationMinutes, 3);
}

TEST(Results, F9ShowsTheReportInTheResultsWindowAndEscDeclinesPrinting) {
    Rig rig;
    rig.typeFields({"10", "3", "0", "0", "30", "10"});
    rig.dev.type(Key::Esc);
    RunCalculation(rig.session, SizingKind::GivenAgents);
    ASSERT_FALSE(rig.dev.waits.empty());
    const auto& offer = rig.dev.waits.back();  // the print offer over the results
    EXPECT_EQ(offer[4].substr(4, 74),
              "\xd5" + std::string(31, '\xcd') + " Results " + std::string(32, '\xcd') + "\xb8");
    SizingInputs in = rig.session.inputs;
    std::vector<std::string> rows =
        ReportScreenRows(MakeReportTexts(SizingKind::GivenAgents, SizeGivenAgents(TestTable(), in), in));
    ASSERT_EQ(rows.size(), 11u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string want = rows[i] + std::string(72 - rows[i].size(), ' ');
        EXPECT_EQ(offer[5 + i].substr(5, 72), want) << "row " << 6 + i;
    }
    EXPECT_EQ(offer[14].substr(5, 72).substr(0, 24), " You will need  7 trunks");
    EXPECT_EQ(offer[22].substr(7, 70), PrintOfferText);
    EXPECT_TRUE(rig.printer.jobs.empty());
    EXPECT_EQ(rig.screen.windowCount(), 0);
}

TEST(Results, AShortTableSaysWhereItEndsInWholeWords) {
    // A 12-entry CCS.DAT: 500 calls of 3:00 offer 1500 CCS, more than entry 12.
    Rig rig;
    rig.session.table = CcsTable{};
    for (int n = 1; n <= 12; ++n) rig.session.table.setEntry(n, 40.0 * n);
    rig.typeFields({"500", "3", "0", "0", "0", "0"});
    rig.dev.type(Key::Esc);
    RunCalculation(rig.session, SizingKind::GivenCalls);
    ASSERT_FALSE(rig.dev.waits.empty());
    const auto& offer = rig.dev.waits.back();
    std::string finding;
    for (int row = 14; row <= 17; ++row) {  // the window's rows 9 to 12
        std::string r = offer[row - 1].substr(5, 72);
        r.erase(r.find_last_not_of(' ') + 1);
        if (!r.empty()) finding += (finding.empty() ? "" : " ") + r;
    }
    EXPECT_EQ(finding,
              "It will take 25 agents to answer 500  calls on more than 12 trunks with a blockage factor of 1 "
              "of 100. The traffic table ends at entry 12 and holds no group that large.");
    EXPECT_EQ(offer[13].substr(5, 72).find("(bey"), std::string::npos);

    // 20 trunks on that table are sized as entry 12: the note takes a row
    // of its own under the finding, and the report's first row stays.
    PrepareEntryRecord(rig.session);
    rig.typeFields({"20", "3", "0", "0", "30", "0"});
    rig.dev.type(Key::Esc);
    RunCalculation(rig.session, SizingKind::GivenTrunks);
    const auto& trunks = rig.dev.waits.back();
    EXPECT_EQ(trunks[5].substr(5, 36), " Given the following information :  ");
    const std::string note = " The traffic table ends at entry 12, so 20 trunks are sized as 12.";
    EXPECT_EQ(trunks[15].substr(5, 72), note + std::string(72 - note.size(), ' '));
}

TEST(Results, ReportTextIsYellowOnBlackAndThePromptBlackOnGreen) {
    Rig rig;
    rig.typeFields({"10", "3", "0", "0", "30", "10"});
    // No key for the print offer: the script ends while it waits, so the
    // device still shows it.
    EXPECT_THROW(RunCalculation(rig.session, SizingKind::GivenAgents), ScriptExhausted);
    const MemoryDevice& d = rig.dev;
    EXPECT_EQ(d.attr(5, 5), 0x07);     // Results frame, light grey on black
    EXPECT_EQ(d.attr(40, 5), 0x07);    // its title
    EXPECT_EQ(d.attr(7, 6), 0x0E);     // report text
    EXPECT_EQ(d.attr(10, 15), 0x0E);   // the finding
    EXPECT_EQ(d.attr(10, 14), 0x07);   // an empty row keeps the window colour
    EXPECT_EQ(d.cell(1, 22).ch, 213);  // the offer's window, ╒
    EXPECT_EQ(d.attr(1, 22), 0x2E);    // yellow on green
    EXPECT_EQ(d.attr(8, 23), 0x20);    // its text black on green
    EXPECT_EQ(d.text(23, 8, 70), PrintOfferText);
}

TEST(Results, PaperPromptOnlyBeforeTheFirstPrintedReportOfARun) {
    Rig rig;
    rig.typeFields({"10", "3", "0", "0", "30", "10"});
    rig.dev.type(CharKey('p'));  // lower case prints too
    rig.dev.type(Key::Esc);      // Esc at the paper prompt starts the printing
    RunCalculation(rig.session, SizingKind::GivenAgents);
    EXPECT_EQ(rig.dev.waitsShowing(PaperPromptText), 1);
    EXPECT_EQ(rig.dev.pauses().back(), 500);
    ASSERT_EQ(rig.printer.jobs.size(), 1u);
    SizingInputs in = rig.session.inputs;
    EXPECT_EQ(rig.printer.jobs[0],
              PrintedReport(MakeReportTexts(SizingKind::GivenAgents, SizeGivenAgents(TestTable(), in), in)));
    EXPECT_FALSE(rig.session.paperPromptPending);

    PrepareEntryRecord(rig.session);
    rig.typeFields({"10", "3", "0", "0", "30", "10"});
    rig.dev.type(CharKey('P'));
    RunCalculation(rig.session, SizingKind::GivenTrunks);
    EXPECT_EQ(rig.dev.waitsShowing(PaperPromptText), 1) << "not shown a second time";
    ASSERT_EQ(rig.printer.jobs.size(), 2u);
    EXPECT_NE(rig.printer.jobs[1].find(" You will need 10 agents to answer  160 calls"), std::string::npos);
    EXPECT_EQ(rig.dev.pending(), 0u) << "no prompt after printing";
}

TEST(Results, OtherKeysAtTheOfferDoNotPrint) {
    for (KeyWord k : {Key::Esc, Key::Up, CharKey('q'), Key::Enter, Key::CtrlBreak}) {
        Rig rig;
        rig.typeFields({"10", "3", "0", "0", "30", "10"});
        rig.dev.type(k);
        RunCalculation(rig.session, SizingKind::GivenAgents);
        EXPECT_TRUE(rig.printer.jobs.empty()) << KeyName(k);
        EXPECT_TRUE(rig.session.paperPromptPending) << KeyName(k);
    }
}

TEST(Results, FailedPrintIsReportedAndOfferedAgain) {
    Rig rig;
    rig.printer.failures = 1;
    rig.typeFields({"10", "3", "0", "0", "30", "10"});
    rig.dev.type(CharKey('p'));
    rig.dev.type(Key::Enter);    // paper prompt
    rig.dev.type(Key::Enter);    // the failure window
    rig.dev.type(CharKey('p'));  // offered again: print once more
    RunCalculation(rig.session, SizingKind::GivenAgents);
    EXPECT_EQ(rig.dev.waitsShowing("Printer capture not ready"), 1);
    EXPECT_EQ(rig.dev.waitsShowing(PaperPromptText), 1);
    ASSERT_EQ(rig.printer.jobs.size(), 1u);
    EXPECT_EQ(rig.printer.jobs[0].substr(0, 35), " Given the following information : ");
    EXPECT_EQ(rig.screen.windowCount(), 0);
}

TEST(Results, APrintedReportSaysWhereItWentOnTheMainScreenUntilTheNextKey) {
    Rig rig;
    rig.typeFields({"10", "3", "0", "0", "30", "10"});
    rig.dev.type(CharKey('p'));
    rig.dev.type(Key::Enter);  // paper prompt
    RunCalculation(rig.session, SizingKind::GivenAgents);
    EXPECT_EQ(rig.screen.text(23, 1, 20), " Written to capture ");
    EXPECT_EQ(rig.screen.cell(1, 23).attr, CalculatorNotice.attr);
    rig.dev.type(Key::Down);
    rig.screen.waitKey();
    EXPECT_EQ(rig.screen.text(23), std::string(80, ' '));

    Rig declined;
    declined.typeFields({"10", "3", "0", "0", "30", "10"});
    declined.dev.type(Key::Esc);
    RunCalculation(declined.session, SizingKind::GivenAgents);
    EXPECT_EQ(declined.screen.text(23), std::string(80, ' ')) << "nothing printed, nothing said";
}

}  // namespace
}  // namespace vosk
