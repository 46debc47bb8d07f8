// The results of one sizing: the five report texts in the "Results" window,
// the offer to print them, and the printed report (the same texts, each
// ended by CR LF, then the separator) with the paper prompt before the first
// report of a run. A report is shown once and printed at most once; a print
// that fails is reported in a window and offered again, and the program
// goes on either way.
#pragma once

#include <string_view>

#include "ccs/CalculatorSession.h"
#include "ccs/ReportText.h"

namespace vosk {

enum class ReportTarget { Screen, Printer };

inline constexpr const char* PrintOfferText = " Type 'P' to send output to the printer, any other key to continue ...";
inline constexpr const char* PaperPromptText = " Make sure that the paper is in position, and hit a key to print.. ";

// The whole dialogue for one result; leaves the Results window open for the
// caller to close. True when the report reached the printer.
bool ShowResults(CalculatorSession& session, SizingKind kind, const SizingResult& result);

// One text: on the screen in yellow on black at the writing position of the
// Results window; to the printer followed by CR LF, after the paper prompt
// when it is still pending.
void ReportLine(CalculatorSession& session, ReportTarget target, std::string_view text);

// The separator line after a printed report.
void PrintSeparator(CalculatorSession& session);

// The print offer; true when the key was P or p.
bool AskPrint(Screen& screen);

}  // namespace vosk
