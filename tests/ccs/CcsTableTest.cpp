// The traffic table loader: the text format case by case, and the file
// lookup (missing file, a name in other letter case). Names that are no
// table file (a FIFO, a device, a huge file) are in tests/files/InputFileTest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ccs/CcsCalc.h"
#include "ccs/CcsTable.h"
#include "files/FilePlaces.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

std::string Numbers(int from, int to, const char* eol = "\r\n") {
    std::string s;
    for (int i = from; i <= to; ++i) s += std::to_string(i) + ".5" + eol;
    return s;
}

struct ParseCase {
    const char* name;
    std::string text;
    int entriesRead;
    std::vector<double> firstEntries;  // entries 1.. ; every later entry is 0
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class CcsParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CcsParse, FillsTheEntriesTheFileGivesAndZeroesTheRest) {
    const ParseCase& c = GetParam();
    CcsLoadResult r = ParseCcsTable(c.text);
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.entriesRead, c.entriesRead);
    EXPECT_TRUE(r.message.empty());
    for (int n = 1; n <= CcsEntries; ++n) {
        double want = n <= static_cast<int>(c.firstEntries.size()) ? c.firstEntries[n - 1] : 0.0;
        EXPECT_DOUBLE_EQ(r.table.entry(n), want) << "entry " << n;
    }
}

