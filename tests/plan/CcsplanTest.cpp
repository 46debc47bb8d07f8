// ccsplan, the program: its report against the report the calculator itself
// prints for the same inputs, sizing by formula beyond the table, the Erlang
// C figures, a CSV of groups, and its command-line conventions.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

std::string Printed(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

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
    CalculatorDevice dev;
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
        int status = 0;                  // 1: not fully sized, said after the report
    };
    // clang-format off
    const std::vector<Case> cases = {
        {{"a", "10", "3", "0", "0", "30", "10"}, "agents 10 3:00 0:30 10"},
        {{"a", "1", "40", "0", "0", "0", "0"}, "agents 1 40:00 0:00 0"},
        {{"a", "99", "3", "0", "0", "0", "0"}, "agents 99 3:00 0:00 0", 1},  // beyond the table
        {{"a", "5", "0", "0", "0", "45", "0"}, "agents 5 0:00 0:45 0"},      // no talk time, only wrap
        {{"t", "10", "3", "0", "0", "30", "10"}, "trunks 10 3:00 0:30 10"},
        {{"t", "95", "3", "0", "0", "30", "10"}, "trunks 95 3:00 0:30 10", 1},  // sized as entry 80
        {{"t", "1", "60", "60", "60", "60", "99"}, "trunks 1 60:60 60:60 99"},
        {{"c", "100", "3", "0", "0", "30", "0"}, "calls 100 3:00 0:30 0"},
        {{"c", "67", "1", "0", "0", "0", "0"}, "calls 67 1:00 0:00 0"},
        {{"c", "9999", "1", "0", "60", "60", "0"}, "calls 9999 1:00 60:60 0", 1},  // beyond the table
    };
    // clang-format on
    std::vector<std::vector<std::string>> typed;
    for (const Case& c : cases) typed.push_back(c.typed);
    std::vector<std::string> reports = CalculatorReports(dir, typed);
    ASSERT_EQ(reports.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The table found as the calculator finds it, and named.
        ASSERT_EQ(run(cases[i].args), cases[i].status) << cases[i].args << err;
        EXPECT_EQ(out, reports[i]) << cases[i].args;
        EXPECT_EQ(err, "");
        ASSERT_EQ(run("--table CCS.DAT " + cases[i].args), cases[i].status) << cases[i].args;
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
    ASSERT_EQ(run("--table short/CCS.DAT calls 500 3:00 0:00 0"), 1);
    EXPECT_EQ(out, reports[0]);
    EXPECT_NE(out.find("It will take 25 agents to answer 500  calls on more than 12 trunks with\n"
                       "a blockage factor of 1 of 100. The traffic table ends at entry 12 and\n"
                       "holds no group that large.\n"),
              std::string::npos)
        << out;
    ASSERT_EQ(run("--table short/CCS.DAT trunks 20 3:00 0:30 0"), 1);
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
    // The grade in the sentences: calls out of 100, or from 1 in 1000 down
    // out of the power of ten that makes it whole calls.
    const struct {
        const char* grade;
        const char* perCalls;   // agents and trunks given
        const char* perTrunks;  // calls given
        // clang-format off
    } grades[] = {
        {"0.005", "0.5 out of 100 calls.", "0.5 of 100."},
        {"0.0015", "0.15 out of 100 calls.", "0.15 of 100."},
        {"1e-3", " 1 out of 1000 calls.", "1 of 1000."},
        {"0.0009", " 9 out of 10000 calls.", "9 of 10000."},
        {"2.5e-4", "2.5 out of 10000 calls.", "2.5 of 10000."},
        {"1e-6", " 1 out of 1000000 calls.", "1 of 1000000."},
    };
    // clang-format on
    for (const auto& g : grades) {
        ASSERT_EQ(run(std::string("--grade ") + g.grade + " agents 10 3:00 0:30 10"), 0) << g.grade;
        EXPECT_NE(out.find(std::string("with a blockage factor of ") + g.perCalls + "\n"), std::string::npos)
            << g.grade << "\n"
            << out;
        ASSERT_EQ(run(std::string("--grade ") + g.grade + " calls 300 3:00 0:30 0"), 0) << g.grade;
        EXPECT_NE(out.find(std::string(" trunks with a blockage factor of ") + g.perTrunks + "\n"), std::string::npos)
            << g.grade << "\n"
            << out;
    }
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
        " Agents to schedule      = 20   (30 % shrinkage)\n"
        "\n"
        " Trunks with queue time = 18   (18 for the talk alone)\n";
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

// A CSV text as RFC 4180 has it (quoted fields may hold commas, doubled
// quotes and line ends), each record a map from the header's names.
std::vector<std::map<std::string, std::string>> CsvRecords(const std::string& text) {
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') records.back().back() += text[i++];
            else if (c == '"') quoted = false;
            else records.back().back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\n') {
            records.emplace_back(1);
        } else {
            records.back().back() += c;
        }
    }
    if (records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
    std::vector<std::map<std::string, std::string>> out;
    for (std::size_t r = 1; r < records.size(); ++r) {
        EXPECT_EQ(records[r].size(), records[0].size()) << "record " << r;
        std::map<std::string, std::string> m;
        for (std::size_t i = 0; i < records[0].size() && i < records[r].size(); ++i) m[records[0][i]] = records[r][i];
        out.push_back(m);
    }
    return out;
}

