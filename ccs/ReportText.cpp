#include "ccs/ReportText.h"

#include <cmath>
#include <cstdio>

namespace vosk {

namespace {
const std::string kCrLf = "\r\n";
}

std::string Whole(double x) {
    if (!std::isfinite(x)) return "?";
    double r = std::round(x);
    if (r == 0) r = 0;  // no "-0"
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

std::string RightIn(std::string_view s, int width) {
    std::string r(s);
    if (static_cast<int>(r.size()) < width) r.insert(0, static_cast<std::size_t>(width) - r.size(), ' ');
    return r;
}

std::string LeftIn(std::string_view s, int width) {
    std::string r(s);
    if (static_cast<int>(r.size()) < width) r.append(static_cast<std::size_t>(width) - r.size(), ' ');
    return r;
}

namespace {

// The blocked share as a number of calls out of a whole: "1" out of "100"
// for 0.01, "0.5" out of "100" for 0.005; a grade of 1 in 1000 or below
// out of the power of ten that makes it a number of calls, 1e-3 as "1" out
// of "1000" and 1e-5 as "1" out of "100000", so the sentence never needs an
// exponent nor a tenth of a call.
struct BlockedShare {
    std::string calls, outOf;
};
BlockedShare CallsOutOf(double grade) {
    double whole = 100;
    while (grade * 1000 < 1 + 1e-9 && grade * whole < 1 - 1e-9 && whole < 1e15) whole *= 10;
    char calls[32], outOf[32];
    std::snprintf(calls, sizeof calls, "%.6g", grade * whole);
    std::snprintf(outOf, sizeof outOf, "%.0f", whole);
    return {calls, outOf};
}

// A sentence of our own cut into lines of at most width characters at its
// blanks (a word longer than a line stands alone), ended by CR LF but the
// last; every line after the first keeps the first line's leading blanks. A
// line is kept shorter than a whole window row, which would move the writing
// on by itself and leave an empty row before the CR LF.
std::string WrapWords(const std::string& text, std::size_t width = ReportColumns - 1) {
    const std::string indent = text.substr(0, text.find_first_not_of(' '));
    std::string out, rest = text;
    while (rest.size() > width) {
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut < indent.size() || rest.find_first_not_of(' ', indent.size()) >= cut)
            cut = rest.find(' ', rest.find_first_not_of(' ', indent.size()));
        if (cut == std::string::npos) break;
        std::string line = rest.substr(0, cut);
        line.erase(line.find_last_not_of(' ') + 1);
        std::size_t next = rest.find_first_not_of(' ', cut);
        if (next == std::string::npos) {
            rest = line;
            break;
        }
        out += line + kCrLf;
        rest = indent + rest.substr(next);
    }
    return out + rest;
}

// What the trunks beyond the table come to, after the finding.
std::string TableEndsNote(int tableEnd) {
    if (tableEnd == NoTableEnd) return " No group that large can be sized.";
    if (tableEnd == 0) return " The traffic table holds no entries.";
    return " The traffic table ends at entry " + std::to_string(tableEnd) + " and holds no group that large.";
}

}  // namespace

ReportTexts MakeReportTexts(SizingKind kind, const SizingResult& result, const SizingInputs& in) {
    ReportTexts t;
    t[0] = " Given the following information : " + kCrLf + kCrLf;

    std::string given;
    switch (kind) {
        case SizingKind::GivenAgents: given = " Agents   =  " + Whole(result.agents); break;
        case SizingKind::GivenTrunks: given = " Trunks   = " + Whole(result.trunks); break;
        case SizingKind::GivenCalls: given = " Calls    = " + Whole(result.calls); break;
    }
    t[1] = given + "                   Wrap Time Per Call = " + RightIn(Whole(in.wrapMinutes), 2) + " Min.  " +
           RightIn(Whole(in.wrapSeconds), 2) + " Sec. " + kCrLf;

    t[2] = " Avg. Dur =  " + Whole(in.durationMinutes) + " Min.  " + RightIn(Whole(in.durationSeconds), 2) + " Sec." +
           "     % Lost Per Agent   = " + RightIn(Whole(in.percentLost), 2) + kCrLf + kCrLf + kCrLf;

    t[3] = " The following holds true : " + kCrLf + kCrLf;

    // The calculator's grade reads "1 out of 100"; a planner's other grade
    // is written the same way.
    const BlockedShare share = CallsOutOf(result.grade);
    const std::string perCalls =
        " calls with a blockage factor of " + RightIn(share.calls, 2) + " out of " + share.outOf + " calls.";
    const std::string perTrunks = " trunks with a blockage factor of " + share.calls + " of " + share.outOf + ".";
    switch (result.outcome) {
        case SizingOutcome::Sized:
            switch (kind) {
                case SizingKind::GivenAgents:
                    t[4] = " You will need " + RightIn(Whole(result.trunks), 2) + " trunks to answer " +
                           RightIn(Whole(result.calls), 4) + perCalls;
                    break;
                case SizingKind::GivenTrunks:
                    t[4] = " You will need " + RightIn(Whole(result.agents), 2) + " agents to answer " +
                           RightIn(Whole(result.calls), 4) + perCalls;
                    // More trunks than the table holds are sized as its last
                    // entry: say so, under the finding.
                    if (result.tableEnd != NoTableEnd && result.trunks > result.tableEnd)
                        t[4] += kCrLf +
                                WrapWords(result.tableEnd == 0
                                              ? std::string(" The traffic table holds no entries, so "
                                                            "the trunks are sized as carrying nothing.")
                                              : " The traffic table ends at entry " + std::to_string(result.tableEnd) +
                                                    ", so " + Whole(result.trunks) + " trunks are sized as " +
                                                    std::to_string(result.tableEnd) + ".");
                    break;
                case SizingKind::GivenCalls:
                    t[4] = "It will take " + LeftIn(Whole(result.agents), 2) + " agents to answer " +
                           LeftIn(Whole(result.calls), 4) + " calls on " + RightIn(Whole(result.trunks), 2) + perTrunks;
                    break;
            }
            break;
        case SizingOutcome::BeyondTable: {
            // No trunk count to give: say how many the group needs at least,
            // and where the table ends.
            const std::string more =
                result.tableEnd > 0 ? "more than " + std::to_string(result.tableEnd) + " trunks" : "more trunks";
            if (kind == SizingKind::GivenCalls)
                t[4] = WrapWords("It will take " + LeftIn(Whole(result.agents), 2) + " agents to answer " +
                                 LeftIn(Whole(result.calls), 4) + " calls on " + more +
                                 perTrunks.substr(std::string(" trunks").size()) + TableEndsNote(result.tableEnd));
            else
                t[4] = WrapWords(" You will need " + more + " to answer " + RightIn(Whole(result.calls), 4) + perCalls +
                                 TableEndsNote(result.tableEnd));
            break;
        }
        case SizingOutcome::ZeroDivisor:
            t[4] = WrapWords(kind == SizingKind::GivenAgents
                                 ? " The average duration and the wrap time are both 0:00, so no calls can be sized."
                                 : " The average duration is 0:00, so no calls can be sized.");
            break;
        case SizingOutcome::OutOfRange:
            t[4] = WrapWords(" The figures are too large to compute: check the traffic table CCS.DAT.");
            break;
    }
    return t;
}

std::vector<std::string> ReportScreenRows(const ReportTexts& texts, int columns) {
    std::vector<std::string> rows(1);
    for (const std::string& text : texts)
        for (char c : text) {
            if (c == '\r') continue;  // only ever before LF in these texts
            if (c == '\n') {
                rows.emplace_back();
                continue;
            }
            rows.back() += c;
            if (static_cast<int>(rows.back().size()) == columns) rows.emplace_back();
        }
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

std::string ReportPlainText(const ReportTexts& texts) {
    std::string out;
    for (const std::string& text : texts) {
        for (char c : text)
            if (c != '\r') out += c;  // only ever before LF in these texts
        out += '\n';
    }
    return out;
}

std::string FindingLine(const ReportTexts& texts) {
    std::string s = texts[4];
    for (std::size_t at; (at = s.find(kCrLf)) != std::string::npos;) {
        std::size_t next = s.find_first_not_of(' ', at + 2);
        s.replace(at, (next == std::string::npos ? s.size() : next) - at, " ");
    }
    return s;
}

std::string PrintedReport(const ReportTexts& texts) {
    std::string out;
    for (const std::string& text : texts) out += text + kCrLf;
    out += ReportSeparator + kCrLf;
    return out;
}

}  // namespace vosk
