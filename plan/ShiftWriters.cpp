/*
 * Writes finished group plans as CSV, JSON and an SVG chart, and words the reason when a group has
 * no plan. CSV and JSON share the same text cells: MakePlanLines and CoverageLines build the rows,
 * then CsvText quotes them or JsonObject turns each cell into a number, a string or null. Cells
 * meet their column names by position alone, so the column arrays, the number flags and the row
 * builders must change together. The coverage rows and the chart read the counts per interval, so
 * CountOnDuty must have filled them at the same interval length.
 */
#include "plan/ShiftWriters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "plan/PlanJson.h"
#include "plan/PlanSvg.h"
#include "text/SpreadsheetCells.h"

namespace vosk {

namespace {

// MakePlanLines fills the totals line by index into this order: 4 is people, 9 is status and 10 is
// gap_percent.
constexpr const char* kPlanColumns[] = {"group", "shift",    "start",           "end",    "people",     "paid_hours",
                                        "cost",  "mismatch", "short_intervals", "status", "gap_percent"};
constexpr const char* kCoverageColumns[] = {"group", "start", "need", "on_duty", "on_break", "difference"};
// The columns that hold figures: JSON writes them as numbers.
constexpr bool kPlanNumber[] = {false, false, false, false, true, true, true, true, true, false, true};

using Line = std::vector<std::string>;  // one cell per column

// A cell as a spreadsheet should open it: quoted as RFC 4180 has it, a
// text it would run as a formula behind a quote.
std::string Cell(const std::string& cell) { return CsvField(FormulaGuarded(cell)); }

// The names go out as they stand, so they must need no quoting; the data cells go through Cell.
std::string CsvText(const char* const* names, std::size_t n, const std::vector<Line>& lines) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + std::string(names[i]);
    out += "\n";
    for (const Line& l : lines) {
        for (std::size_t i = 0; i < l.size(); ++i) out += (i ? "," : "") + Cell(l[i]);
        out += "\n";
    }
    return out;
}

// Yields hundredths of an hour, cut toward zero: 450 minutes give 750 and print as 7.5, 50 minutes
// give 83 and print as 0.83.
std::string HoursText(long long minutes) { return HundredthsText(minutes * 100 / 60); }

// The plan's lines, and for each the applying template it is of (or -1
// for a totals line) and its plan.
struct PlanLines {
    // Both vectors grow together, so index k is the same row in each. The pointers in the second
    // reach into the plans given to MakePlanLines, which must outlive this struct and not be moved
    // or resized meanwhile.
    std::vector<Line> lines;
    std::vector<std::pair<const GroupShiftPlan*, int>> of;
};

PlanLines MakePlanLines(const std::vector<ShiftTemplate>& templates, const std::vector<GroupShiftPlan>& plans) {
    PlanLines out;
    for (const GroupShiftPlan& p : plans) {
        // A group without a plan gets no shift rows, only a totals line whose figures stay empty
        // and whose status tells why.
        if (p.hasPlan())
            for (std::size_t i = 0; i < p.shifts.size(); ++i) {
                const ShiftTemplate& s = templates[p.shifts[i]];
                // The last four cells are empty because mismatch, short intervals, status and gap
                // belong to the group as a whole and appear on its totals line.
                out.lines.push_back({p.group, s.name, ClockText(s.start), ClockText(s.end()),
                                     std::to_string(p.people[i]), HoursText(1LL * s.paidMinutes() * p.people[i]),
                                     HundredthsText(s.cost() * p.people[i]), "", "", "", ""});
                out.of.emplace_back(&p, static_cast<int>(i));
            }
        Line total(std::size(kPlanColumns));
        total[0] = p.group;
        total[1] = "total";
        total[9] = ShiftStatusWord(p.status);
        if (p.hasPlan()) {
            total[4] = std::to_string(p.totalPeople());
            total[5] = HoursText(p.paidMinutes(templates));
            total[6] = HundredthsText(p.totalCostCents(templates));
            total[7] = std::to_string(p.mismatch());
            total[8] = std::to_string(p.shortIntervals());
            char gap[32];
            // Only a plan not proven best shows its gap; an optimal one is written as 0.00 without
            // reading gapPercent.
            std::snprintf(gap, sizeof gap, "%.2f", p.status == ShiftStatus::Optimal ? 0.0 : p.gapPercent);
            total[10] = gap;
        }
        out.lines.push_back(std::move(total));
        out.of.emplace_back(&p, -1);
    }
    return out;
}

std::vector<Line> CoverageLines(const std::vector<GroupShiftPlan>& plans, int intervalMinutes) {
    // Groups without a plan get their rows too, one for each interval of need. The last cell is on
    // duty less need, so a shortage is negative: a need of 5 with 3 on duty gives -2.
    std::vector<Line> lines;
    for (const GroupShiftPlan& p : plans)
        for (std::size_t t = 0; t < p.need.size(); ++t)
            lines.push_back({p.group, ClockText(static_cast<int>(t) * intervalMinutes), std::to_string(p.need[t]),
                             std::to_string(p.onDuty[t]), std::to_string(p.onBreak[t]),
                             std::to_string(p.onDuty[t] - p.need[t])});
    return lines;
}

// An empty cell becomes null, except in the first two columns when they are text, where it stays
// an empty string: a group may have no name. Number cells are copied unquoted, so they must
// already be plain decimal text. The text in more goes in raw before the closing brace and must be
// empty or begin with a comma.
std::string JsonObject(const char* const* names, const bool* numbers, const Line& l, const std::string& more = {}) {
    std::string o = "{";
    for (std::size_t i = 0; i < l.size(); ++i) {
        o += (i ? "," : "") + JsonString(names[i]) + ":";
        if (numbers[i]) o += l[i].empty() ? "null" : l[i];
        else o += l[i].empty() && i > 1 ? "null" : JsonString(l[i]);
    }
    return o + more + "}";
}

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

}  // namespace

