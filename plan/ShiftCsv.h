// The shift planner's two input files, read whole and checked before any
// plan is made, their columns matched as in ccsplan's other CSVs (case,
// spaces and dashes aside; a quoted field may hold commas, quotes and line
// ends):
//  - the shift templates: name, start, end, and optionally cost, min, max,
//    group, break_minutes, break_earliest, break_latest;
//  - the need: start, agents, and optionally group.
// Every time is hh:mm on the interval grid. A reader gives Done when the
// file is good, else Malformed with "name:line: why" for its first fault.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/Outcome.h"
#include "plan/CcsPlan.h"
#include "plan/ShiftModel.h"

namespace vosk {

Outcome ReadShiftsCsv(const std::string& text, const std::string& name, int intervalMinutes,
                      std::vector<ShiftTemplate>& shifts);

Outcome ReadNeedCsv(const std::string& text, const std::string& name, int intervalMinutes,
                    std::vector<GroupNeed>& needs);

// Adds one interval's need to its group (a new group after the others);
// Done when good, else Malformed saying why (a start off the grid or given twice, a count
// that is not a whole number of agents).
Outcome AddNeed(std::vector<GroupNeed>& needs, const std::string& group, std::string_view start,
                std::string_view agents, int intervalMinutes);

// The need of a day plan's rows: each interval's agents to schedule.
// Malformed, saying why, for no interval rows, one not sized, a start off
// the grid or given twice in a group.
Outcome NeedFromDayPlan(const std::vector<PlanRow>& rows, int intervalMinutes, std::vector<GroupNeed>& needs);

// hh:mm as minutes after midnight, on a grid of intervalMinutes; "24:00"
// too when endOfDay. Done when good, else Malformed saying why.
Outcome ReadGridTime(std::string_view text, int intervalMinutes, bool endOfDay, int& minutes);

}  // namespace vosk
