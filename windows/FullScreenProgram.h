// The start and end both full-screen programs share, in their order: core
// dumps off before anything else (the settings hold the site's passwords),
// the command line (--help and --version answered, a bad argument refused),
// the installation settings with their problems told on standard error
// before the screen opens, the terminal opened, the program run on a Screen
// over it, and the terminal given back. A fatal path inside the run ends the
// program through ExitProgram, which restores the terminal first.
#pragma once

#include <functional>

#include "process/CommandLine.h"
#include "process/Settings.h"
#include "screen/NcursesDevice.h"
#include "screen/Screen.h"

namespace vosk {

struct FullScreenProgram {
    CommandLineSyntax syntax;
    TerminalOptions terminal;
    // The program itself on the open terminal; what it returns is the exit
    // code, returned once the terminal is given back.
    std::function<int(Screen& screen, const InstallationSettings& settings)> run;
};

// main's whole body: the exit code of the answer or refusal, of a fatal
// settings problem (SettingsErrorExit), 1 when no terminal could be opened
// ("NAME: why" on standard error), else the run's.
int RunFullScreenProgram(int argc, const char* const* argv, const FullScreenProgram& program);

}  // namespace vosk
