// Plans one group's shifts as an integer program, solved exactly by CBC:
// people per template x_s (within its min and max), people per template and
// break start b_s,k with sum_k b_s,k = x_s, and per interval the people on
// duty, sum of the x_s whose shift covers it less the b_s,k whose break
// covers it. The cost objective asks on duty >= need everywhere at the
// least cost; the mismatch objective the least sum of |on duty - need|.
// With seats, on duty is at most the seats everywhere.
//
// Among plans of equal objective the one of least cost, then of fewest
// people, is taken: each of those is a further solve with the objectives
// before it held at their optimum. CBC runs single-threaded with its fixed
// seed, so a plan is the same from run to run; the time limit bounds the
// whole of a group's solves.
#pragma once

#include <vector>

#include "plan/ShiftModel.h"

namespace vosk {

GroupShiftPlan PlanGroupShifts(const std::vector<ShiftTemplate>& templates, const GroupNeed& need,
                               const ShiftSettings& settings);

}  // namespace vosk
