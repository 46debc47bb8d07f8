// One cell of a CSV as a spreadsheet opens it: RFC 4180 quoting, and the
// guard in front of a text that a spreadsheet would run as a formula.
//
// A spreadsheet runs a cell that begins with =, +, -, @, a tab or a carriage
// return, unless the cell reads whole as a number (-12 is a number). Such a
// text is written behind one ', which a spreadsheet takes for "this is text".
// So that every text comes back as it went out, a text that begins with 's
// in front of what would be guarded gets one ' more, and reading takes one '
// off only where writing would have put it: "'abc" as typed stays "'abc".
#pragma once

#include <string>
#include <string_view>

namespace vosk {

// The text reads whole as a finite number ("12", "-0.5", "1e3"; not "+1").
bool IsNumberText(std::string_view text);

// A spreadsheet would run the text as a formula.
bool LooksLikeFormula(std::string_view text);

// The text as a cell's content: behind one ' where reading it back needs it.
std::string FormulaGuarded(std::string_view text);
// The cell's content as the text it stands for: one guarding ' taken off.
std::string FormulaUnguarded(std::string_view cell);

// The content as an RFC 4180 field: in double quotes (doubled inside) when it
// holds a comma, a quote, a line end or a blank at either end; else as it is.
std::string CsvField(std::string_view content);

}  // namespace vosk
