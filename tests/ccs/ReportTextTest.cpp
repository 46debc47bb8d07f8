// The report texts byte for byte, their layout in the 72-column Results
// window, and the printed form with its separator.
#include <gtest/gtest.h>

#include <string>

#include "ccs/ReportText.h"

namespace vosk {
namespace {

SizingInputs Inputs(int dm, int ds, int wm, int ws, int lost) {
    SizingInputs in;
    in.durationMinutes = static_cast<std::uint16_t>(dm);
    in.durationSeconds = static_cast<std::uint16_t>(ds);
    in.wrapMinutes = static_cast<std::uint16_t>(wm);
    in.wrapSeconds = static_cast<std::uint16_t>(ws);
    in.percentLost = static_cast<std::uint16_t>(lost);
    return in;
}

SizingResult Result(double agents, double trunks, double calls, SizingOutcome outcome = SizingOutcome::Sized,
                    int tableEnd = CcsEntries) {
    SizingResult r;
    r.agents = agents;
    r.trunks = trunks;
    r.calls = calls;
    r.outcome = outcome;
    r.tableEnd = tableEnd;
    return r;
}

TEST(ReportTexts, GivenAgentsByteForByte) {
    ReportTexts t = MakeReportTexts(SizingKind::GivenAgents, Result(10, 7, 154), Inputs(3, 0, 0, 30, 10));
    EXPECT_EQ(t[0], " Given the following information : \r\n\r\n");
    EXPECT_EQ(t[1], " Agents   =  10                   Wrap Time Per Call =  0 Min.  30 Sec. \r\n");
    EXPECT_EQ(t[1].size(), 72u + 2u);  // the row is filled exactly
    EXPECT_EQ(t[2], " Avg. Dur =  3 Min.   0 Sec.     % Lost Per Agent   = 10\r\n\r\n\r\n");
    EXPECT_EQ(t[3], " The following holds true : \r\n\r\n");
    EXPECT_EQ(t[4], " You will need  7 trunks to answer  154 calls with a blockage factor of  1 out of 100 calls.");
}

TEST(ReportTexts, GivenTrunksAndGivenCallsFindings) {
    ReportTexts trunks = MakeReportTexts(SizingKind::GivenTrunks, Result(10, 75, 159.5), Inputs(12, 5, 1, 0, 0));
    EXPECT_EQ(trunks[1], " Trunks   = 75                   Wrap Time Per Call =  1 Min.   0 Sec. \r\n");
    EXPECT_EQ(trunks[2], " Avg. Dur =  12 Min.   5 Sec.     % Lost Per Agent   =  0\r\n\r\n\r\n");
    EXPECT_EQ(trunks[4],
              " You will need 10 agents to answer  160 calls with a blockage factor of  1 out of 100 calls.");

    ReportTexts calls = MakeReportTexts(SizingKind::GivenCalls, Result(6, 5, 100), Inputs(3, 0, 0, 30, 0));
    EXPECT_EQ(calls[1], " Calls    = 100                   Wrap Time Per Call =  0 Min.  30 Sec. \r\n");
    EXPECT_EQ(calls[4], "It will take 6  agents to answer 100  calls on  5 trunks with a blockage factor of 1 of 100.");
    EXPECT_EQ(calls[4].size(), 92u);
}

TEST(ReportTexts, NumbersWiderThanTheirFieldAreWrittenWhole) {
    // A three-digit agent figure grows text 5 by one character.
    ReportTexts t = MakeReportTexts(SizingKind::GivenTrunks, Result(150, 80, 12345), Inputs(1, 0, 0, 0, 0));
    EXPECT_EQ(t[4], " You will need 150 agents to answer 12345 calls with a blockage factor of  1 out of 100 calls.");
    ReportTexts c = MakeReportTexts(SizingKind::GivenCalls, Result(10332, 80, 9999), Inputs(1, 0, 60, 60, 0));
    EXPECT_EQ(c[4], "It will take 10332 agents to answer 9999 calls on 80 trunks with a blockage factor of 1 of 100.");
    EXPECT_EQ(c[1], " Calls    = 9999                   Wrap Time Per Call = 60 Min.  60 Sec. \r\n");
}

TEST(ReportTexts, UnroundedCallsRoundHalfAwayFromZero) {
    struct {
        double calls;
        const char* shown;
    } cases[] = {{159.5, " 160"}, {159.49, " 159"}, {0.4, "   0"}};
    for (const auto& c : cases) {
        ReportTexts t = MakeReportTexts(SizingKind::GivenTrunks, Result(10, 10, c.calls), Inputs(3, 0, 0, 30, 10));
        EXPECT_EQ(t[4], std::string(" You will need 10 agents to answer ") + c.shown +
                            " calls with a blockage factor of  1 out of 100 calls.")
            << c.calls;
    }
    EXPECT_EQ(Whole(-2.5), "-3");
    EXPECT_EQ(Whole(-0.4), "0");
}

TEST(ReportTexts, TrunksBeyondTheTableSayWhereTheTableEnds) {
    constexpr auto A = SizingKind::GivenAgents, T = SizingKind::GivenTrunks, C = SizingKind::GivenCalls;
    constexpr auto Beyond = SizingOutcome::BeyondTable, Sized = SizingOutcome::Sized;
    struct {
        const char* name;
        SizingKind kind;
        SizingResult result;
        std::string finding;  // text 5, its line breaks undone
    } cases[] = {
        {"full table", A, Result(99, 0, 1980, Beyond, 80),
         " You will need more than 80 trunks to answer 1980 calls with a blockage factor of  1 out of 100 calls. "
         "The traffic table ends at entry 80 and holds no group that large."},
        {"short table", A, Result(10, 0, 154, Beyond, 12),
         " You will need more than 12 trunks to answer  154 calls with a blockage factor of  1 out of 100 calls. "
         "The traffic table ends at entry 12 and holds no group that large."},
        {"calls, short table", C, Result(25, 0, 500, Beyond, 12),
         "It will take 25 agents to answer 500  calls on more than 12 trunks with a blockage factor of 1 of 100. "
         "The traffic table ends at entry 12 and holds no group that large."},
        {"empty table", C, Result(25, 0, 500, Beyond, 0),
         "It will take 25 agents to answer 500  calls on more trunks with a blockage factor of 1 of 100. "
         "The traffic table holds no entries."},
        // A count beyond the last entry is sized as that entry, and says so.
        {"trunks beyond a full table", T, Result(104, 95, 1600, Sized, 80),
         " You will need 104 agents to answer 1600 calls with a blockage factor of  1 out of 100 calls. "
         "The traffic table ends at entry 80, so 95 trunks are sized as 80."},
        {"trunks beyond a short table", T, Result(16, 20, 266.7, Sized, 12),
         " You will need 16 agents to answer  267 calls with a blockage factor of  1 out of 100 calls. "
         "The traffic table ends at entry 12, so 20 trunks are sized as 12."},
        {"trunks within a short table", T, Result(9, 12, 266.7, Sized, 12),
         " You will need  9 agents to answer  267 calls with a blockage factor of  1 out of 100 calls."},
    };
    for (const auto& c : cases) {
        ReportTexts t = MakeReportTexts(c.kind, c.result, Inputs(3, 0, 0, 30, 10));
        EXPECT_EQ(FindingLine(t), c.finding) << c.name;
        std::vector<std::string> rows = ReportScreenRows(t);
        EXPECT_LE(rows.size(), 12u) << c.name;
        // The calculator's own finding stays byte for byte as it is; the
        // sentences after it start on a row of their own and break at blanks.
        std::string own = t[4];
        if (c.kind == T) {
            std::size_t end = t[4].find("calls.") + 6;
            EXPECT_EQ(t[4].substr(0, end), c.finding.substr(0, end)) << c.name;
            own = t[4].substr(end);
        }
        // FindingLine() gives the sentence back only when every break stood at
        // a blank; each line is shorter than a row, so the window's writing
        // breaks none of them again.
        for (std::size_t at = 0; (at = own.find("\r\n", at)) != std::string::npos; at += 2)
            EXPECT_TRUE(at == 0 || own[at - 1] != ' ') << c.name << ": a line ends in a blank";
        std::size_t from = 0;
        for (std::size_t at; (at = own.find("\r\n", from)) != std::string::npos; from = at + 2)
            EXPECT_LT(at - from, 72u) << c.name;
        EXPECT_LT(own.size() - from, 72u) << c.name;
    }
}

TEST(ReportTexts, OtherGradesAreWrittenAsCallsInAHundred) {
    SizingResult r = Result(10, 7, 154);
    r.grade = 0.005;
    EXPECT_EQ(MakeReportTexts(SizingKind::GivenAgents, r, Inputs(3, 0, 0, 30, 10))[4],
              " You will need  7 trunks to answer  154 calls with a blockage factor of 0.5 out of 100 calls.");
    r.grade = 0.02;
    r.tableEnd = NoTableEnd;  // sized by formula: no table, no note
    r.trunks = 500;
    EXPECT_EQ(MakeReportTexts(SizingKind::GivenTrunks, r, Inputs(3, 0, 0, 30, 10))[4],
              " You will need 10 agents to answer  154 calls with a blockage factor of  2 out of 100 calls.");
    EXPECT_EQ(MakeReportTexts(SizingKind::GivenCalls, r, Inputs(3, 0, 0, 30, 10))[4],
              "It will take 10 agents to answer 154  calls on 500 trunks with a blockage factor of 2 of 100.");
}

TEST(ReportTexts, CasesWithoutAFigureSaySoPlainly) {
    ReportTexts z =
        MakeReportTexts(SizingKind::GivenAgents, Result(5, 0, 0, SizingOutcome::ZeroDivisor), Inputs(0, 0, 0, 0, 0));
    EXPECT_EQ(z[1].substr(0, 15), " Agents   =  5 ");
    EXPECT_NE(z[4].find("0:00"), std::string::npos);
    ReportTexts o =
        MakeReportTexts(SizingKind::GivenTrunks, Result(0, 10, 0, SizingOutcome::OutOfRange), Inputs(3, 0, 0, 0, 0));
    EXPECT_NE(o[4].find("too large"), std::string::npos);
    // Each still fits the Results window.
    for (const ReportTexts* t : {&z, &o}) EXPECT_LE(ReportScreenRows(*t).size(), 12u);
}

TEST(ReportLayout, FullRowLeavesOneEmptyRowAndTheFindingWraps) {
    ReportTexts t = MakeReportTexts(SizingKind::GivenAgents, Result(10, 7, 154), Inputs(3, 0, 0, 30, 10));
    std::vector<std::string> rows = ReportScreenRows(t);
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[0], " Given the following information : ");
    EXPECT_EQ(rows[1], "");
    EXPECT_EQ(rows[2], t[1].substr(0, 72));
    EXPECT_EQ(rows[3], "");  // the 72 characters moved the writing on; CR LF adds this one
    EXPECT_EQ(rows[4], " Avg. Dur =  3 Min.   0 Sec.     % Lost Per Agent   = 10");
    EXPECT_EQ(rows[5], "");
    EXPECT_EQ(rows[6], "");
    EXPECT_EQ(rows[7], " The following holds true : ");
    EXPECT_EQ(rows[8], "");
    EXPECT_EQ(rows[9], t[4].substr(0, 72));
    EXPECT_EQ(rows[10], t[4].substr(72));

