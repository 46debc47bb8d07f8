#include "windows/FullScreenProgram.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "process/CoreDumps.h"

namespace vosk {

int RunFullScreenProgram(int argc, const char* const* argv, const FullScreenProgram& program) {
    TurnOffCoreDumps();  // before the settings (passwords) are read
    const std::string& name = program.syntax.name;
    if (CommandLine cl = ReadCommandLine(argc, argv, program.syntax, std::cout, std::cerr); cl.exitCode)
        return *cl.exitCode;
    // Settings problems are told before the screen opens; the fatal ones stop here.
    std::vector<SettingsProblem> problems;
    const InstallationSettings settings = LoadInstallationSettings(&problems);
    if (int code = ReportSettingsProblems(name, problems, std::cerr)) return code;

    OpenedTerminal terminal = NcursesDevice::open(program.terminal);
    if (!terminal.ok()) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), terminal.message.c_str());
        return 1;
    }
    Screen screen(*terminal.device);
    int code = program.run(screen, settings);
    terminal.device->restore();
    return code;
}

}  // namespace vosk
