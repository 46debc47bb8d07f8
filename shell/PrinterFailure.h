// The window that tells the user a print failed: a small red framed window
// headed " Printer " with the printer's message, closed by any key, after
// which the screen it covered returns and the program goes on where it was.
#pragma once

#include <string_view>

#include "screen/Screen.h"
#include "shell/FramedWindow.h"
#include "shell/Printer.h"

namespace vosk {

void ShowPrinterFailure(Screen& screen, const ProgramWindowSettings& settings,
                        std::string_view message);

// Shows the failure window when result failed; returns result.ok.
bool ReportPrinterResult(Screen& screen, const ProgramWindowSettings& settings,
                         const PrinterResult& result);

}  // namespace vosk