std::string HundredthsText(long long hundredths) {
    const bool negative = hundredths < 0;
    // The sign is set aside first, as -50 / 100 is 0 and would lose it; -50 comes out as -0.5.
    const long long v = negative ? -hundredths : hundredths;
    std::string s = std::to_string(v / 100);
    if (const long long part = v % 100; part != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%02lld", part);
        std::string f = buf;
        // One zero at most can be dropped, since the part is not 0 here: 1250 gives 12.5, 1205
        // keeps 12.05, and 1200 skips this block and gives 12.
        if (f.back() == '0') f.pop_back();
        s += f;
    }
    return negative ? "-" + s : s;
}

std::string NoPlanText(const GroupShiftPlan& p, int intervalMinutes, double timeLimitSeconds) {
    const std::string who = p.group.empty() ? std::string() : "the group '" + p.group + "': ";
    if (p.status == ShiftStatus::Timeout) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", timeLimitSeconds);
        return who + "no plan found within the time limit of " + buf + " s, and no proof that none exists";
    }
    // Optimal and Feasible have nothing to explain, so the text is empty for them.
    if (p.status != ShiftStatus::Infeasible) return {};
    constexpr std::size_t kNamed = 5;
    // Turns interval indices into clock times and names the first five at most: seven intervals
    // end in "and 2 more". The need is added only where it helps to explain the gap.
    auto list = [&](const std::vector<int>& at, bool withNeed) {
        std::string l;
        for (std::size_t k = 0; k < at.size() && k < kNamed; ++k) {
            l += (k ? ", " : "") + ClockText(at[k] * intervalMinutes);
            if (withNeed) l += " (need " + std::to_string(p.need[at[k]]) + ")";
        }
        if (at.size() > kNamed) l += " and " + std::to_string(at.size() - kNamed) + " more";
        return l;
    };
    // Every shift names another group: a group name spelt two ways, most
    // likely, which no min, max or seats would explain.
    if (p.shifts.empty())
        return who + "no shift is for this group (each names another group in its group column), so none covers " +
               list(p.uncovered, true);
    // Built before the branches because two of them use it; both first check that overSeats has
    // entries, without which the sentence would name no time.
    const std::string beyond = "the shifts' min alone put more on duty than the seats at " + list(p.overSeats, false);
    if (p.uncovered.empty() && !p.overSeats.empty()) return who + "no plan keeps within the seats: " + beyond;
    std::string s = who + "no plan covers every interval within the shifts' min, max and the seats";
    // Intervals that cannot be covered even alone are named in preference to the nearest plan's
    // shortfalls, which are only one way the shortage can fall.
    if (!p.uncoverable.empty()) s += "; none covers " + list(p.uncoverable, true);
    else if (!p.uncovered.empty()) s += "; the nearest plan leaves short " + list(p.uncovered, true);
    if (!p.overSeats.empty()) s += "; " + beyond;
    return s;
}

std::string ShiftPlanCsv(const std::vector<ShiftTemplate>& templates, const std::vector<GroupShiftPlan>& plans) {
    return CsvText(kPlanColumns, std::size(kPlanColumns), MakePlanLines(templates, plans).lines);
}

