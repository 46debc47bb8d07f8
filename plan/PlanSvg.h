// ccsplan's pictures as SVG text, drawn for people to look at: the service
// level (and the abandoned share) against the number of agents around the
// answer, with the target as a line and the answer marked; and a day plan's
// agents and trunks per interval. Each has its axes with units, labels and
// a legend, in plain SVG 1.1 that browsers and rsvg-convert both draw.
#pragma once

#include <string>
#include <vector>

namespace vosk {

struct LevelPoint {
    int agents = 0;
    double serviceLevel = 0;  // fractions, 0..1
    double abandoned = 0;
};

// points in rising order of agents (at least one); answer 0 when none is
// marked; withAbandoned draws the abandoned share too.
std::string ServiceLevelSvg(const std::vector<LevelPoint>& points, double targetPercent, double targetSeconds,
                            int answer, bool withAbandoned, const std::string& title);

struct DayPoint {
    std::string label;  // the interval's start (or the group)
    double agents = 0;
    double trunks = 0;
    std::string series;  // a day plan's group: each group its own lines
    int position = 0;    // where the label goes along the axis: an interval's minute of the day
};

// One point per interval and group: the labels along the axis in rising
// position (those of one position in the order they first come), each
// group's lines in a colour of its own, drawn from left to right. With
// intervalMinutes (a day plan's intervals) the axis is one of time, each
// point where its minute falls, and a group's lines break where it has no
// interval; without, the labels are spaced evenly.
std::string DayPlanSvg(const std::vector<DayPoint>& points, const std::string& title, const std::string& agentsName,
                       const std::string& trunksName, int intervalMinutes = 0);

// A text with &, <, > and " written as XML entities.
std::string XmlText(const std::string& text);

}  // namespace vosk
