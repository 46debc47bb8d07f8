/*
 * Builds each picture as one string of SVG, piece by piece: Head opens the document, Axes draws
 * the frame, then come ticks, curves and legend, and the closing tag is appended last. Later
 * pieces paint over earlier ones, so the order of the appends is the order of the layers. Small
 * lambdas in each picture map its values into the one plot area that the constants below set. Text
 * is escaped on its way in, while style strings go in as they are.
 */
#include "plan/PlanSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace vosk {

namespace {

// The frame every picture shares: 800 x 480, the plot area inside margins
// that leave room for the tick labels, the axis titles and the legend.
constexpr double kHeight = 480;
// The plot is 488 wide and 354 high; the 240 to the right of kRight hold the legend.
constexpr double kLeft = 72, kRight = 560, kTop = 56, kBottom = 410;

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

std::string Head(const std::string& title) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"800\" height=\"480\" "
           "viewBox=\"0 0 800 480\" font-family=\"DejaVu Sans, Arial, sans-serif\" font-size=\"13\">\n"
           "<title>" +
           XmlText(title) +
           "</title>\n"
           "<rect x=\"0\" y=\"0\" width=\"800\" height=\"480\" fill=\"#ffffff\"/>\n"
           "<text x=\"400\" y=\"30\" text-anchor=\"middle\" font-size=\"16\" font-weight=\"bold\">" +
           XmlText(title) + "</text>\n";
}

// text is escaped here, so callers pass it raw; extra goes in as it is and must start with a
// blank.
std::string Text(double x, double y, const std::string& text, const char* anchor = "middle", const char* extra = "") {
    return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + anchor + "\"" + extra + ">" +
           XmlText(text) + "</text>\n";
}

std::string Line(double x1, double y1, double x2, double y2, const char* style) {
    return "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\" " +
           style + "/>\n";
}

std::string Polyline(const std::vector<std::pair<double, double>>& pts, const char* style) {
    std::string s = "<polyline fill=\"none\" " + std::string(style) + " points=\"";
    for (std::size_t i = 0; i < pts.size(); ++i) s += (i ? " " : "") + Num(pts[i].first) + "," + Num(pts[i].second);
    return s + "\"/>\n";
}

// The axes: the box, horizontal grid lines at the y ticks, the titles.
std::string Axes(double yMax, double yStep, const std::string& yUnit, const std::string& xTitle,
                 const std::string& yTitle) {
    std::string s;
    // The thousandth of a step lets the top grid line through when repeated adding has drifted
    // slightly above yMax.
    for (double v = 0; v <= yMax + yStep / 1000; v += yStep) {
        // SVG counts y downwards: with yMax 100, v = 50 lands at 410 - 177 = 233 and v = 100 at
        // kTop.
        const double y = kBottom - v / yMax * (kBottom - kTop);
        s += Line(kLeft, y, kRight, y, "stroke=\"#dddddd\" stroke-width=\"1\"");
        char label[32];
        std::snprintf(label, sizeof label, "%g%s", v, yUnit.c_str());
        s += Text(kLeft - 8, y + 4, label, "end");
    }
    s += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(kRight - kLeft) + "\" height=\"" +
         Num(kBottom - kTop) + "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
    s += Text((kLeft + kRight) / 2, kHeight - 22, xTitle);
    s += Text(20, (kTop + kBottom) / 2, yTitle, "middle",
              (" transform=\"rotate(-90 20 " + Num((kTop + kBottom) / 2) + ")\"").c_str());
    return s;
}

// One legend entry a row, at the right of the plot.
std::string LegendEntry(int row, const char* style, const std::string& text) {
    const double y = kTop + 14 + row * 24;
    return Line(kRight + 16, y - 4, kRight + 46, y - 4, style) + Text(kRight + 54, y, text, "start");
}

// A step for about count ticks over range: 1, 2 or 5 times a power of ten.
double NiceStep(double range, int count) {
    // Written as a negation so that NaN also ends here, before the logarithm.
    if (!(range > 0)) return 1;
    // A range of 230 and 8 ticks give raw 28.75 and power 10; 10 and 20 are too small, so the step
    // is 50. Nothing below 1 is returned, as the axes count whole agents or trunks.
    const double raw = range / count, power = std::pow(10, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= raw) return std::max(1.0, m * power);
    return std::max(1.0, 10 * power);
}

}  // namespace