    // One-digit agents: text 2 is shorter than a row, ten rows in all.
    ReportTexts one = MakeReportTexts(SizingKind::GivenAgents, Result(1, 2, 2), Inputs(40, 0, 0, 0, 0));
    EXPECT_EQ(one[1].size(), 71u + 2u);
    EXPECT_EQ(ReportScreenRows(one).size(), 10u);
}

TEST(PrintedReport, EachTextEndsWithCrLfThenTheSeparator) {
    ReportTexts t = MakeReportTexts(SizingKind::GivenAgents, Result(10, 7, 154), Inputs(3, 0, 0, 30, 10));
    std::string out = PrintedReport(t);
    EXPECT_EQ(out, t[0] + "\r\n" + t[1] + "\r\n" + t[2] + "\r\n" + t[3] + "\r\n" + t[4] + "\r\n" +
                       "\r\n                              -+-+-+-+-+-+-+-+\r\n\r\n\r\n");
    // Line by line: text 1 on line 1, text 2 on 4, text 3 on 6, text 4 on 10,
    // text 5 on 13, the dashes on 15, and the next print starts on line 18.
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t e; (e = out.find("\r\n", at)) != std::string::npos; at = e + 2)
        lines.push_back(out.substr(at, e - at));
    EXPECT_EQ(at, out.size());
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], " Given the following information : ");
    EXPECT_EQ(lines[3], t[1].substr(0, 72));
    EXPECT_EQ(lines[5], t[2].substr(0, t[2].size() - 6));
    EXPECT_EQ(lines[9], " The following holds true : ");
    EXPECT_EQ(lines[12], t[4]);
    EXPECT_EQ(lines[14], std::string(30, ' ') + "-+-+-+-+-+-+-+-+");
    for (int empty : {1, 2, 4, 6, 7, 8, 10, 11, 13, 15, 16}) EXPECT_EQ(lines[empty], "") << "line " << empty + 1;
}

}  // namespace
}  // namespace vosk