std::string CoverageCsv(const std::vector<GroupShiftPlan>& plans, int intervalMinutes) {
    return CsvText(kCoverageColumns, std::size(kCoverageColumns), CoverageLines(plans, intervalMinutes));
}

std::string ShiftPlanJson(const std::vector<ShiftTemplate>& templates, const std::vector<GroupShiftPlan>& plans,
                          int intervalMinutes) {
    const PlanLines pl = MakePlanLines(templates, plans);
    std::string out = "{\"shifts\":[";
    for (std::size_t k = 0; k < pl.lines.size(); ++k) {
        std::string breaks;
        // A totals line carries -1 and must skip this block, since i indexes both shifts and
        // breaks. It is a position among the group's applying templates; the template itself is
        // found through shifts.
        if (const auto [p, i] = pl.of[k]; i >= 0) {
            const ShiftTemplate& s = templates[p->shifts[i]];
            // The breaks are stored by position in this list, so intervalMinutes must be the one
            // the plan was made with. A shift with no break starts gets an empty array.
            const std::vector<int> starts = s.breakStarts(intervalMinutes);
            breaks = ",\"breaks\":[";
            bool first = true;
            for (std::size_t b = 0; b < starts.size(); ++b) {
                if (p->breaks[i][b] == 0) continue;
                // The sum may pass midnight and ClockText wraps it: a shift from 22:00 with a
                // break 180 minutes in shows 01:00.
                breaks += std::string(first ? "" : ",") + "{\"start\":" + JsonString(ClockText(s.start + starts[b])) +
                          ",\"people\":" + std::to_string(p->breaks[i][b]) + "}";
                first = false;
            }
            breaks += "]";
        }
        out += (k ? ",\n" : "\n") + JsonObject(kPlanColumns, kPlanNumber, pl.lines[k], breaks);
    }
    out += "\n],\"coverage\":[";
    static constexpr bool kCoverageNumber[] = {false, false, true, true, true, true};
    const std::vector<Line> cov = CoverageLines(plans, intervalMinutes);
    for (std::size_t k = 0; k < cov.size(); ++k)
        out += (k ? ",\n" : "\n") + JsonObject(kCoverageColumns, kCoverageNumber, cov[k]);
    return out + "\n]}\n";
}

