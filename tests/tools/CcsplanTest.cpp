// ccsplan, the program: its report against the report the calculator itself
// prints for the same inputs, sizing by formula beyond the table, the Erlang
// C figures, a CSV of groups, and its command-line conventions.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ccs/CcsCalc.h"
#include "ccs/ErlangB.h"
#include "ccs/ReportText.h"
#include "tests/ccs/CalculatorTestKit.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;
using namespace testkit;

class Ccsplan : public ::testing::Test {
protected:
    std::string bin = std::string(VOSK_BINARY_DIR) + "/ccsplan";
    // One folder a test: ctest runs them in parallel.
    fs::path dir =
        fs::path(VOSK_BINARY_DIR) / "tmp-ccsplan" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string out, err;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        write("CCS.DAT", TrafficTableText(0.01));
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    std::string read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Runs ccsplan in the test's folder; out and err get what it wrote.
    int run(const std::string& args) {
        std::string cmd = "cd '" + dir.string() + "' && " + bin + " " + args + " >out 2>err";
        int st = std::system(cmd.c_str());
        out = read(dir / "out");
        err = read(dir / "err");
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
};

// The calculator itself, run whole on the in-memory device with the same
// CCS.DAT, printing one report for each group; the printed reports with LF
// line ends and without their separator, one per group.
std::vector<std::string> CalculatorReports(const fs::path& directory,
                                           const std::vector<std::vector<std::string>>& groups) {
    RecordingDevice dev;
    bool first = true;
    for (const auto& g : groups) {
        dev.type(CharKey(static_cast<std::uint8_t>(g[0][0])));  // the menu's hot letter
        for (std::size_t i = 1; i < g.size(); ++i) {
            dev.typeText(g[i]);
            dev.type(Key::Enter);
        }
        dev.type(Key::F9);
        dev.type(CharKey('P'));
        if (first) dev.type(Key::Enter);  // the paper prompt, before the first report only
        first = false;
    }
    dev.type(Key::Esc);  // leave the menu
    dev.type(Key::Esc);  // the closing screen
    std::vector<std::string> jobs;
    Screen screen(dev);
    int code = RunCcsCalc(
        screen, InstallationSettings{},
        [&](const InstallationSettings&) { return std::make_unique<CapturePrinter>(&jobs); }, directory.string());
    EXPECT_EQ(code, 0);
    const std::string tail = std::string(ReportSeparator) + "\r\n";
    for (std::string& job : jobs) {
        EXPECT_EQ(job.substr(job.size() - tail.size()), tail);
        job.erase(job.size() - tail.size());
        std::string lf;
        for (char c : job)
            if (c != '\r') lf += c;
        job = lf;
    }
    return jobs;
}

TEST_F(Ccsplan, PrintsTheCalculatorsOwnReportForTheSameInputs) {
    struct Case {
        std::vector<std::string> typed;  // the calculator's menu letter and its six fields
        std::string args;                // the same group for ccsplan
    };
    const std::vector<Case> cases = {
        {{"a", "10", "3", "0", "0", "30", "10"}, "agents 10 3:00 0:30 10"},
        {{"a", "1", "40", "0", "0", "0", "0"}, "agents 1 40:00 0:00 0"},
        {{"a", "99", "3", "0", "0", "0", "0"}, "agents 99 3:00 0:00 0"},  // beyond the table
        {{"a", "5", "0", "0", "0", "45", "0"}, "agents 5 0:00 0:45 0"},   // no talk time, only wrap
        {{"t", "10", "3", "0", "0", "30", "10"}, "trunks 10 3:00 0:30 10"},
        {{"t", "95", "3", "0", "0", "30", "10"}, "trunks 95 3:00 0:30 10"},  // sized as entry 80
        {{"t", "1", "60", "60", "60", "60", "99"}, "trunks 1 60:60 60:60 99"},
        {{"c", "100", "3", "0", "0", "30", "0"}, "calls 100 3:00 0:30 0"},
        {{"c", "67", "1", "0", "0", "0", "0"}, "calls 67 1:00 0:00 0"},
        {{"c", "9999", "1", "0", "60", "60", "0"}, "calls 9999 1:00 60:60 0"},  // beyond the table
    };
    std::vector<std::vector<std::string>> typed;
    for (const Case& c : cases) typed.push_back(c.typed);
    std::vector<std::string> reports = CalculatorReports(dir, typed);
    ASSERT_EQ(reports.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The table found as the calculator finds it, and named.
        ASSERT_EQ(run(cases[i].args), 0) << cases[i].args << err;
        EXPECT_EQ(out, reports[i]) << cases[i].args;
        EXPECT_EQ(err, "");
        ASSERT_EQ(run("--table CCS.DAT " + cases[i].args), 0) << cases[i].args;
        EXPECT_EQ(out, reports[i]) << cases[i].args;
    }
}

TEST_F(Ccsplan, AShortTableSaysWhereItEndsAsTheCalculatorDoes) {
    std::string twelve;
    for (int n = 1; n <= 12; ++n) twelve += std::to_string(40 * n) + ".0\r\n";
    fs::create_directories(dir / "short");
    std::ofstream(dir / "short" / "CCS.DAT", std::ios::binary) << twelve;
    std::vector<std::string> reports = CalculatorReports(
        dir / "short", {{"c", "500", "3", "0", "0", "0", "0"}, {"t", "20", "3", "0", "0", "30", "0"}});
    ASSERT_EQ(reports.size(), 2u);
    ASSERT_EQ(run("--table short/CCS.DAT calls 500 3:00 0:00 0"), 0);
    EXPECT_EQ(out, reports[0]);
    EXPECT_NE(out.find("It will take 25 agents to answer 500  calls on more than 12 trunks with\n"
                       "a blockage factor of 1 of 100. The traffic table ends at entry 12 and\n"
                       "holds no group that large.\n"),
              std::string::npos)
        << out;
    ASSERT_EQ(run("--table short/CCS.DAT trunks 20 3:00 0:30 0"), 0);
    EXPECT_EQ(out, reports[1]);
    EXPECT_NE(out.find("\n The traffic table ends at entry 12, so 20 trunks are sized as 12.\n"), std::string::npos)
        << out;
}

TEST_F(Ccsplan, GradeSizesByErlangBWithoutTableOrLimit) {
    fs::remove(dir / "CCS.DAT");  // no table needed
    ASSERT_EQ(run("--grade 0.01 calls 9999 3:00 0:00 0"), 0) << err;
    // 499.95 Erlangs need 527 trunks at 1 in 100 (526 would block 1.04 %).
    EXPECT_NE(
        out.find("It will take 500 agents to answer 9999 calls on 527 trunks with a blockage factor of 1 of 100.\n"),
        std::string::npos)
        << out;
    EXPECT_LT(ErlangB(499.95, 527), 0.01);
    EXPECT_GE(ErlangB(499.95, 526), 0.01);
    ASSERT_EQ(run("--grade=0.02 trunks 500 3:00 0:00 0"), 0) << err;
    const long calls = std::lround(ErlangCapacity(500, 0.02) * 20);
    EXPECT_NE(out.find(" Trunks   = 500 "), std::string::npos) << out;
    EXPECT_NE(out.find("answer " + std::to_string(calls) + " calls with a blockage factor of  2 out of 100 calls.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("traffic table"), std::string::npos) << "no table, no note about one";
    ASSERT_EQ(run("--grade 0.005 agents 10 3:00 0:30 10"), 0);
    EXPECT_NE(out.find("with a blockage factor of 0.5 out of 100 calls."), std::string::npos) << out;
}

TEST_F(Ccsplan, ServiceLevelAddsTheErlangCFigures) {
    // The published worked example (tests/ccs/ErlangCTest.cpp): 10 Erlangs,
    // 80 % in 20 s, 30 % shrinkage, 85 % maximum occupancy: 14 agents, 20
    // scheduled. 200 calls of 3:00 in the busy hour are those 10 Erlangs.
    ASSERT_EQ(run("calls 200 3:00 0:00 0 --service-level 80/20 --shrinkage 30 --max-occupancy 85"), 0) << err;
    const std::string tail =
        "\n\n Erlang C : 80 % of the calls answered within 20 seconds\n\n"
        " Agents on the phones    = 14\n"
        " Probability of waiting  = 17.4 %\n"
        " Service level reached   = 88.8 % within 20 seconds\n"
        " Average speed of answer = 7.8 seconds\n"
        " Occupancy               = 71.4 %   (at most 85 %)\n"
        " Agents to schedule      = 20   (30 % shrinkage)\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(out.find("It will take 10 agents to answer 200  calls on"), out.find("It will take")) << out;
    // Without --shrinkage the percent lost is the shrinkage.
    ASSERT_EQ(run("calls 200 3:00 0:00 25 --service-level 80/20"), 0);
    EXPECT_NE(out.find(" Agents to schedule      = 19   (25 % shrinkage)\n"), std::string::npos) << out;

    // 18,000 calls of 3:20 are 1,000 Erlangs: over a thousand agents, every
    // figure finite, and trunks by formula far past the table.
    ASSERT_EQ(run("--grade 0.01 --service-level 80/20 calls 18000 3:20 0:00 0"), 0) << err;
    for (const char* notANumber : {"nan", "= inf", "= -inf"}) EXPECT_EQ(out.find(notANumber), std::string::npos) << out;
    std::size_t at = out.find(" Agents on the phones    = ");
    ASSERT_NE(at, std::string::npos) << out;
    int agents = std::stoi(out.substr(at + 27));
    EXPECT_GT(agents, 1000);
    EXPECT_LT(agents, 1100);

    // The ends of the ranges on the largest group taken (133,254.5 Erlangs):
    // the cap is kept, and the agents to schedule are counted, not wrapped.
    ASSERT_EQ(run("--grade 0.01 --service-level 80/20 --shrinkage 99 --max-occupancy 1 calls 65535 60:60 60:60 0"), 0)
        << err;
    EXPECT_NE(out.find(" Agents on the phones    = 13325450\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Occupancy               = 1.0 %   (at most 1 %)\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" Agents to schedule      = 1332545000   (99 % shrinkage)\n"), std::string::npos) << out;
}

TEST_F(Ccsplan, CsvSizesEveryGroupIntoOneLine) {
    write("groups.csv",
          "\xEF\xBB\xBFGroup,Sizing,Count,Duration,Wrap,Lost,Service Level,Grade\r\n"
          "Sales,agents,10,3:00,0:30,10,,\r\n"
          "\"Help, desk\",calls,200,3:00,0:00,0,80/20,0.01\r\n"
          "\r\n"
          "Nights,trunks,95,3:00,0:30,10,,\r\n"
          "Bad,calls,100,3:75,0:00,0,,\r\n"
          "Big,calls,9999,1:00,0:00,0,,0.02\r\n");
    EXPECT_EQ(run("--csv groups.csv"), 1);
    const std::string header =
        "group,sizing,count,duration,wrap,lost,agents,trunks,calls,grade,service_level,erlang_c_agents,"
        "waiting_percent,service_level_percent,asa_seconds,occupancy_percent,scheduled_agents,finding,error\n";
    // The finding is the report's text 5 on one line; a field holding a
    // comma is quoted. 166.65 Erlangs at 2 % need 181 trunks (180 block 2.06 %).
    const std::string want =
        header +
        "Sales,agents,10,3:00,0:30,10,10,15,154,table,,,,,,,,"
        "You will need 15 trunks to answer  154 calls with a blockage factor of  1 out of 100 calls.,\n"
        "\"Help, desk\",calls,200,3:00,0:00,0,10,18,200,0.01,80/20,14,17.41,88.84,7.8,71.43,14,"
        "It will take 10 agents to answer 200  calls on 18 trunks with a blockage factor of 1 of 100.,\n"
        "Nights,trunks,95,3:00,0:30,10,85,95,1307,table,,,,,,,,"
        "\"You will need 85 agents to answer 1307 calls with a blockage factor of  1 out of 100 calls. "
        "The traffic table ends at entry 80, so 95 trunks are sized as 80.\",\n"
        "Bad,calls,100,3:75,0:00,0,,,,,,,,,,,,,"
        "the average duration '3:75' is out of range (minutes and seconds 0 to 60 each)\n"
        "Big,calls,9999,1:00,0:00,0,167,181,9999,0.02,,,,,,,,"
        "It will take 167 agents to answer 9999 calls on 181 trunks with a blockage factor of 2 of 100.,\n";
    EXPECT_EQ(out, want);
    EXPECT_EQ(
        err, "ccsplan: groups.csv:6: the average duration '3:75' is out of range (minutes and seconds 0 to 60 each)\n");

    // The same groups from standard input, at a grade for all of them.
    EXPECT_EQ(run("--grade 0.01 --csv - < groups.csv"), 1);
    EXPECT_NE(out.find("Sales,agents,10,3:00,0:30,10,10,15,154,0.01,"), std::string::npos) << out;
    EXPECT_NE(err.find("standard input:6: "), std::string::npos) << err;
}

TEST_F(Ccsplan, CsvFilesThatCannotBeSizedSayWhy) {
    struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"sizing,count,duration\nagents,1,3:00\n", "f.csv:1: the header names no 'wrap' column\n"},
        {"sizing,count,duration,wrap,colour\n", "f.csv:1: the header names an unknown column 'colour'"},
        {"sizing,count,duration,wrap\nagents,1,3:00\n", "f.csv:2: 3 fields where the header names 4\n"},
        {"sizing,count,duration,wrap\n\"agents,1,3:00,0:00\n", "f.csv:2: a quoted field is not closed\n"},
        {"", "f.csv:0: no header line"},
        {"sizing,count,duration,wrap,max_occupancy\ncalls,1,3:00,0:00,0.0001\n",
         "f.csv:2: the maximum occupancy '0.0001' is not a percent from 1 to 100\n"},
    };
    for (const auto& c : cases) {
        write("f.csv", c.text);
        EXPECT_EQ(run("--csv f.csv"), 1) << c.text;
        EXPECT_NE(err.find(std::string("ccsplan: ") + c.message), std::string::npos) << err;
    }
    // A line without end, as an endless stream gives, is refused at its bound.
    EXPECT_EQ(run("--csv /dev/zero"), 1);
    EXPECT_NE(err.find("a line longer than 65536 characters"), std::string::npos) << err;
    EXPECT_EQ(run("--csv no-such.csv"), 1);
    EXPECT_NE(err.find("no-such.csv: No such file or directory"), std::string::npos) << err;
    EXPECT_EQ(run("--csv ."), 1);
    EXPECT_NE(err.find(".: is a directory"), std::string::npos) << err;
}

TEST_F(Ccsplan, CommandLineConventions) {
    ASSERT_EQ(run("--help"), 0);
    EXPECT_EQ(out.rfind("usage: ccsplan [--help | --version]", 0), 0u) << out;
    EXPECT_NE(out.find("See ccsplan(1)."), std::string::npos);
    EXPECT_EQ(err, "");
    ASSERT_EQ(run("--version"), 0);
    EXPECT_EQ(out.rfind("ccsplan ", 0), 0u) << out;
    EXPECT_NE(out.find("\ntraffic table CCS.DAT: CCS.DAT\n"), std::string::npos) << "the one in the current folder";

    for (const char* bad :
         {"", "agents 10 3:00 0:30", "agents 10 3:00 0:30 10 11", "people 10 3:00 0:30 10", "agents 0 3:00 0:30 10",
          "agents 100000 3:00 0:30 10", "agents 10 3 0:30 10", "agents 10 3:00 0:30 100", "agents 10 0:00 0:00 10",
          "trunks 10 0:00 0:30 10", "--grade 1 agents 10 3:00 0:30 10", "--grade x agents 10 3:00 0:30 10",
          "--grade 0.01 --table CCS.DAT agents 10 3:00 0:30 10", "--service-level 100/20 calls 10 3:00 0:30 10",
          "--service-level 80 calls 10 3:00 0:30 10", "--shrinkage 10 calls 10 3:00 0:30 10",
          "--csv f.csv agents 10 3:00 0:30 10", "--colour agents 10 3:00 0:30 10", "--table",
          // Staffing no planner asks for, whose agents would outgrow any count.
          "--service-level 80/20 --shrinkage 99.99999 calls 65535 60:60 60:60 0",
          "--service-level 80/20 --max-occupancy 0.0001 calls 65535 60:60 60:60 0"}) {
        EXPECT_EQ(run(bad), 2) << bad;
        EXPECT_EQ(err.rfind("ccsplan: ", 0), 0u) << bad << ": " << err;
        EXPECT_NE(err.find("usage: ccsplan"), std::string::npos) << bad;
        EXPECT_EQ(out, "") << bad;
    }

    // No table: a failure, said on standard error. The build keeps a table
    // beside the program, so a copy of it elsewhere finds none where the
    // calculator would look.
    fs::remove(dir / "CCS.DAT");
    fs::create_directories(dir / "bin");
    fs::copy_file(bin, dir / "bin" / "ccsplan");
    bin = (dir / "bin" / "ccsplan").string();
    EXPECT_EQ(run("agents 10 3:00 0:30 10"), 1);
    EXPECT_NE(err.find("ccsplan: no traffic table CCS.DAT in the current folder, " + (dir / "bin").string()),
              std::string::npos)
        << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(run("--table missing.dat agents 10 3:00 0:30 10"), 1);
    EXPECT_EQ(err, "ccsplan: missing.dat: could not be found\n");
    EXPECT_EQ(run("--table . agents 10 3:00 0:30 10"), 1);
    EXPECT_EQ(err, "ccsplan: .: is a directory\n");
    write("bad.dat", "1\r\n7,5\r\n");
    EXPECT_EQ(run("--table bad.dat agents 10 3:00 0:30 10"), 1);
    EXPECT_NE(err.find("bad.dat: Runtime error 106"), std::string::npos) << err;
    // Output that cannot be written is a failure too.
    write("CCS.DAT", TrafficTableText(0.01));
    EXPECT_EQ(std::system(
                  ("cd '" + dir.string() + "' && " + bin + " agents 10 3:00 0:30 10 >/dev/full 2>/dev/null").c_str()) >>
                  8,
              1);
}

}  // namespace
}  // namespace vosk