// The named columns of a record, joined by commas, to compare whole.
std::string Columns(const std::map<std::string, std::string>& record, const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) {
        auto it = record.find(n);
        s += (s.empty() ? "" : ",") + (it == record.end() ? std::string("<none>") : it->second);
    }
    return s;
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
    // Nights asks 95 trunks of a table that ends at 80: every row is
    // written, and the status says that a group was not fully sized.
    EXPECT_EQ(run("--csv groups.csv"), 1);
    const std::string header =
        "group,start,sizing,count,duration,wrap,lost,agents,trunks,calls,grade,service_level,patience_seconds,model,"
        "erlang_c_agents,waiting_percent,service_level_percent,asa_seconds,abandoned_percent,occupancy_percent,"
        "scheduled_agents,trunks_with_queue,agent_hours,peak_agents,peak_agents_start,peak_trunks,peak_trunks_start,"
        "finding,error\n";
    ASSERT_EQ(out.substr(0, header.size()), header);
    auto rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 5u) << out;
    const std::vector<std::string> sized = {"group",
                                            "sizing",
                                            "count",
                                            "duration",
                                            "wrap",
                                            "lost",
                                            "agents",
                                            "trunks",
                                            "calls",
                                            "grade",
                                            "service_level",
                                            "erlang_c_agents",
                                            "waiting_percent",
                                            "service_level_percent",
                                            "asa_seconds",
                                            "occupancy_percent",
                                            "scheduled_agents",
                                            "trunks_with_queue",
                                            "agent_hours",
                                            "error"};
    // 166.65 Erlangs at 2 % need 181 trunks (180 block 2.06 %). The 95
    // trunks of Nights are sized as 80, and the row says 80 beside the
    // calls that 80 carry.
    EXPECT_EQ(Columns(rows[0], sized), "Sales,agents,10,3:00,0:30,10,10,15,154,table,,,,,,,,,10.00,");
    EXPECT_EQ(Columns(rows[1], sized),
              "Help, desk,calls,200,3:00,0:00,0,10,18,200,0.01,80/20,14,17.41,88.84,7.8,71.43,14,18,14.00,");
    EXPECT_EQ(Columns(rows[2], sized), "Nights,trunks,95,3:00,0:30,10,85,80,1307,table,,,,,,,,,85.00,");
    EXPECT_EQ(Columns(rows[3], sized),
              "Bad,calls,100,3:75,0:00,0,,,,,,,,,,,,,,"
              "the average duration '3:75' is out of range (minutes and seconds 0 to 60 each)");
    EXPECT_EQ(Columns(rows[4], sized), "Big,calls,9999,1:00,0:00,0,167,181,9999,0.02,,,,,,,,,167.00,");
    // The model the agents columns answer by, where there are any.
    EXPECT_EQ(rows[0]["model"], "");
    EXPECT_EQ(rows[1]["model"], "erlang_c");
    // The finding is the report's text 5 on one line.
    EXPECT_EQ(rows[2]["finding"],
              "You will need 85 agents to answer 1307 calls with a blockage factor of  1 out of 100 calls. "
              "The traffic table ends at entry 80, so 95 trunks are sized as 80.");
    // Both are said on standard error, each at its line: the refused group
    // and the one not fully sized, so a script knows which rows fell short.
    EXPECT_EQ(
        err,
        "ccsplan: groups.csv:5: not fully sized: its 95 trunks are more than the traffic table holds (it ends "
        "at entry 80), and were sized as 80\n"
        "ccsplan: groups.csv:6: the average duration '3:75' is out of range (minutes and seconds 0 to 60 each)\n");

    // The same groups from standard input, at a grade for all of them: all
    // fully sized but the bad one.
    EXPECT_EQ(run("--grade 0.01 --csv - < groups.csv"), 1);
    rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(Columns(rows[0], {"agents", "trunks", "calls", "grade"}), "10,15,154,0.01");
    EXPECT_EQ(rows[2]["trunks"], "95");
    EXPECT_NE(err.find("standard input:6: "), std::string::npos) << err;
    EXPECT_EQ(err.find("not fully sized"), std::string::npos) << err;
    // Trunks with queue time beyond the table, and a group beyond it.
    write("big.csv", "sizing,count,duration,wrap\ncalls,1300,3:00,0:00\ncalls,5000,3:00,0:00\n");
    EXPECT_EQ(run("--service-level 80/20 --csv big.csv"), 1);
    EXPECT_EQ(CsvRecords(out).size(), 2u);
    EXPECT_EQ(err,
              "ccsplan: big.csv:2: not fully sized: its trunks with queue time are more than the traffic table "
              "holds (it ends at entry 80)\n"
              "ccsplan: big.csv:3: not fully sized: it needs more trunks than the traffic table holds (it ends at "
              "entry 80)\n");
}

TEST_F(Ccsplan, CsvRecordsAsRfc4180AndCellsNoSpreadsheetRuns) {
    // A quoted name over two lines is one record; a cell that starts like a
    // formula is written after a quote, a negative number is not.
    write("f.csv",
          "group,sizing,count,duration,wrap\n"
          "\"Sales\r\nNorth\",calls,100,3:00,0:00\n"
          "\"=HYPERLINK(\"\"http://x\"\")\",calls,100,3:00,0:00\n"
          "+1+2,calls,100,3:00,0:00\n"
          "@SUM(A1),calls,100,3:00,0:00\n"
          "-5,calls,100,3:00,0:00\n"
          "Last,calls,100,3:00,0:00\n");
    ASSERT_EQ(run("--csv f.csv"), 0) << err;
    auto rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 6u) << out;
    EXPECT_EQ(rows[0]["group"], "Sales\nNorth");
    EXPECT_EQ(rows[0]["calls"], "100");
    EXPECT_EQ(rows[1]["group"], "'=HYPERLINK(\"http://x\")");
    EXPECT_EQ(rows[2]["group"], "'+1+2");
    EXPECT_EQ(rows[3]["group"], "'@SUM(A1)");
    EXPECT_EQ(rows[4]["group"], "-5");
    EXPECT_EQ(rows[5]["group"], "Last");
    EXPECT_NE(out.find("\n\"Sales\nNorth\",,calls,"), std::string::npos) << "the line end stays inside its quotes";
    // The record's errors name the line it starts on; a field left open
    // takes the rest of the file as its record, and nothing after it is
    // sized as a group of its own.
    write("f.csv",
          "group,sizing,count,duration,wrap\n"
          "\"Two\nlines\",calls,100,3:75,0:00\n"
          "\"Open,calls,100,3:00,0:00\n"
          "Hidden,calls,100,3:00,0:00\n");
    EXPECT_EQ(run("--csv f.csv"), 1);
    rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 2u) << out;
    EXPECT_EQ(rows[1]["error"], "a quoted field is not closed");
    EXPECT_EQ(out.find("Hidden,"), std::string::npos) << out;
    EXPECT_EQ(err,
              "ccsplan: f.csv:2: the average duration '3:75' is out of range (minutes and seconds 0 to 60 each)\n"
              "ccsplan: f.csv:4: a quoted field is not closed\n");
}