// Quotes are escaped too, so the result fits attributes as well as content. Bytes from 0x80 up
// pass unchanged: text has to be UTF-8 already, as Head declares it.
std::string XmlText(const std::string& text) {
    std::string s;
    for (char c : text) {
        switch (c) {
            case '&': s += "&amp;"; break;
            case '<': s += "&lt;"; break;
            case '>': s += "&gt;"; break;
            case '"': s += "&quot;"; break;
            default:
                // XML 1.0 takes no control characters but tab, LF and CR.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') s += ' ';
                else s += c;
        }
    }
    return s;
}

// points must rise by agents, since the first and the last set the ends of the axis.
std::string ServiceLevelSvg(const std::vector<LevelPoint>& points, double targetPercent, double targetSeconds,
                            int answer, bool withAbandoned, const std::string& title) {
    std::string s = Head(title);
    const int first = points.empty() ? 0 : points.front().agents;
    // At least one agent wide, or xOf would divide by zero for a single point.
    const int last = points.empty() ? 1 : std::max(points.back().agents, first + 1);
    auto xOf = [&](double agents) { return kLeft + (agents - first) / (last - first) * (kRight - kLeft); };
    // Takes a fraction, not a percentage: 0.8 gives 410 - 283.2 = 126.8, level with the grid line
    // of 80 %.
    auto yOf = [&](double fraction) { return kBottom - fraction * (kBottom - kTop); };
    s += Axes(100, 10, " %", "Agents on the phones", "Share of calls offered (%)");
    const double step = NiceStep(last - first, 10);
    // first is whole and so is the step, 1 at least, so the cast to int loses nothing.
    for (double a = first; a <= last + 1e-9; a += step) {
        s += Line(xOf(a), kBottom, xOf(a), kBottom + 5, "stroke=\"#000000\"");
        s += Text(xOf(a), kBottom + 20, std::to_string(static_cast<int>(a)));
    }
    // The target.
    char target[96];
    std::snprintf(target, sizeof target, "Target: %g %% within %g s", targetPercent, targetSeconds);
    s += Line(kLeft, yOf(targetPercent / 100), kRight, yOf(targetPercent / 100),
              "stroke=\"#2e7d32\" stroke-width=\"1.5\" stroke-dasharray=\"8 5\"");
    std::vector<std::pair<double, double>> level, abandoned;
    for (const LevelPoint& p : points) {
        level.emplace_back(xOf(p.agents), yOf(p.serviceLevel));
        abandoned.emplace_back(xOf(p.agents), yOf(p.abandoned));
    }
    s += Polyline(level, "stroke=\"#1565c0\" stroke-width=\"2.5\"");
    for (const auto& [x, y] : level)
        s += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"3\" fill=\"#1565c0\"/>\n";
    if (withAbandoned) s += Polyline(abandoned, "stroke=\"#c62828\" stroke-width=\"2\" stroke-dasharray=\"4 3\"");
    // The answer: a ring on its point and its count above the plot.
    for (const LevelPoint& p : points)
        if (p.agents == answer) {
            // Reached only if the drawn range holds the answer; a range set elsewhere gets no ring
            // or label.
            const double x = xOf(p.agents), y = yOf(p.serviceLevel);
            s += Line(x, kTop, x, kBottom, "stroke=\"#6a1b9a\" stroke-width=\"1\" stroke-dasharray=\"2 3\"");
            s += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) +
                 "\" r=\"7\" fill=\"none\" stroke=\"#6a1b9a\" stroke-width=\"2.5\"/>\n";
            char label[64];
            std::snprintf(label, sizeof label, "%d agents: %.1f %%", p.agents, p.serviceLevel * 100);
            s += Text(x, kTop - 8, label, "middle", " fill=\"#6a1b9a\" font-weight=\"bold\"");
        }
    int row = 0;
    s += LegendEntry(row++, "stroke=\"#1565c0\" stroke-width=\"2.5\"", "Service level");
    if (withAbandoned)
        s += LegendEntry(row++, "stroke=\"#c62828\" stroke-width=\"2\" stroke-dasharray=\"4 3\"", "Abandoned");
    s += LegendEntry(row++, "stroke=\"#2e7d32\" stroke-width=\"1.5\" stroke-dasharray=\"8 5\"", target);
    if (answer > 0) s += LegendEntry(row++, "stroke=\"#6a1b9a\" stroke-width=\"2.5\"", "The answer (fewest agents)");
    return s + "</svg>\n";
}

