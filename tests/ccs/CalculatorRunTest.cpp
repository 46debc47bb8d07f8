// Whole runs of ccscalc through the in-memory device: the Select Calculation
// menu (items, hot letters, help rows, colours), passes one after another,
// and the way out through the closing screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ccs/CalculationMenu.h"
#include "ccs/CcsCalc.h"
#include "ccs/ErlangB.h"
#include "ccs/Results.h"
#include "screen/MemoryDevice.h"
#include "tests/ccs/CalculatorTestKit.h"

namespace vosk {
namespace {

using namespace testkit;

std::string PadTo(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

class CalculatorRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::path(VOSK_BINARY_DIR) / "tmp-ccs-run" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "CCS.DAT", std::ios::binary) << TrafficTableText(0.01);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    int run() {
        Screen s(dev);
        return RunCcsCalc(
            s, InstallationSettings{},
            [this](const InstallationSettings&) {
                auto p = std::make_unique<CapturePrinter>(&jobs);
                return p;
            },
            dir_.string());
    }
    void fields(std::initializer_list<const char*> values) {
        for (const char* v : values) {
            dev.typeText(v);
            dev.type(Key::Enter);
        }
        dev.type(Key::F9);
    }

    std::filesystem::path dir_;
    CalculatorDevice dev;
    std::vector<std::string> jobs;
};

// The menu as it first shows, and its help rows for the first and last items.
TEST_F(CalculatorRun, MenuItemsHelpRowsAndColours) {
    dev.type(Key::Down);
    dev.type(Key::Down);
    dev.type(Key::Down);
    dev.type(Key::Esc);
    dev.type(Key::Esc);  // the closing screen's key
    ASSERT_EQ(run(), 0);
    const auto& first = dev.waits[0];
    EXPECT_EQ(first[11].substr(27, 25), "\xd5\xcd\xcdSelect Calculation\xcd\xcd\xcd\xb8");
    EXPECT_EQ(first[12].substr(27, 25), "\xb3 Agents                \xb3");
    EXPECT_EQ(first[13].substr(27, 25), "\xb3 Trunks                \xb3");
    EXPECT_EQ(first[14].substr(27, 25), "\xb3 Calls                 \xb3");
    EXPECT_EQ(first[15].substr(27, 25), "\xb3 Exit to DOS           \xb3");
    EXPECT_EQ(first[16].substr(27, 25), "\xd4" + std::string(23, '\xcd') + "\xbe");
    std::string agentsHelp = CalculationItems[0].description;
    EXPECT_EQ(first[23], agentsHelp.substr(0, 80));
    EXPECT_EQ(first[24], agentsHelp.substr(80, 80));
    EXPECT_EQ(first[23].substr(0, 76), "Compute the optimum number of trunks to handle the calls with 1 of 100 calls");
    EXPECT_EQ(first[24].substr(0, 21), "blocked in busy hour,");
    const auto& onExit = dev.waits[3];
    EXPECT_EQ(onExit[23], PadTo("Exit the system return control back to DOS"));
    EXPECT_EQ(onExit[24], std::string(80, ' '));
    // The closing screen followed Esc.
    EXPECT_NE(dev.waits.back()[9].find("Thank you for using The ZUP RAD Iravivavad"), std::string::npos);
}

TEST_F(CalculatorRun, MenuColoursWhileWaiting) {
    // Stop while the menu waits, to read its colours on the device.
    EXPECT_THROW(run(), ScriptExhausted);
    EXPECT_EQ(dev.attr(28, 12), 0x1E);  // frame
    EXPECT_EQ(dev.attr(35, 12), 0x1E);  // header
    EXPECT_EQ(dev.attr(30, 13), 0x7F);  // the highlight on Agents
    EXPECT_EQ(dev.attr(30, 14), 0x1E);  // hot letter T
    EXPECT_EQ(dev.attr(31, 14), 0x17);  // item text
    EXPECT_EQ(dev.attr(1, 24), 0x30);   // help row
    EXPECT_EQ(dev.attr(80, 25), 0x30);
}

TEST_F(CalculatorRun, StartUpShowsTitleThenLoadingLineThenMainScreen) {
    dev.type(CharKey('e'));  // Exit to DOS by its letter
    dev.type(Key::Enter);
    ASSERT_EQ(run(), 0);
    auto at = [&](const std::string& text) {
        for (std::size_t i = 0; i < dev.firstRows.size(); ++i)
            if (dev.firstRows[i].rfind(text, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    int loading = at(LoadingLine);
    int main = at("                      Corvane RAD Iravivavad");
    ASSERT_GE(loading, 0);
    EXPECT_GT(main, loading);
    EXPECT_EQ(dev.pauses()[4], 3000);  // the title's pause before anything else waits
    EXPECT_EQ(dev.waits.size(), 2u);   // the menu, the closing screen
}

TEST_F(CalculatorRun, HotLettersRunEachSizingAndHelpShowsOnEveryScreen) {
    dev.type(CharKey('a'));
    fields({"10", "3", "0", "0", "30", "10"});
    dev.type(CharKey('p'));  // print
    dev.type(Key::Enter);    // paper prompt
    dev.type(CharKey('T'));
    fields({"10", "3", "0", "0", "30", "10"});
    dev.type(CharKey('P'));  // print again: no paper prompt now
    dev.type(CharKey('c'));
    fields({"100", "3", "0", "0", "30", "0"});
    dev.type(Key::Esc);  // no print
    dev.type(Key::Esc);  // leave the menu
    dev.type(Key::Esc);  // closing screen
    ASSERT_EQ(run(), 0);
    // Field 1's help while its digits are typed (one wait a key) on each screen.
    EXPECT_EQ(dev.waitsShowing(" The number of agents required to answer all calls."), 3);
    EXPECT_EQ(dev.waitsShowing(" The optimum number of trunks needed to handle the calls with 1 of 100"), 3);
    EXPECT_EQ(dev.waitsShowing(" The maximum number of calls which can be handled."), 4);
    EXPECT_EQ(dev.waitsShowing(" The average duration of a call. (Minutes)"), 6);
    EXPECT_EQ(dev.waitsShowing(PaperPromptText), 1);
    ASSERT_EQ(jobs.size(), 2u);
    // Erlang B, 1 in 100: 277 CCS need 15 trunks (entry 15 = 291.89).
    EXPECT_NE(jobs[0].find(" You will need 15 trunks to answer  154 calls"), std::string::npos) << jobs[0];
    // 10 trunks carry 160.6 CCS: 89.2 calls of 3 minutes, 6 agents.
    EXPECT_NE(jobs[1].find(" You will need  6 agents to answer   89 calls"), std::string::npos) << jobs[1];
    // 180 CCS pass entry 10 (160.6) and need 11 trunks (185.76).
    EXPECT_EQ(dev.waitsShowing("It will take 6  agents to answer 100  calls on 11 trunks"), 1);
    EXPECT_EQ(dev.waitsShowing("Select Calculation"), 4);
}

TEST_F(CalculatorRun, EscOnAnInputScreenReturnsToTheMenu) {
    dev.type(CharKey('t'));
    dev.typeText("12");
    dev.type(Key::Esc);
    dev.type(Key::Esc);
    dev.type(Key::Esc);
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(dev.waitsShowing("Select Calculation"), 2);
    EXPECT_EQ(dev.waitsShowing(" Results "), 0);
    EXPECT_TRUE(jobs.empty());
}

// While the window is too small to show the screen (80 x 24), a whole
// sizing and its print are typed: every key is refused with the beep and
// nothing is sized or printed. Once the window is large enough keys act.
TEST_F(CalculatorRun, NoKeyActsWhileTheWindowIsTooSmall) {
    dev.resize(80, 24);
    dev.type(CharKey('a'));
    fields({"20", "3"});
    dev.type(CharKey('p'));
    dev.type(Key::Enter);
    const std::size_t refused = dev.pending() - 1;
    dev.resize(80, 25);
    dev.type(Key::Esc);  // leave the menu
    dev.type(Key::Esc);  // closing screen
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(dev.beeps().size(), refused);
    EXPECT_EQ(dev.waitsShowing(" Results "), 0);
    EXPECT_TRUE(jobs.empty());
}

}  // namespace
}  // namespace vosk