TEST_F(Ccsplan, NamesThatATerminalOrSpreadsheetWouldRun) {
    // A tab or CR before a formula is a formula to a spreadsheet, which
    // drops them on import: quoted, and the name kept as given behind the
    // quote. A name with any other control byte is refused at its line.
    write("f.csv", std::string("group,sizing,count,duration,wrap\n"
                               "\"\r=HYPERLINK(\"\"http://x\"\")\",calls,100,3:00,0:00\n"
                               "\t=1+2,calls,100,3:00,0:00\n"
                               "\"Sales\tNorth\",calls,100,3:00,0:00\n"
                               "\"A\x1b[2J\x1b]0;owned\x07\",calls,100,3:00,0:00\n"
                               "C") +
                       std::string(1, '\0') + "D,calls,100,3:00,0:00\n\x7f,calls,100,3:00,0:00\n");
    EXPECT_EQ(run("--csv f.csv"), 1);
    auto rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 6u) << out;
    EXPECT_EQ(rows[0]["group"], "'\r=HYPERLINK(\"http://x\")");
    EXPECT_EQ(rows[1]["group"], "'\t=1+2");
    EXPECT_EQ(rows[2]["group"], "Sales\tNorth");
    EXPECT_EQ(rows[0]["calls"], "100");
    EXPECT_EQ(out.find("\n\"'\r=HYPERLINK(\"\"http://x\"\")\",,calls,"), out.find('\n')) << "quoted, as the CR is";
    EXPECT_EQ(Columns(rows[3], {"group", "calls", "error"}),
              "A\\x1b[2J\\x1b]0;owned\\x07,,the group name 'A\\x1b[2J\\x1b]0;owned\\x07' holds the control byte \\x1b");
    EXPECT_EQ(Columns(rows[4], {"group", "error"}), "C\\x00D,the group name 'C\\x00D' holds the control byte \\x00");
    EXPECT_EQ(rows[5]["error"], "the group name '\\x7f' holds the control byte \\x7f");
    EXPECT_EQ(err,
              "ccsplan: f.csv:5: the group name 'A\\x1b[2J\\x1b]0;owned\\x07' holds the control byte \\x1b\n"
              "ccsplan: f.csv:6: the group name 'C\\x00D' holds the control byte \\x00\n"
              "ccsplan: f.csv:7: the group name '\\x7f' holds the control byte \\x7f\n");
    // Neither the CSV nor the JSON holds a control byte but the tab, CR and
    // line ends of the names and records.
    for (const char* format : {"", "--json "}) {
        run(std::string(format) + "--csv f.csv");
        for (char c : out)
            EXPECT_FALSE((static_cast<unsigned char>(c) < 0x20 && c != '\n' && c != '\r' && c != '\t') || c == 0x7f)
                << format << static_cast<int>(c);
    }
    // Other cells that echo their input show its control bytes too.
    write("f.csv", "group,sizing,count,duration,wrap\nX,calls\x1b[2J,100,3:00,0:00\n");
    EXPECT_EQ(run("--csv f.csv"), 1);
    EXPECT_EQ(CsvRecords(out)[0]["sizing"], "calls\\x1b[2J");
    EXPECT_EQ(err, "ccsplan: f.csv:2: the sizing 'calls\\x1b[2J' is not agents, trunks or calls\n");
}

