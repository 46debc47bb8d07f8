// The body of the printed setup list: 17 lines built from the record in
// memory by the setup field table's list places (setup/TableList.h), each a
// left label and value and a right label and value. The hundredths fields
// print their stored counts (90, not 0.90), each password prints as ten
// asterisks whatever its length, yes/no values as " Y " or " N ". The page
// frame (header, date, page breaks) is the list printer's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/ListLineSink.h"
#include "setup/SetupRecord.h"

namespace vosk {

inline constexpr std::string_view SetupListHeader = "                      Setup File List printed on  ";

// The 17 body lines, without line ends.
std::vector<std::string> setupListLines(const SetupRecord& record);

// Hands the 17 lines to sink, the 17th marked last.
void printSetupList(const SetupRecord& record, const ListLineSink& sink);

}  // namespace vosk