std::string ShiftPlanSvg(const std::vector<GroupShiftPlan>& plans, int intervalMinutes, const std::string& title) {
    constexpr double kWidth = 900, kPanel = 280, kLeft = 70, kRight = 870, kTop = 50, kGap = 40;
    // Room for one panel is kept even when there are no plans: 50 + 320 + 20 makes a height of
    // 390.
    const double height = kTop + std::max<std::size_t>(plans.size(), 1) * (kPanel + kGap) + 20;
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
        Num(kWidth) + "\" height=\"" + Num(height) + "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(height) +
        "\" font-family=\"sans-serif\" font-size=\"12\">\n" + "<rect x=\"0\" y=\"0\" width=\"" + Num(kWidth) +
        "\" height=\"" + Num(height) + "\" fill=\"#ffffff\"/>\n<text x=\"" + Num(kWidth / 2) +
        "\" y=\"24\" text-anchor=\"middle\" font-size=\"16\">" + XmlText(title) + "</text>\n";
    const int n = kMinutesPerDay / intervalMinutes;
    for (std::size_t g = 0; g < plans.size(); ++g) {
        const GroupShiftPlan& p = plans[g];
        // The first panel plots from 70 down to 290, and each later one sits 320 lower. The 60
        // taken off the panel leaves room under the axis for the hour labels, the axis title and
        // the legend.
        const double top = kTop + g * (kPanel + kGap) + 20, bottom = top + kPanel - 60;
        // Starting at 1 keeps yMax above 0 for a group with no need and nobody on duty, as yOf
        // divides by it.
        int most = 1;
        for (int t = 0; t < n; ++t) most = std::max({most, p.need[t], p.onDuty[t]});
        // The grid step runs through 1, 2, 5, 10, 20 and on by doubling until the whole steps in
        // most are 8 or fewer. For 45 the quotients are 45, 22, 9 and 4, so the step is 10.
        int step = 1;
        while (most / step > 8) step = step == 1 ? 2 : step == 2 ? 5 : step * 2;
        // Rounded up to a whole step so that the top grid line is at or above the highest value:
        // 45 with a step of 10 gives 50.
        const int yMax = (most + step - 1) / step * step;
        auto xOf = [&](double t) { return kLeft + t / n * (kRight - kLeft); };
        // SVG's y grows downward, so larger counts are taken off bottom.
        auto yOf = [&](double v) { return bottom - v / yMax * (bottom - top); };
        s += "<text x=\"" + Num(kLeft) + "\" y=\"" + Num(top - 8) + "\" font-size=\"14\">" +
             XmlText((p.group.empty() ? std::string("(no group)") : p.group) + ": " + ShiftStatusWord(p.status)) +
             "</text>\n";
        for (int v = 0; v <= yMax; v += step) {
            s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(yOf(v)) + "\" x2=\"" + Num(kRight) + "\" y2=\"" +
                 Num(yOf(v)) + "\" stroke=\"#dddddd\"/>\n";
            s += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + Num(yOf(v) + 4) + "\" text-anchor=\"end\">" +
                 std::to_string(v) + "</text>\n";
        }
        for (int h = 0; h <= 24; h += 2) {
            // xOf takes intervals, not hours: at 30 minutes each, 06:00 is 12 of 48, a quarter of
            // the 800 wide plot, so x is 270.
            const double x = xOf(h * 60.0 / intervalMinutes);
            s += "<line x1=\"" + Num(x) + "\" y1=\"" + Num(bottom) + "\" x2=\"" + Num(x) + "\" y2=\"" +
                 Num(bottom + 5) + "\" stroke=\"#000000\"/>\n";
            // ClockText would fold 1440 minutes to 00:00, so the right edge is written out.
            s += "<text x=\"" + Num(x) + "\" y=\"" + Num(bottom + 18) + "\" text-anchor=\"middle\">" +
                 (h == 24 ? std::string("24:00") : ClockText(h * 60)) + "</text>\n";
        }
        s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(bottom) + "\" x2=\"" + Num(kRight) + "\" y2=\"" +
             Num(bottom) + "\" stroke=\"#000000\"/>\n<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(top) + "\" x2=\"" +
             Num(kLeft) + "\" y2=\"" + Num(bottom) + "\" stroke=\"#000000\"/>\n";
        s += "<text x=\"" + Num((kLeft + kRight) / 2) + "\" y=\"" + Num(bottom + 36) +
             "\" text-anchor=\"middle\">Interval start</text>\n<text x=\"18\" y=\"" + Num((top + bottom) / 2) +
             "\" text-anchor=\"middle\" transform=\"rotate(-90 18 " + Num((top + bottom) / 2) +
             ")\">Agents (count)</text>\n";
        // Steps: each interval's value held across it.
        auto steps = [&](const std::vector<int>& v, const char* style) {
            // Two points at the same height make the flat part of each interval; the next interval
            // begins at the same x, which draws the upright between them.
            std::string pts;
            for (int t = 0; t < n; ++t)
                pts += Num(xOf(t)) + "," + Num(yOf(v[t])) + " " + Num(xOf(t + 1)) + "," + Num(yOf(v[t])) + " ";
            // Removes the trailing space, and relies on there being at least one interval.
            pts.pop_back();
            return "<polyline fill=\"none\" " + std::string(style) + " points=\"" + pts + "\"/>\n";
        };
        // Need is drawn first, so where the two lines coincide it shows through the gaps in the
        // dashed on-duty line.
        s += steps(p.need, "stroke=\"#1565c0\" stroke-width=\"2.5\"");
        s += steps(p.onDuty, "stroke=\"#ef6c00\" stroke-width=\"2\" stroke-dasharray=\"6 3\"");
        // The legend repeats the colours, widths and dashes of the two lines above, so a change to
        // either style must be made in both places.
        const double ly = bottom + 52;
        s += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(ly) + "\" x2=\"" + Num(kLeft + 30) + "\" y2=\"" + Num(ly) +
             "\" stroke=\"#1565c0\" stroke-width=\"2.5\"/>\n<text x=\"" + Num(kLeft + 36) + "\" y=\"" + Num(ly + 4) +
             "\">Need</text>\n";
        s += "<line x1=\"" + Num(kLeft + 120) + "\" y1=\"" + Num(ly) + "\" x2=\"" + Num(kLeft + 150) + "\" y2=\"" +
             Num(ly) + "\" stroke=\"#ef6c00\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>\n<text x=\"" +
             Num(kLeft + 156) + "\" y=\"" + Num(ly + 4) + "\">On duty</text>\n";
    }
    return s + "</svg>\n";
}

}  // namespace vosk