TEST_F(Ccsplan, WithAgentsGivesTheFiguresOfEachCount) {
    // The published Erlang C case (tests/ccs/ErlangCTest.cpp): 10 Erlangs,
    // 80 % in 20 s; its table of 11 to 14 agents, the answer 14 marked.
    ASSERT_EQ(run("--service-level 80/20 --with-agents 10-14 calls 200 3:00 0:00 0"), 0) << err;
    for (const char* line : {"     11   68.2 %         39.0 %   122.8 s     90.9 %        11      26\n",
                             "     12   44.9 %         64.0 %    40.4 s     83.3 %        12      21\n",
                             "     13   28.5 %         79.6 %    17.1 s     76.9 %        13      19\n",
                             "     14   17.4 %         88.8 %     7.8 s     71.4 %        14      18   <- the fewest"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    // 10 agents for 10 Erlangs: said, not printed as figures.
    EXPECT_NE(out.find("     10  100.0 %          0.0 %         -    100.0 %        10       -   never clears\n"),
              std::string::npos)
        << out;
    EXPECT_NE(
        out.find(
            " Erlang C needs 14 agents on the phones (14 to schedule) for 80 % of the\n calls within 20 seconds.\n"),
        std::string::npos)
        << out;

    // One count: its figures, and with too few agents the honest sentence.
    ASSERT_EQ(run("--service-level 80/20 --with-agents 10 calls 200 3:00 0:00 0"), 0);
    EXPECT_NE(out.find(" Average speed of answer = none: the queue never clears\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" With 10 agents on the phones the queue never clears: the 10.00 Erlangs\n of traffic keep them "
                       "busy all the time (occupancy 100.0 %).\n Erlang C needs 14 agents"),
              std::string::npos)
        << out;
    // Given agents in the calculator's sense: their calls fill them.
    ASSERT_EQ(run("--service-level 80/20 agents 10 3:00 0:30 0"), 0);
    EXPECT_NE(
        out.find(" The 171 calls keep the 10 agents busy 99.8 % of their time on the\n phones, so nearly every "
                 "call waits. Erlang C needs 14 agents on the\n phones for 80 % of the calls within 20 seconds:\n"),
        std::string::npos)
        << out;
    // 3 agents of 7:00 calls answer 25.7 calls, rounded up to 26: more
    // than their time.
    ASSERT_EQ(run("--service-level 80/20 agents 3 7:00 0:00 0"), 0);
    EXPECT_NE(out.find(" The 26 calls keep the 3 agents busy 101.1 % of their time on the\n phones: with so few agents "
                       "the queue never clears."),
              std::string::npos)
        << out;

    // In a CSV: one line per group and count, the count in the Erlang
    // figures' agents column.
    write("g.csv", "group,sizing,count,duration,wrap\nA,calls,200,3:00,0:00\nB,calls,100,3:00,0:00\n");
    ASSERT_EQ(run("--service-level 80/20 --with-agents 12-13 --csv g.csv"), 0) << err;
    auto rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::string> cols = {"group", "agents", "erlang_c_agents", "service_level_percent",
                                           "asa_seconds"};
    EXPECT_EQ(Columns(rows[0], cols), "A,10,12,64.02,40.4");
    EXPECT_EQ(Columns(rows[1], cols), "A,10,13,79.56,17.1");
    EXPECT_EQ(Columns(rows[2], cols).substr(0, 8), "B,5,12,9");
    EXPECT_EQ(rows[3]["erlang_c_agents"], "13");
}

TEST_F(Ccsplan, PatienceSizesByErlangA) {
    // 10 Erlangs, callers who hang up after 120 s on average: the figures
    // of tests/ccs/ErlangAReference.inc for 11 agents, and fewer agents
    // than Erlang C's 14 meet 80 % of the calls offered within 20 s.
    ASSERT_EQ(run("--service-level 80/20 --patience 120 --with-agents 11 calls 200 3:00 0:00 0"), 0) << err;
    EXPECT_NE(out.find(" Erlang A : 80 % of the calls offered answered within 20 seconds,\n"
                       " callers hanging up after 120 seconds on average\n"),
              std::string::npos)
        << out;
    for (const char* line :
         {" Probability of waiting  = 38.3 %\n", " Service level reached   = 74.2 % within 20 seconds\n",
          " Average wait            = 11.3 seconds (all calls offered)\n", "\n Abandoned = 9.4 %\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    write("g.csv", "sizing,count,duration,wrap\ncalls,200,3:00,0:00\n");
    ASSERT_EQ(run("--service-level 80/20 --patience 120 --with-agents 8-16 --csv - < g.csv"), 0) << err;
    auto rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 9u);
    double last = 100;
    for (auto& r : rows) {
        EXPECT_EQ(r["patience_seconds"], "120");
        EXPECT_EQ(r["model"], "erlang_a");
        const double abandoned = std::stod(r["abandoned_percent"]);
        EXPECT_LT(abandoned, last) << r["erlang_c_agents"];
        last = abandoned;
    }
    EXPECT_EQ(Columns(rows[3], {"erlang_c_agents", "waiting_percent", "abandoned_percent", "service_level_percent"}),
              "11,38.28,9.42,74.22");
    ASSERT_EQ(run("--service-level 80/20 --patience 120 calls 200 3:00 0:00 0"), 0);
    EXPECT_NE(out.find(" Agents on the phones    = 12\n"), std::string::npos) << out;
    // A patience of some lines only: each line says which model sized it,
    // Erlang A's answer in the same column as Erlang C's.
    write("g.csv", "sizing,count,duration,wrap,patience\ncalls,200,3:00,0:00,120\ncalls,200,3:00,0:00,\n");
    ASSERT_EQ(run("--service-level 80/20 --csv g.csv"), 0) << err;
    rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Columns(rows[0], {"model", "patience_seconds", "erlang_c_agents"}), "erlang_a,120,12");
    EXPECT_EQ(Columns(rows[1], {"model", "patience_seconds", "erlang_c_agents"}), "erlang_c,,14");
    // A patience alone has no service level to size for.
    EXPECT_EQ(run("--patience 120 calls 200 3:00 0:00 0"), 2);
    EXPECT_NE(err.find("--patience gives service level figures"), std::string::npos) << err;
}

TEST_F(Ccsplan, TrunksCarryTheQueueTime) {
    // 300 calls of 3:00 + 0:30 at 80/20: the calculator's 24 trunks carry
    // the talk (15 Erlangs); with the 10.5 s average wait they carry
    // 300 x 190.5 / 3600 = 15.875 Erlangs, which 24 trunks block 1.4 %.
    ASSERT_EQ(run("--service-level 80/20 calls 300 3:00 0:30 0"), 0) << err;
    EXPECT_NE(out.find("on 24 trunks"), std::string::npos) << out;
    EXPECT_NE(out.find(" Average speed of answer = 10.5 seconds\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n Trunks with queue time = 25   (24 for the talk alone)\n"), std::string::npos) << out;
    EXPECT_NEAR(ErlangB(15.875, 24), 0.014, 0.0005);
    EXPECT_LT(ErlangB(15.875, 25), 0.01);
    // By formula at another grade, and beyond the table: not fully sized.
    ASSERT_EQ(run("--json --grade 0.001 --service-level 80/20 calls 300 3:00 0:30 0"), 0);
    EXPECT_NE(out.find("\"trunks_with_queue\": 29,"), std::string::npos) << out;
    EXPECT_GE(ErlangB(15.875, 28), 0.001);
    EXPECT_LT(ErlangB(15.875, 29), 0.001);
    ASSERT_EQ(run("--service-level 80/20 calls 3900 3:00 0:30 0"), 1);  // 195 Erlangs of talk: 80 trunks are too few
    EXPECT_NE(out.find(" Trunks with queue time = more than the table holds\n"), std::string::npos) << out;
}

// ---- JSON, read back -------------------------------------------------------

// A JSON value, as much of JSON as a test needs to read back what ccsplan
// wrote: objects, arrays, strings (with \u escapes below 128 and \ufffd),
// numbers, true, false and null. Anything else fails the test.
struct Json {
    enum Kind { Null, Number, String, Array, Object, Bool } kind = Null;
    double number = 0;
    std::string text;
    std::vector<Json> items;
    std::vector<std::pair<std::string, Json>> members;
    // clang-format off
    const Json& operator[](const std::string& key) const {
        for (const auto& m : members)
            if (m.first == key) return m.second;
        static const Json none;
        ADD_FAILURE() << "no member " << key;
        return none;
    }
    // clang-format on
};

class JsonReader {
public:
    explicit JsonReader(const std::string& s) : s_(s) {}
    Json document() {
        Json v = value();
        space();
        EXPECT_EQ(at_, s_.size()) << "text after the value";
        return v;
    }

private:
    void space() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    bool take(char c) {
        space();
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }
    std::string string() {
        std::string out;
        EXPECT_TRUE(take('"'));
        while (at_ < s_.size() && s_[at_] != '"') {
            char c = s_[at_++];
            EXPECT_GE(static_cast<unsigned char>(c), 0x20) << "control character in a string";
            if (c != '\\') {
                out += c;
                continue;
            }
            c = s_[at_++];
            if (c == 'u') {
                const unsigned v = std::stoul(s_.substr(at_, 4), nullptr, 16);
                at_ += 4;
                out += v == 0xFFFD ? std::string("\xEF\xBF\xBD") : std::string(1, static_cast<char>(v));
            } else {
                out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
            }
        }
        EXPECT_TRUE(take('"'));
        return out;
    }
    Json value() {
        Json v;
        space();
        if (at_ >= s_.size()) {
            ADD_FAILURE() << "the text ends before a value";
            return v;
        }
        const char c = s_[at_];
        if (c == '{') {
            ++at_;
            v.kind = Json::Object;
            if (take('}')) return v;
            do {
                space();
                std::string key = string();
                EXPECT_TRUE(take(':'));
                v.members.emplace_back(key, value());
            } while (take(','));
            EXPECT_TRUE(take('}'));
        } else if (c == '[') {
            ++at_;
            v.kind = Json::Array;
            if (take(']')) return v;
            do v.items.push_back(value());
            while (take(','));
            EXPECT_TRUE(take(']'));
        } else if (c == '"') {
            v.kind = Json::String;
            v.text = string();
        } else if (s_.compare(at_, 4, "null") == 0) {
            at_ += 4;
        } else if (s_.compare(at_, 4, "true") == 0 || s_.compare(at_, 5, "false") == 0) {
            v.kind = Json::Bool;
            at_ += c == 't' ? 4 : 5;
        } else {
            // JSON's number: no '+', no leading zero before digits, no bare point.
            const std::size_t start = at_;
            if (s_[at_] == '-') ++at_;
            EXPECT_TRUE(at_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_]))) << s_.substr(start, 20);
            if (s_[at_] == '0') {
                EXPECT_FALSE(at_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[at_ + 1])));
            }
            while (at_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[at_])) || s_[at_] == '.' ||
                                       s_[at_] == 'e' || s_[at_] == 'E' || s_[at_] == '-' || s_[at_] == '+'))
                ++at_;
            v.kind = Json::Number;
            v.number = std::stod(s_.substr(start, at_ - start));
        }
        return v;
    }
    const std::string& s_;
    std::size_t at_ = 0;
};

