// What the user sees of a print job besides its result: a one-line notice
// while the job is handed over, and the window that tells the user a print
// failed: a small red framed window headed " Printer " with the printer's
// message, closed by any key, after which the screen it covered returns and
// the program goes on where it was.
#pragma once

#include <string_view>

#include "files/Outcome.h"
#include "printing/Printer.h"
#include "screen/Screen.h"
#include "windows/FramedWindow.h"
#include "windows/Notice.h"

namespace vosk {

void ShowPrinterFailure(Screen& screen, const ProgramWindowSettings& settings, std::string_view message);

// The notice shown while a job is handed over ("Printing to lp -o raw ..."),
// at place, on the screen at once: a spooler or printer may take a while,
// and the screen must not look frozen meanwhile. The next notice or key
// takes it away.
void ShowPrintingNotice(Screen& screen, const NoticePlace& place, const Printer& printer);

// Shows the failure window when a job was not handed over (Printer::endJob);
// returns whether it was.
bool ReportPrinterResult(Screen& screen, const ProgramWindowSettings& settings, const Outcome& result);

}  // namespace vosk
