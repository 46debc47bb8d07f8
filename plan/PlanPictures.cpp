/*
 * Turns planning results into the points, titles and axis names the SVG functions take. One
 * picture follows service level over a range of agent counts; the other takes agents and trunks
 * back out of the rows' text cells.
 */
#include "plan/PlanPictures.h"

#include <algorithm>
#include <cstdlib>

#include "ccs/ReportText.h"
#include "plan/PlanSvg.h"

namespace vosk {

std::string GroupPicture(const PlanResult& r, const PlanSettings& settings) {
    // The caller must have checked that r.staffing is set; it is read here without a test.
    const int answer = r.staffing->staffing.agents;
    // Five either side, but from one agent up: an answer of 3 gives 1 to 8.
    int from = std::max(1, answer - 5), to = answer + 5;
    if (settings.withAgents) {
        from = settings.withAgents->from;
        // At least two counts, so that a range of a single one still gives a line.
        to = std::max(settings.withAgents->to, from + 1);
    }
    std::vector<LevelPoint> points;
    for (const Staffing& s : StaffingRange(r, from, to)) points.push_back({s.agents, s.serviceLevel, s.abandoned});
    const int handle =
        r.inputs.durationMinutes * 60 + r.inputs.durationSeconds + r.inputs.wrapMinutes * 60 + r.inputs.wrapSeconds;
    std::string title = std::string(r.patience ? "Erlang A" : "Erlang C") + ": " + Whole(r.callsPerHour) +
                        " calls an hour of " + std::to_string(handle) + " s each";
    if (r.patience) title += ", patience " + Whole(*r.patience) + " s";
    return ServiceLevelSvg(points, r.target.percent, r.target.seconds, answer, r.patience.has_value(), title);
}

std::string RowsPicture(const std::vector<PlanRow>& rows, const std::string& name, int intervalMinutes) {
    std::vector<DayPoint> points;
    bool scheduled = false, withQueue = false, dayPlan = false;
    // One filled cell switches the whole picture to that column, so the points of a line all show
    // the same figure.
    for (const PlanRow& r : rows) {
        scheduled = scheduled || !r["scheduled_agents"].empty();
        withQueue = withQueue || !r["trunks_with_queue"].empty();
        dayPlan = dayPlan || !r["start"].empty();
    }
    for (const PlanRow& r : rows) {
        const PlanRow& c = r;
        if (c["start"] == "total" || !c["error"].empty()) continue;
        // A day plan's intervals along the axis, a line for each group;
        // other groups are the points of one line.
        const bool interval = !c["start"].empty();
        const std::string& agents = scheduled ? c["scheduled_agents"] : c["agents"];
        const std::string& trunks = withQueue ? c["trunks_with_queue"] : c["trunks"];
        // An empty cell counts as 0. Rows outside a day plan take the number of points so far as
        // position, which keeps the file's order.
        points.push_back({interval ? c["start"] : c["group"], std::strtod(agents.c_str(), nullptr),
                          std::strtod(trunks.c_str(), nullptr), interval ? c["group"] : std::string(),
                          interval ? StartMinute(c["start"]) : static_cast<int>(points.size())});
    }
    return DayPlanSvg(points, (dayPlan ? "Day plan: " : "Groups: ") + name, scheduled ? "Agents to schedule" : "Agents",
                      withQueue ? "Trunks with queue time" : "Trunks", dayPlan ? intervalMinutes : 0);
}

}  // namespace vosk