TEST_F(Ccsplan, JsonHoldsTheCsvFiguresAsNumbers) {
    write("g.csv",
          "group,sizing,count,duration,wrap,lost\n"
          "\"Sales \"\"A\"\"\\\",calls,200,3:00,0:00,0\n"
          "\xFF"
          "bad,trunks,95,3:00,0:30,10\n"
          "Bad,calls,100,3:75,0:00,0\n");
    ASSERT_EQ(run("--service-level 80/20 --csv g.csv"), 1);
    auto csv = CsvRecords(out);
    ASSERT_EQ(run("--json --service-level 80/20 --csv g.csv"), 1);
    Json doc = JsonReader(out).document();
    ASSERT_EQ(doc.kind, Json::Array);
    ASSERT_EQ(doc.items.size(), csv.size());
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const Json& o = doc.items[i];
        ASSERT_EQ(o.kind, Json::Object);
        ASSERT_EQ(o.members.size(), csv[i].size()) << "every CSV column, under its name";
        for (const auto& [name, cell] : o.members) {
            const std::string text = csv[i][name];
            if (text.empty()) {
                EXPECT_EQ(cell.kind, Json::Null) << name;
            } else if (cell.kind == Json::Number) {
                EXPECT_DOUBLE_EQ(cell.number, std::stod(text)) << name;
            } else if (name != "group") {
                EXPECT_EQ(cell.text, text) << name;
            }
        }
    }
    EXPECT_EQ(doc.items[0]["group"].text, "Sales \"A\"\\");
    EXPECT_EQ(doc.items[1]["group"].text,
              "\xEF\xBF\xBD"
              "bad")
        << "a byte that is not UTF-8 is replaced";
    for (const char* figure : {"count", "agents", "trunks", "calls", "erlang_c_agents", "waiting_percent",
                               "service_level_percent", "asa_seconds", "occupancy_percent", "trunks_with_queue"})
        EXPECT_EQ(doc.items[0][figure].kind, Json::Number) << figure;
    EXPECT_DOUBLE_EQ(doc.items[0]["service_level_percent"].number, 88.84);
    EXPECT_DOUBLE_EQ(doc.items[1]["trunks"].number, 80) << "the count that was sized";
    EXPECT_EQ(doc.items[0]["grade"].text, "table");
    EXPECT_EQ(doc.items[0]["model"].text, "erlang_c");
    EXPECT_EQ(doc.items[2]["agents"].kind, Json::Null);

    // One group: one object; a range of agents: an array of them.
    ASSERT_EQ(run("--json --grade 1e-3 calls 200 3:00 0:00 0"), 0) << err;
    doc = JsonReader(out).document();
    ASSERT_EQ(doc.kind, Json::Object);
    EXPECT_DOUBLE_EQ(doc["grade"].number, 0.001);
    ASSERT_EQ(run("--json --service-level 80/20 --with-agents 12-14 calls 200 3:00 0:00 0"), 0);
    doc = JsonReader(out).document();
    ASSERT_EQ(doc.kind, Json::Array);
    ASSERT_EQ(doc.items.size(), 3u);
    EXPECT_DOUBLE_EQ(doc.items[2]["erlang_c_agents"].number, 14);
    // A group beyond the table: written, and the status 1.
    EXPECT_EQ(run("--json trunks 120 3:00 0:00 0"), 1);
    doc = JsonReader(out).document();
    EXPECT_DOUBLE_EQ(doc["trunks"].number, 80);
}

TEST_F(Ccsplan, DayPlanSizesEachIntervalAndTotalsTheDay) {
    // Half-hour intervals of calls, in the file's order, with a patience.
    write("day.csv",
          "start,sizing,count,duration,wrap,lost\n"
          "08:00,calls,50,3:00,0:30,0\n"
          "8:30,calls,150,3:00,0:30,0\n"
          "09:00,calls,300,3:00,0:30,0\n"
          "09:30,calls,150,3:00,0:30,0\n");
    ASSERT_EQ(run("--interval 30 --service-level 80/20 --patience 120 --csv day.csv"), 0) << err;
    auto rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 5u) << out;
    const std::vector<std::string> starts = {"08:00", "08:30", "09:00", "09:30", "total"};
    double hours = 0;
    int peak = 0, peakTrunks = 0;
    std::string peakAt, peakTrunksAt;
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i]["start"], starts[i]);
        // Each interval as its calls for the hour: 150 in 30 minutes are 300 an hour.
        std::string one = "--json --service-level 80/20 --patience 120 calls " +
                          std::to_string(2 * std::stoi(rows[i]["count"])) + " 3:00 0:30 0";
        ASSERT_EQ(run(one), 0);
        Json hourly = JsonReader(out).document();
        EXPECT_EQ(rows[i]["scheduled_agents"], Whole(hourly["scheduled_agents"].number)) << starts[i];
        EXPECT_EQ(rows[i]["trunks_with_queue"], Whole(hourly["trunks_with_queue"].number)) << starts[i];
        EXPECT_EQ(rows[i]["calls"], rows[i]["count"]) << "calls in the interval";
        const int agents = std::stoi(rows[i]["scheduled_agents"]), trunks = std::stoi(rows[i]["trunks_with_queue"]);
        EXPECT_DOUBLE_EQ(std::stod(rows[i]["agent_hours"]), agents * 0.5);
        hours += agents * 0.5;
        if (agents > peak) peak = agents, peakAt = starts[i];
        if (trunks > peakTrunks) peakTrunks = trunks, peakTrunksAt = starts[i];
    }
    EXPECT_EQ(peakAt, "09:00");
    EXPECT_EQ(Columns(rows[4], {"start", "calls", "agent_hours", "peak_agents", "peak_agents_start", "peak_trunks",
                                "peak_trunks_start", "scheduled_agents"}),
              "total,650," + Printed(hours) + "," + std::to_string(peak) + ",09:00," + std::to_string(peakTrunks) +
                  "," + peakTrunksAt + ",");

    // The finding answers the hour's calls and gives the interval's beside them.
    EXPECT_NE(rows[2]["finding"].find(" to answer 600  calls (300 in this interval) on "), std::string::npos)
        << rows[2]["finding"];

    // With --with-agents a day plan is refused whole.
    write("day.csv", "start,sizing,count,duration,wrap\n08:00,calls,50,3:00,0:00\n");
    EXPECT_EQ(run("--service-level 80/20 --with-agents 5-6 --csv day.csv"), 1);
    EXPECT_NE(err.find("--with-agents is for one group"), std::string::npos) << err;
    // An interval's calls that come to more than a count holds in an hour:
    // on the command line an input out of range, bad usage as any other;
    // in a CSV that group's row is refused.
    EXPECT_EQ(run("--interval 15 calls 20000 3:00 0:00 0"), 2);
    EXPECT_EQ(err.rfind("ccsplan: the 20000 calls in 15 minutes are 80000 calls an hour, more than 65535\n", 0), 0u)
        << err;
    EXPECT_NE(err.find("usage: ccsplan"), std::string::npos) << err;
    EXPECT_EQ(out, "");
    write("day.csv", "start,sizing,count,duration,wrap\n08:00,calls,16384,3:00,0:00\n");
    EXPECT_EQ(run("--interval 15 --csv day.csv"), 1);
    EXPECT_NE(err.find("day.csv:2: the 16384 calls in 15 minutes are 65536 calls an hour"), std::string::npos) << err;
}

