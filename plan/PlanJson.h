// ccsplan's rows as JSON: one object per row, under the CSV's column names,
// in the CSV's order. A figure is a JSON number, a column without a value
// null, every other text a string (escaped as JSON has it; no spreadsheet
// reads this, so texts are written as they are).
#pragma once

#include <string>

#include "plan/CcsPlan.h"

namespace vosk {

// One row as a JSON object on one line, without a line end.
std::string PlanRowJson(const PlanRow& row);

// A text as a JSON string, quotes included.
std::string JsonString(const std::string& text);

}  // namespace vosk