std::vector<double> Halves(int from, int to) {
    std::vector<double> v;
    for (int i = from; i <= to; ++i) v.push_back(i + 0.5);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, CcsParse,
    ::testing::Values(
        ParseCase{"FourLineExample", "1.5\r\n  12.8 two trunks\r\n\r\n29.1\r\n", 3, {1.5, 12.8, 29.1}},
        ParseCase{"Empty", "", 0, {}}, ParseCase{"OnlyBlankLines", "\r\n  \r\n\t\r\n", 0, {}},
        ParseCase{"TwelveNumbers", Numbers(1, 12), 12, Halves(1, 12)},
        // Entry 81 on is never read, not even the malformed line after it.
        ParseCase{"HundredNumbersStopAtEighty", Numbers(1, 80) + "7,5\r\n" + Numbers(82, 100), 80, Halves(1, 80)},
        ParseCase{"LastLineWithoutLineEnd", "1\r\n2", 2, {1, 2}},
        ParseCase{"BlankLinesAroundAndBetween", "\r\n\r\n  3\r\n\r\n\r\n4\r\n\r\n\r\n", 2, {3, 4}},
        ParseCase{"WordAfterNumberIgnored", "7.5 trunks\r\n8", 2, {7.5, 8}},
        ParseCase{"FurtherColumnsIgnored", "7.5 9.9 10.1\r\n8", 2, {7.5, 8}},
        ParseCase{"LfLineEnds", "1.25\n2.5\n\n3.75\n", 3, {1.25, 2.5, 3.75}},
        ParseCase{"LoneCrLineEnds", "1\r2\r", 2, {1, 2}},
        ParseCase{"CtrlZEndsTheFile",
                  "1\r\n2\r\n\x1a"
                  "3\r\n4\r\n",
                  2,
                  {1, 2}},
        ParseCase{"CtrlZRightAfterANumber",
                  "1\r\n2\x1a"
                  "3\r\n",
                  2,
                  {1, 2}},
        ParseCase{"CtrlZInsideAComment", "1 note\x1a\r\n3\r\n", 1, {1}},
        ParseCase{"ControlCharactersBeforeANumber", "\x01\x02\f\v 5\r\n", 1, {5}},
        ParseCase{"SignsAndExponents", "-2\r\n+3.5\r\n1E2\r\n2.5e-1\r\n1e+1\r\n", 5, {-2, 3.5, 100, 0.25, 10}},
        ParseCase{"UnorderedAndZeroValuesAccepted", "5\r\n0\r\n-1\r\n", 3, {5, 0, -1}},
        // A numeral of any length is a number: 300 characters, 1000 digits
        // of leading or trailing zeros, more digits than a double can hold.
        ParseCase{"LongNumerals",
                  "1.5" + std::string(297, '0') + "\r\n" + std::string(1000, '0') + "160.6\r\n0." +
                      std::string(1000, '0') + "25e1003\r\n" + std::string(1200, '3') + "e-1200\r\n",
                  4,
                  {1.5, 160.6, 250, 1.0 / 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CcsParse, MalformedNumbersEndWithRuntimeError106NamingTheLine) {
    for (const std::string& text : std::vector<std::string>{
             "7,5\r\n", "1\r\n\r\nseven\r\n", "1.\r\n", ".5\r\n", "1e\r\n", "1.5x\r\n", "--1\r\n", "1e99999\r\n",
             "+\r\n", "1e+\r\n", "-.5\r\n", "1.5" + std::string(297, '0') + "x\r\n", std::string(400, '9') + "\r\n"}) {
        CcsLoadResult r = ParseCcsTable(text);
        EXPECT_EQ(r.status, Status::Malformed) << text;
        EXPECT_EQ(CcsHaltExitCode(r.status), 106) << text;
        EXPECT_EQ(r.message.rfind("Runtime error 106", 0), 0u) << r.message;
        EXPECT_EQ(r.table.entry(1), 0.0) << "no part of the table is used";
    }
    EXPECT_NE(ParseCcsTable("1\r\n\r\nseven\r\n").message.find("line 3"), std::string::npos);
}

class CcsFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(VOSK_BINARY_DIR) / "tmp-ccs" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    fs::path dir_;
};

TEST_F(CcsFile, MissingFileGivesTheHaltMessageAndExit1) {
    CcsLoadResult r = LoadCcsTable(dir_.string());
    EXPECT_EQ(r.status, Status::Missing);
    EXPECT_EQ(CcsHaltExitCode(r.status), 1);
    EXPECT_EQ(r.message, "could not be found");
    EXPECT_EQ(CcsHaltLine(r), "The CCS data file (CCS.DAT) could not be found - system halting.");
    write("CCS.DAT.bak", "1\r\n");  // a near name does not count
    EXPECT_EQ(LoadCcsTable(dir_.string()).status, Status::Missing);
}

// What the read found is the status, so a caller can tell a file it could
// not open from one that is no table file; all but a malformed number and
// a failed read end ccscalc as a missing file does.
TEST_F(CcsFile, AFileThatCannotBeUsedSaysWhatTheReadFound) {
    fs::create_directory(dir_ / "CCs.dat");
    CcsLoadResult r = LoadCcsTable(dir_.string());
    EXPECT_EQ(r.status, Status::Directory);
    EXPECT_EQ(r.message, "is a directory");
    EXPECT_EQ(CcsHaltLine(r), "The CCS data file (CCS.DAT) is a directory - system halting.");

    const struct {
        Status status;
        int exit;
    } exits[] = {{Status::Missing, 1},  {Status::Directory, 1},  {Status::NotRegular, 1},  {Status::LinkRefused, 1},
                 {Status::TooLarge, 1}, {Status::Unreadable, 1}, {Status::Malformed, 106}, {Status::ReadFailed, 100}};
    for (const auto& e : exits) EXPECT_EQ(CcsHaltExitCode(e.status), e.exit) << static_cast<int>(e.status);

    CcsLoadResult failedRead;
    static_cast<Outcome&>(failedRead) =
        Outcome::With(Status::ReadFailed, "Runtime error 100: disk read error in CCS.DAT: Input/output error");
    EXPECT_EQ(CcsHaltLine(failedRead), failedRead.message) << "a Runtime error line is shown as it is";
}

TEST_F(CcsFile, NameInOtherLetterCaseIsFound) {
    write("CCS.DAT", "160.6\r\n");
    EXPECT_EQ(FindCcsFile(dir_.string()), (dir_ / "CCS.DAT").string());
    CcsLoadResult r = LoadCcsTable(dir_.string());
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_DOUBLE_EQ(r.table.entry(1), 160.6);
}

TEST_F(CcsFile, ExactNameWinsOverOtherCases) {
    write("ccs.dat", "1\r\n");
    write("CCs.dat", "2\r\n");
    write("CCS.DAT", "3\r\n");
    EXPECT_DOUBLE_EQ(LoadCcsTable(dir_.string()).table.entry(1), 2);
    fs::remove(dir_ / "CCs.dat");
    // Several other spellings: the first by byte order, so the choice is stable.
    EXPECT_DOUBLE_EQ(LoadCcsTable(dir_.string()).table.entry(1), 3);
}

TEST_F(CcsFile, TheFirstFolderHoldingATableIsTakenCurrentThenProgramThenShare) {
    for (const char* d : {"cwd", "program", "share"}) fs::create_directory(dir_ / d);
    const std::vector<std::string> dirs{(dir_ / "cwd").string(), (dir_ / "program").string(),
                                        (dir_ / "share").string()};
    EXPECT_EQ(CcsTableDirectory(dirs), dirs[0]) << "none holds one: the first, reported as missing";
    write("share/CCS.DAT", "1\r\n");
    EXPECT_EQ(CcsTableDirectory(dirs), dirs[2]);
    write("program/ccs.dat", "1\r\n");
    EXPECT_EQ(CcsTableDirectory(dirs), dirs[1]);
    write("cwd/CCs.dat", "1\r\n");
    EXPECT_EQ(CcsTableDirectory(dirs), dirs[0]);

    const std::vector<std::string> searched = CcsSearchDirectories();
    ASSERT_GE(searched.size(), 3u);
    EXPECT_EQ(searched[0], ".");
    EXPECT_EQ(searched[1], ProgramDirectory());
}

TEST_F(CcsFile, MalformedFileGives106) {
    write("CCs.dat", "1\r\n7,5\r\n");
    CcsLoadResult r = LoadCcsTable(dir_.string());
    EXPECT_EQ(CcsHaltExitCode(r.status), 106);
    EXPECT_EQ(r.message, "Runtime error 106: invalid numeric format in CCS.DAT, line 2.");
    EXPECT_EQ(CcsHaltLine(r), r.message);
}

}  // namespace
}  // namespace vosk