TEST_F(Ccsplan, DayPlanOfAWholeDayWithQuietNights) {
    // Quarter hours from midnight: nights without calls need nobody, and the
    // totals hold the whole day.
    std::string day = "group,start,sizing,count,duration,wrap\n";
    for (int q = 0; q < 96; ++q) {
        char line[64];
        const int calls = q >= 32 && q < 80 ? 40 + q : 0;  // 08:00 to 20:00
        std::snprintf(line, sizeof line, "Sales,%02d:%02d,calls,%d,3:00,0:30\n", q / 4, q % 4 * 15, calls);
        day += line;
    }
    write("day.csv", day);
    ASSERT_EQ(run("--interval 15 --service-level 80/20 --csv day.csv"), 0) << err;
    EXPECT_EQ(err, "");
    auto rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 97u);
    const std::vector<std::string> night = {
        "count",       "agents",          "trunks", "calls", "erlang_c_agents", "scheduled_agents", "trunks_with_queue",
        "agent_hours", "waiting_percent", "error"};
    EXPECT_EQ(Columns(rows[0], night), "0,0,0,0,0,0,0,0.00,,");
    EXPECT_EQ(Columns(rows[95], night), "0,0,0,0,0,0,0,0.00,,");
    EXPECT_EQ(rows[0]["start"], "00:00");
    EXPECT_EQ(rows[0]["finding"], "No calls in this interval: it needs no agents and no trunks.");
    int calls = 0, peak = 0;
    double hours = 0;
    std::string peakAt;
    for (std::size_t i = 0; i < 96; ++i) {
        calls += std::stoi(rows[i]["calls"]);
        hours += std::stod(rows[i]["agent_hours"]);
        if (std::stoi(rows[i]["scheduled_agents"]) > peak)
            peak = std::stoi(rows[i]["scheduled_agents"]), peakAt = rows[i]["start"];
    }
    EXPECT_EQ(calls, 48 * 40 + (32 + 79) * 48 / 2);
    EXPECT_GT(peakAt, "19:00");
    EXPECT_EQ(
        Columns(rows[96], {"start", "calls", "agent_hours", "peak_agents", "peak_agents_start", "error"}),
        "total," + std::to_string(calls) + "," + Printed(hours) + "," + std::to_string(peak) + "," + peakAt + ",");
    // As JSON the nights' figures are numbers.
    ASSERT_EQ(run("--json --interval 15 --service-level 80/20 --csv day.csv"), 0) << err;
    Json all = JsonReader(out).document();
    ASSERT_EQ(all.items.size(), 97u);
    const Json& night0 = all.items[0];
    EXPECT_EQ(night0["scheduled_agents"].number, 0);
    EXPECT_EQ(night0["trunks_with_queue"].number, 0);

    // Outside a day plan a count is still 1 to 65535, and in a day plan only
    // calls may be 0.
    EXPECT_EQ(run("--service-level 80/20 calls 0 3:00 0:30 0"), 2);
    EXPECT_NE(err.find("the number of calls '0' is not a whole number from 1 to 65535"), std::string::npos) << err;
    write("groups.csv", "sizing,count,duration,wrap\ncalls,0,3:00,0:30\n");
    EXPECT_EQ(run("--csv groups.csv"), 1);
    EXPECT_NE(err.find("groups.csv:2: the number of calls '0' is not a whole number from 1 to 65535"),
              std::string::npos)
        << err;
    write("day.csv", "start,sizing,count,duration,wrap\n08:00,agents,0,3:00,0:30\n09:00,calls,65536,3:00,0:30\n");
    EXPECT_EQ(run("--csv day.csv"), 1);
    EXPECT_EQ(err,
              "ccsplan: day.csv:2: the number of agents '0' is not a whole number from 1 to 65535\n"
              "ccsplan: day.csv:3: the number of calls '65536' is not a whole number from 0 to 65535\n");
}

TEST_F(Ccsplan, TotalsSayHowManyIntervalsAreMissingFromThem) {
    write("day.csv",
          "group,start,sizing,count,duration,wrap\n"
          "Sales,08:00,calls,50,3:00,0:30\n"
          "Sales,09:00,calls,50,3:75,0:30\n"
          "Help,08:00,calls,50,3:00,0:30\n"
          "Sales,10:00,calls,abc,3:00,0:30\n"
          "Sales,11:00,calls,5000,3:00,0:30\n"
          "Sales,12:00,calls,50,3:00,0:30\n");
    EXPECT_EQ(run("--csv day.csv"), 1);
    auto rows = CsvRecords(out);
    ASSERT_EQ(rows.size(), 8u) << out;
    EXPECT_EQ(Columns(rows[6], {"group", "start", "calls", "error"}),
              "Sales,total,5100,2 of 5 intervals are missing from these sums (they could not be sized); "
              "1 of 5 intervals was not fully sized (see its line)");
    EXPECT_EQ(Columns(rows[7], {"group", "start", "calls", "error"}), "Help,total,50,");
}

TEST_F(Ccsplan, MalformedDayPlansAreRefusedBeforeAnyLine) {
    struct {
        const char* rows;  // after the header group,start,sizing,count,duration,wrap
        const char* message;
        // clang-format off
    } cases[] = {
        {"S,08:07,calls,10,3:00,0:30\n",
         "day.csv:2: the start '08:07' is off the 15-minute grid (intervals start at 00, 15, 30 or 45 minutes "
         "past the hour)\n"},
        {"S,08:00,calls,10,3:00,0:30\nT,08:00,calls,10,3:00,0:30\nS,8:00,calls,10,3:00,0:30\n",
         "day.csv:4: the start 08:00 of the group 'S' comes twice (first at line 2)\n"},
        {"S,08:00,calls,10,3:00,0:30\nS,24:00,calls,10,3:00,0:30\n",
         "day.csv:3: the start '24:00' is not a time of day hh:mm (for instance 08:30)\n"},
        {"S,,calls,10,3:00,0:30\n", "day.csv:2: the start '' is not a time of day hh:mm (for instance 08:30)\n"},
        // Every fault is said, each at its line.
        {"S,08:10,calls,10,3:00,0:30\nS,\"08:15\",calls,10,3:00,0:30\nS,08:15,calls,10,3:00,0:30\n",
         "day.csv:2: the start '08:10' is off the 15-minute grid (intervals start at 00, 15, 30 or 45 minutes "
         "past the hour)\n"
         "ccsplan: day.csv:4: the start 08:15 of the group 'S' comes twice (first at line 3)\n"},
    };
    // clang-format on
    for (const auto& c : cases) {
        write("day.csv", std::string("group,start,sizing,count,duration,wrap\n") + c.rows);
        for (const char* format : {"", "--json "}) {
            EXPECT_EQ(run(std::string(format) + "--interval 15 --service-level 80/20 --plot day.svg --csv day.csv"), 2)
                << c.rows;
            EXPECT_EQ(err, std::string("ccsplan: ") + c.message);
            EXPECT_EQ(out, "") << c.rows;
            EXPECT_FALSE(fs::exists(dir / "day.svg"));
        }
    }
    // Hours: on the hour only; without a group column every line is one group.
    write("day.csv", "start,sizing,count,duration,wrap\n08:00,calls,10,3:00,0:30\n08:30,calls,10,3:00,0:30\n");
    EXPECT_EQ(run("--csv day.csv"), 2);
    EXPECT_EQ(err,
              "ccsplan: day.csv:3: the start '08:30' is off the 60-minute grid (intervals start at 00 minutes "
              "past the hour)\n");
    write("day.csv", "start,sizing,count,duration,wrap\n08:00,calls,10,3:00,0:30\n08:00,calls,10,3:00,0:30\n");
    EXPECT_EQ(run("--csv day.csv"), 2);
    EXPECT_EQ(err, "ccsplan: day.csv:3: the start 08:00 comes twice (first at line 2)\n");
}

