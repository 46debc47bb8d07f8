// The pictures ccsplan draws of its results (plan/PlanSvg draws them):
// one group's service level around its answer, and a CSV's rows.
#pragma once

#include <string>
#include <vector>

#include "plan/CcsPlan.h"

namespace vosk {

// The picture of one group that has service level figures (r.staffing):
// its service level from a few agents below the answer to a few above (or
// over the settings' withAgents).
std::string GroupPicture(const PlanResult& r, const PlanSettings& settings);

// The picture of a CSV's rows: the agents and trunks of each interval (or
// group), the totals and the rows in error left out; a day plan's along an
// axis of time. name is the input's, for the title.
std::string RowsPicture(const std::vector<PlanRow>& rows, const std::string& name, int intervalMinutes);

}  // namespace vosk
