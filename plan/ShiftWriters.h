// The shift plan as ccsplan writes it: the CSV of people per group and
// shift with each group's totals line, the coverage per group and interval,
// both in one JSON object, and a picture of need against on duty.
#pragma once

#include <string>
#include <vector>

#include "plan/ShiftModel.h"

namespace vosk {

// group,shift,start,end,people,paid_hours,cost,mismatch,short_intervals,
// status,gap_percent: a line per applying template (its people, and their
// paid hours and cost together), then the group's totals line, whose shift
// is "total". Without a plan the totals line holds only the status.
std::string ShiftPlanCsv(const std::vector<ShiftTemplate>& templates, const std::vector<GroupShiftPlan>& plans);

// group,start,need,on_duty,on_break,difference: every interval of the day
// for each group, 00:00 first; difference is on duty less need.
std::string CoverageCsv(const std::vector<GroupShiftPlan>& plans, int intervalMinutes);

// {"shifts": [...the plan's lines, each shift with "breaks": people per
// break start...], "coverage": [...]}, with an LF at the end.
std::string ShiftPlanJson(const std::vector<ShiftTemplate>& templates, const std::vector<GroupShiftPlan>& plans,
                          int intervalMinutes);

// Need and on duty per interval, a panel for each group, in SVG 1.1.
std::string ShiftPlanSvg(const std::vector<GroupShiftPlan>& plans, int intervalMinutes, const std::string& title);

// Why a group has no plan, in a sentence without a line end: the first
// intervals no plan within the caps covers, or when each could be covered
// alone, those a plan as near as the caps allow leaves short (or over the
// seats); or the time limit. Empty for a group with a plan.
std::string NoPlanText(const GroupShiftPlan& plan, int intervalMinutes, double timeLimitSeconds);

// Hundredths as a decimal without trailing zeros: 750 is "7.5".
std::string HundredthsText(long long hundredths);

}  // namespace vosk