// ---- Pictures ---------------------------------------------------------------

// Whether a text is well-formed XML, as far as SVG text uses it: one root
// element, every start tag closed in order, attributes quoted, only the five
// predefined entities and character references, no control characters.
// The element names met go to names; why says what is wrong.
bool WellFormedXml(const std::string& s, std::vector<std::string>& names, std::string& why) {
    std::vector<std::string> open;
    std::size_t i = 0, roots = 0;
    auto nameAt = [&](std::size_t& at) {
        std::size_t start = at;
        while (at < s.size() && (std::isalnum(static_cast<unsigned char>(s[at])) || s[at] == '-' || s[at] == ':' ||
                                 s[at] == '_' || s[at] == '.'))
            ++at;
        return s.substr(start, at - start);
    };
    auto entityOk = [&](std::size_t at) {
        std::size_t end = s.find(';', at);
        if (end == std::string::npos) return false;
        std::string e = s.substr(at + 1, end - at - 1);
        return e == "amp" || e == "lt" || e == "gt" || e == "quot" || e == "apos" || (e.size() > 1 && e[0] == '#');
    };
    if (s.rfind("<?xml", 0) == 0) i = s.find("?>") + 2;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 && c != '\n' && c != '\r' && c != '\t') return why = "a control character", false;
        if (c == '&') {
            if (!entityOk(i)) return why = "a bare &", false;
            ++i;
            continue;
        }
        if (c != '<') {
            if (open.empty() && !std::isspace(c)) return why = "text outside the root", false;
            ++i;
            continue;
        }
        ++i;
        if (i < s.size() && s[i] == '/') {
            ++i;
            std::string n = nameAt(i);
            if (open.empty() || open.back() != n) return why = "</" + n + "> closes nothing open", false;
            open.pop_back();
            if (i >= s.size() || s[i] != '>') return why = "an end tag not closed", false;
            ++i;
            continue;
        }
        std::string n = nameAt(i);
        if (n.empty()) return why = "a tag without a name", false;
        names.push_back(n);
        if (open.empty() && ++roots > 1) return why = "two roots", false;
        for (;;) {
            while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
            if (i >= s.size()) return why = "a tag not closed", false;
            if (s[i] == '>') {
                open.push_back(n);
                ++i;
                break;
            }
            if (s.compare(i, 2, "/>") == 0) {
                i += 2;
                break;
            }
            std::string attr = nameAt(i);
            if (attr.empty() || i + 1 >= s.size() || s[i] != '=' || s[i + 1] != '"')
                return why = "an attribute without a quoted value in <" + n + ">", false;
            std::size_t end = s.find('"', i + 2);
            if (end == std::string::npos) return why = "an attribute not closed", false;
            for (std::size_t k = i + 2; k < end; ++k)
                if (s[k] == '<' || (s[k] == '&' && !entityOk(k))) return why = "< or & in an attribute", false;
            i = end + 1;
        }
    }
    if (!open.empty()) return why = "<" + open.back() + "> not closed", false;
    if (roots != 1) return why = "no root", false;
    return true;
}