// An intervalMinutes above 0 asks for a time axis with positions in minutes; otherwise positions
// only order the points and labels share the width evenly.
std::string DayPlanSvg(const std::vector<DayPoint>& points, const std::string& title, const std::string& agentsName,
                       const std::string& trunksName, int intervalMinutes) {
    std::string s = Head(title);
    // Starting at 1 keeps yMax above 0 when every count is 0, as yOf divides by it.
    double top = 1;
    for (const DayPoint& p : points) top = std::max({top, p.agents, p.trunks});
    const double yStep = NiceStep(top, 8);
    // Rounded up to a whole step, so the highest grid line is the top of the box: 37 gives step 5
    // and yMax 40.
    const double yMax = std::ceil(top / yStep) * yStep;
    s += Axes(yMax, yStep, "", intervalMinutes > 0 ? "Interval start" : "Group", "Agents, trunks (count)");
    // The labels in the order of their positions, the groups in the order
    // each first comes.
    std::vector<std::string> labels, series;
    // Adds an item on first sight and returns its place, so the same call builds a list and later
    // looks things up in it.
    auto indexIn = [](std::vector<std::string>& list, const std::string& item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) it = list.insert(list.end(), item);
        return static_cast<std::size_t>(it - list.begin());
    };
    std::vector<const DayPoint*> byPosition;
    for (const DayPoint& p : points) {
        byPosition.push_back(&p);
        indexIn(series, p.series);
    }
    std::stable_sort(byPosition.begin(), byPosition.end(),
                     [](const DayPoint* a, const DayPoint* b) { return a->position < b->position; });
    for (const DayPoint* p : byPosition) indexIn(labels, p->label);
    const std::size_t n = std::max<std::size_t>(labels.size(), 1);
    // A day plan's intervals stand where they fall in the day, so an hour
    // no line of the file gives is an hour wide; other groups are spaced
    // evenly.
    const bool timed = intervalMinutes > 0 && !byPosition.empty();
    const int from = timed ? byPosition.front()->position : 0;
    // The axis ends where the last interval does: 30 minute intervals from 08:00 to a last start
    // at 17:30 run from 480 to 1080.
    const int to = timed ? byPosition.back()->position + intervalMinutes : 1;
    auto xOfMinute = [&](double m) {
        // Half an interval is added to stand in the middle of the slot: minute 480 on that axis
        // gives 72 + 15 / 600 * 488 = 84.2.
        return kLeft + (m - from + intervalMinutes / 2.0) / (to - from) * (kRight - kLeft);
    };
    auto xOfPoint = [&](const DayPoint& p) {
        // By now each label is in labels, so indexIn adds nothing here; the first of 4 labels
        // stands at 72 + 0.5 / 4 * 488 = 133.
        return timed ? xOfMinute(p.position)
                     : kLeft + (indexIn(labels, p.label) + 0.5) / static_cast<double>(n) * (kRight - kLeft);
    };
    auto yOf = [&](double v) { return kBottom - v / yMax * (kBottom - kTop); };
    if (timed) {
        // A tick every interval, half hour or few hours: at most 12 of them.
        int step = intervalMinutes;
        // Those 600 minutes would take 20 ticks at 30 minutes, so step becomes 60 and, with 10
        // ticks, stays there. Only multiples of the interval are taken.
        for (int m : {30, 60, 120, 180, 240, 360, 720})
            if ((to - from) / step > 12 && m % intervalMinutes == 0) step = m;
        // Starts at the first multiple of step not before from: 495 with a step of 60 gives 540.
        for (int m = (from + step - 1) / step * step; m < to; m += step) {
            char label[8];
            std::snprintf(label, sizeof label, "%02d:%02d", m / 60 % 24, m % 60);
            s += Line(xOfMinute(m), kBottom, xOfMinute(m), kBottom + 5, "stroke=\"#000000\"");
            s += Text(xOfMinute(m), kBottom + 20, label);
        }
    } else {
        // At most about 12 labels under the axis.
        const std::size_t every = std::max<std::size_t>(1, (labels.size() + 11) / 12);
        for (std::size_t i = 0; i < labels.size(); i += every) {
            const double x = kLeft + (i + 0.5) / static_cast<double>(n) * (kRight - kLeft);
            s += Line(x, kBottom, x, kBottom + 5, "stroke=\"#000000\"");
            s += Text(x, kBottom + 20, labels[i]);
        }
    }
    // One group: blue agents, orange trunks. Several: a colour for each
    // group, its agents solid and its trunks dashed.
    static const char* const kColours[] = {"#1565c0", "#c62828", "#2e7d32", "#6a1b9a", "#ef6c00", "#00838f"};
    const bool one = series.size() <= 1;
    for (std::size_t g = 0; g < series.size(); ++g) {
        const std::string colour = kColours[g % std::size(kColours)];
        const std::string agentsStyle = "stroke=\"" + colour + "\" stroke-width=\"2.5\"";
        const std::string trunksStyle =
            "stroke=\"" + std::string(one ? "#ef6c00" : colour) + "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"";
        // Left to right, whatever the order of the rows; a day plan's line
        // breaks where the group has no interval, rather than run straight
        // over hours the file does not give.
        std::vector<std::pair<double, double>> agents, trunks;
        // Draws the stretch gathered so far and empties both lists, so that the next starts fresh.
        // Trunks go first, leaving the agents' line on top where they cross.
        auto draw = [&] {
            auto byX = [](const auto& a, const auto& b) { return a.first < b.first; };
            // Needed off the time axis: a label seen again in a group sends x back to its first
            // place.
            std::stable_sort(agents.begin(), agents.end(), byX);
            std::stable_sort(trunks.begin(), trunks.end(), byX);
            s += Polyline(trunks, trunksStyle.c_str());
            s += Polyline(agents, agentsStyle.c_str());
            if (agents.size() == 1)  // an interval alone: a line of one point shows nothing
                s += "<circle cx=\"" + Num(agents[0].first) + "\" cy=\"" + Num(agents[0].second) +
                     "\" r=\"3\" fill=\"" + colour + "\"/>\n";
            agents.clear();
            trunks.clear();
        };
        const DayPoint* last = nullptr;
        for (const DayPoint* p : byPosition) {
            if (p->series != series[g]) continue;
            // With 30 minute intervals, 600 followed by 630 joins on; 600 followed by 660 ends the
            // line first.
            if (timed && last && p->position - last->position > intervalMinutes) draw();
            agents.emplace_back(xOfPoint(*p), yOf(p->agents));
            trunks.emplace_back(xOfPoint(*p), yOf(p->trunks));
            last = p;
        }
        if (!agents.empty()) draw();
    }
    if (one) {
        s += LegendEntry(0, "stroke=\"#1565c0\" stroke-width=\"2.5\"", agentsName);
        s += LegendEntry(1, "stroke=\"#ef6c00\" stroke-width=\"2\" stroke-dasharray=\"6 3\"", trunksName);
    } else {
        // Black, since here the line style tells agents from trunks and the colour tells the
        // group.
        s += LegendEntry(0, "stroke=\"#000000\" stroke-width=\"2.5\"", agentsName);
        s += LegendEntry(1, "stroke=\"#000000\" stroke-width=\"2\" stroke-dasharray=\"6 3\"", trunksName);
        for (std::size_t g = 0; g < series.size(); ++g) {
            const std::string style =
                "stroke=\"" + std::string(kColours[g % std::size(kColours)]) + "\" stroke-width=\"6\"";
            s += LegendEntry(static_cast<int>(g) + 2, style.c_str(), series[g].empty() ? "(no group)" : series[g]);
        }
    }
    return s + "</svg>\n";
}

}  // namespace vosk
