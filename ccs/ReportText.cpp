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

ReportTexts MakeReportTexts(SizingKind kind, const SizingResult& result, const SizingInputs& in) {
    ReportTexts t;
    t[0] = " Given the following information : " + kCrLf + kCrLf;

    std::string given;
    switch (kind) {
        case SizingKind::GivenAgents: given = " Agents   =  " + Whole(result.agents); break;
        case SizingKind::GivenTrunks: given = " Trunks   = " + Whole(result.trunks); break;
        case SizingKind::GivenCalls: given = " Calls    = " + Whole(result.calls); break;
    }
    t[1] = given + "                   Wrap Time Per Call = " + RightIn(Whole(in.wrapMinutes), 2) +
           " Min.  " + RightIn(Whole(in.wrapSeconds), 2) + " Sec. " + kCrLf;

    t[2] = " Avg. Dur =  " + Whole(in.durationMinutes) + " Min.  " + RightIn(Whole(in.durationSeconds), 2) +
           " Sec." + "     % Lost Per Agent   = " + RightIn(Whole(in.percentLost), 2) + kCrLf + kCrLf + kCrLf;

    t[3] = " The following holds true : " + kCrLf + kCrLf;

    switch (result.outcome) {
        case SizingOutcome::Sized:
            switch (kind) {
                case SizingKind::GivenAgents:
                    t[4] = " You will need " + RightIn(Whole(result.trunks), 2) + " trunks to answer " +
                           RightIn(Whole(result.calls), 4) + " calls with a blockage factor of  1 out of 100 calls.";
                    break;
                case SizingKind::GivenTrunks:
                    t[4] = " You will need " + RightIn(Whole(result.agents), 2) + " agents to answer " +
                           RightIn(Whole(result.calls), 4) + " calls with a blockage factor of  1 out of 100 calls.";
                    break;
                case SizingKind::GivenCalls:
                    t[4] = "It will take " + LeftIn(Whole(result.agents), 2) + " agents to answer " +
                           LeftIn(Whole(result.calls), 4) + " calls on " + RightIn(Whole(result.trunks), 2) +
                           " trunks with a blockage factor of 1 of 100.";
                    break;
            }
            break;
        case SizingOutcome::BeyondTable:
            // The trunk count would be wrong: say how far the table goes instead.
            if (kind == SizingKind::GivenCalls)
                t[4] = "It will take " + LeftIn(Whole(result.agents), 2) + " agents to answer " +
                       LeftIn(Whole(result.calls), 4) +
                       " calls on more than 80 trunks (beyond the CCS.DAT table) with a blockage factor of 1 of 100.";
            else
                t[4] = " You will need more than 80 trunks (beyond the CCS.DAT table) to answer " +
                       RightIn(Whole(result.calls), 4) + " calls with a blockage factor of  1 out of 100 calls.";
            break;
        case SizingOutcome::ZeroDivisor:
            t[4] = kind == SizingKind::GivenAgents
                       ? " The average duration and the wrap time are both 0:00, so no calls can be sized."
                       : " The average duration is 0:00, so no calls can be sized.";
            break;
        case SizingOutcome::OutOfRange:
            t[4] = " The figures are too large to compute: check the traffic table CCS.DAT.";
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

std::string PrintedReport(const ReportTexts& texts) {
    std::string out;
    for (const std::string& text : texts) out += text + kCrLf;
    out += ReportSeparator + kCrLf;
    return out;
}

}  // namespace vosk
