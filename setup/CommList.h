// The body of the printed comm list, built from the comm field table's list
// places (setup/TableList.h): one line per port, COM1 to COM4, in fixed
// columns (1-based; every line is 77 characters):
//
//   1  "COM1" .. "COM4"            7  "Enabled  " + Y or N (col 16)
//   19 "Setup " + text, 4 wide      31 "DTR " + Y or N
//   38 "CTS " + Y or N              45 "In buffer " + size in 5 (cols 55-59)
//   62 "Out buffer " + size in 5 (cols 73-77)
//
// e.g. "COM1  Enabled  Y  Setup 7030  DTR N  CTS N  In buffer 10000  Out buffer     0".
// The page frame (header, its empty line, the form feed) is the list printer's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/CommRecord.h"
#include "setup/ListLineSink.h"

namespace vosk {

inline constexpr std::string_view CommListHeader = "                      COMM Port(s) Setup File List printed on  ";

// The four body lines, without line ends.
std::vector<std::string> commListLines(const CommRecord& record);

// Hands the four lines to sink, COM4's marked last.
void printCommList(const CommRecord& record, const ListLineSink& sink);

}  // namespace vosk