TEST_F(Ccsplan, PlotsAreWellFormedSvgThatRendersOnce) {
    write("day.csv",
          "group,start,sizing,count,duration,wrap\n"
          "<Sales & Co>,08:00,calls,50,3:00,0:30\n"
          "<Sales & Co>,08:30,calls,150,3:00,0:30\n"
          "<Sales & Co>,09:00,calls,300,3:00,0:30\n");
    struct {
        std::string args;
        std::vector<std::string> texts;  // what the picture must say
        // clang-format off
    } cases[] = {
        {"--service-level 80/20 --plot one.svg calls 200 3:00 0:00 0",
         {"Agents on the phones", "Share of calls offered (%)", "Service level", "Target: 80 % within 20 s",
          "14 agents: 88.8 %"}},
        {"--service-level 80/20 --patience 120 --with-agents 6-16 --plot one.svg calls 200 3:00 0:00 0",
         {"Abandoned", "12 agents: 82.6 %", ">6<", ">16<"}},
        {"--interval 30 --service-level 80/20 --plot one.svg --csv day.csv",
         {"Interval start", "Agents to schedule", "Trunks with queue time", ">08:30<", "Day plan: day.csv"}},
    };
    // clang-format on
    for (const auto& c : cases) {
        fs::remove(dir / "one.svg");
        ASSERT_EQ(run(c.args), 0) << c.args << err;
        const std::string svg = read(dir / "one.svg");
        std::vector<std::string> names;
        std::string why;
        EXPECT_TRUE(WellFormedXml(svg, names, why)) << c.args << ": " << why;
        ASSERT_FALSE(names.empty());
        EXPECT_EQ(names.front(), "svg");
        for (const char* shape : {"polyline", "line", "text", "rect", "title"})
            EXPECT_NE(std::find(names.begin(), names.end(), shape), names.end()) << shape;
        for (const std::string& t : c.texts) EXPECT_NE(svg.find(t), std::string::npos) << c.args << ": " << t;
    }
    // Groups without a start column are no day plan: the picture says so.
    write("groups.csv", "group,sizing,count,duration,wrap\nSales,calls,400,3:00,0:30\nHelp desk,calls,300,4:30,1:00\n");
    ASSERT_EQ(run("--service-level 80/20 --plot groups.svg --csv groups.csv"), 0) << err;
    {
        const std::string svg = read(dir / "groups.svg");
        for (const char* t : {">Groups: groups.csv<", ">Group<", ">Sales<", ">Help desk<"})
            EXPECT_NE(svg.find(t), std::string::npos) << t << ": " << svg;
        EXPECT_EQ(svg.find("Day plan"), std::string::npos) << svg;
        EXPECT_EQ(svg.find("Interval start"), std::string::npos) << svg;
    }

    // A day plan of two groups: one axis of intervals, a pair of lines for
    // each group, never one group's day drawn on after the other's.
    write("two.csv",
          "group,start,sizing,count,duration,wrap\n"
          "Sales,08:00,calls,50,3:00,0:30\n"
          "Sales,08:30,calls,150,3:00,0:30\n"
          "Help,08:00,calls,20,3:00,0:30\n"
          "Help,08:30,calls,60,3:00,0:30\n");
    ASSERT_EQ(run("--interval 30 --service-level 80/20 --plot two.svg --csv two.csv"), 0) << err;
    {
        const std::string svg = read(dir / "two.svg");
        auto count = [&](const std::string& what) {
            std::size_t n = 0;
            for (std::size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
            return n;
        };
        EXPECT_EQ(count(">08:00<"), 1u) << svg;
        EXPECT_EQ(count(">08:30<"), 1u) << svg;
        EXPECT_EQ(count("<polyline"), 4u) << svg;
        EXPECT_EQ(count(">Sales<"), 1u) << svg;
        EXPECT_EQ(count(">Help<"), 1u) << svg;
    }

    // Groups of different hours, their rows in no order: the axis runs in
    // time order and every line from left to right.
    write("hours.csv",
          "group,start,sizing,count,duration,wrap\n"
          "Sales,10:00,calls,90,3:00,0:30\n"
          "Sales,08:00,calls,50,3:00,0:30\n"
          "Sales,09:00,calls,70,3:00,0:30\n"
          "Help,07:00,calls,20,3:00,0:30\n"
          "Help,06:00,calls,10,3:00,0:30\n");
    ASSERT_EQ(run("--service-level 80/20 --plot hours.svg --csv hours.csv"), 0) << err;
    {
        const std::string svg = read(dir / "hours.svg");
        std::vector<std::pair<double, std::string>> axis;  // the labels under the plot: x and text
        const std::string under = "y=\"430.0\" text-anchor=\"middle\">";
        for (std::size_t at = svg.find(under); at != std::string::npos; at = svg.find(under, at + 1)) {
            const std::size_t x = svg.rfind("x=\"", at) + 3;
            axis.emplace_back(std::stod(svg.substr(x)), svg.substr(at + under.size(), 5));
        }
        ASSERT_EQ(axis.size(), 5u) << svg;
        const char* const order[] = {"06:00", "07:00", "08:00", "09:00", "10:00"};
        for (std::size_t i = 0; i < axis.size(); ++i) {
            EXPECT_EQ(axis[i].second, order[i]);
            if (i > 0) {
                EXPECT_GT(axis[i].first, axis[i - 1].first);
            }
        }
        std::size_t lines = 0;
        for (std::size_t at = svg.find("points=\""); at != std::string::npos; at = svg.find("points=\"", at + 1)) {
            std::istringstream pts(svg.substr(at + 8, svg.find('"', at + 8) - at - 8));
            double last = -1, x = 0, y = 0;
            char comma = 0;
            while (pts >> x >> comma >> y) {
                EXPECT_GT(x, last) << "a line runs backwards: " << svg.substr(at, 120);
                last = x;
            }
            ++lines;
        }
        EXPECT_EQ(lines, 4u);
    }

    // A day the file leaves a gap in (closed from 10:00 to 12:00): the axis
    // is one of time, the hours of the gap as wide as any other, and the
    // lines break over it rather than run straight across.
    write("gap.csv",
          "group,start,sizing,count,duration,wrap\n"
          "Sales,12:00,calls,60,3:00,0:30\n"
          "Sales,08:00,calls,50,3:00,0:30\n"
          "Sales,13:00,calls,80,3:00,0:30\n"
          "Sales,09:00,calls,70,3:00,0:30\n");
    ASSERT_EQ(run("--service-level 80/20 --plot gap.svg --csv gap.csv"), 0) << err;
    {
        const std::string svg = read(dir / "gap.svg");
        std::vector<std::pair<double, std::string>> axis;
        const std::string under = "y=\"430.0\" text-anchor=\"middle\">";
        for (std::size_t at = svg.find(under); at != std::string::npos; at = svg.find(under, at + 1)) {
            const std::size_t x = svg.rfind("x=\"", at) + 3;
            axis.emplace_back(std::stod(svg.substr(x)), svg.substr(at + under.size(), 5));
        }
        const char* const hours[] = {"08:00", "09:00", "10:00", "11:00", "12:00", "13:00"};
        ASSERT_EQ(axis.size(), std::size(hours)) << svg;
        const double hour = axis[1].first - axis[0].first;
        for (std::size_t i = 0; i < axis.size(); ++i) {
            EXPECT_EQ(axis[i].second, hours[i]);
            EXPECT_NEAR(axis[i].first - axis[0].first, i * hour, 0.2) << hours[i];
        }
        std::vector<std::vector<double>> lines;  // the x of each line's points
        for (std::size_t at = svg.find("points=\""); at != std::string::npos; at = svg.find("points=\"", at + 1)) {
            std::istringstream pts(svg.substr(at + 8, svg.find('"', at + 8) - at - 8));
            double x = 0, y = 0;
            char comma = 0;
            lines.emplace_back();
            while (pts >> x >> comma >> y) lines.back().push_back(x);
        }
        // Trunks and agents before the gap, and again after it.
        ASSERT_EQ(lines.size(), 4u) << svg;
        for (std::size_t l = 0; l < lines.size(); ++l) {
            ASSERT_EQ(lines[l].size(), 2u) << svg;
            const std::size_t at = l < 2 ? 0 : 4;  // 08:00 or 12:00
            EXPECT_NEAR(lines[l][0], axis[at].first, 0.2);
            EXPECT_NEAR(lines[l][1], axis[at + 1].first, 0.2);
        }
    }

    // Rendered once, as a viewer would: rsvg-convert draws it to a PNG.
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert (Debian: librsvg2-bin) is not installed: the SVG was parsed but not rendered";
    ASSERT_EQ(std::system(("cd '" + dir.string() + "' && rsvg-convert -o one.png one.svg 2>err").c_str()), 0)
        << read(dir / "err");
    const std::string png = read(dir / "one.png");
    ASSERT_GT(png.size(), 1000u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");

    // A picture that cannot be saved is a failure.
    EXPECT_EQ(run("--service-level 80/20 --plot no/such/dir/x.svg calls 200 3:00 0:00 0"), 1);
    EXPECT_NE(err.find("x.svg"), std::string::npos) << err;
}

TEST_F(Ccsplan, CsvFilesThatCannotBeSizedSayWhy) {
    struct {
        const char* text;
        const char* message;
        // clang-format off
    } cases[] = {
        {"sizing,count,duration\nagents,1,3:00\n", "f.csv:1: the header names no 'wrap' column\n"},
        {"sizing,count,duration,wrap,colour\n", "f.csv:1: the header names an unknown column 'colour'"},
        {"sizing,count,duration,wrap\nagents,1,3:00\n", "f.csv:2: 3 fields where the header names 4\n"},
        // A short record after one whose group cell was long: its group
        // cell is not there to read.
        {"sizing,count,duration,wrap,group\nagents,1,3:00,0:30,a group whose name is long\nagents,1,3:00\n",
         "f.csv:3: 3 fields where the header names 5\n"},
        {"sizing,count,duration,wrap\n\"agents,1,3:00,0:00\n", "f.csv:2: a quoted field is not closed\n"},
        {"", "f.csv:0: no header line"},
        {"sizing,count,duration,wrap,max_occupancy\ncalls,1,3:00,0:00,0.0001\n",
         "f.csv:2: the maximum occupancy '0.0001' is not a percent from 1 to 100\n"},
    };
    // clang-format on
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
          // One group's picture is its service level.
          "--plot x.svg calls 200 3:00 0:00 0",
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
