// ccscalc: answers --help and --version, reads the installation settings
// (the printer), opens the terminal, runs the calculator on the terminal, and
// gives the terminal back. The traffic table is CCS.DAT in the current
// directory, else beside the program, else in the installed share folder.
#include <cstdio>
#include <iostream>
#include <string>

#include "ccs/CcsCalc.h"
#include "screen/NcursesDevice.h"
#include "screen/Screen.h"
#include "process/CommandLine.h"
#include "process/CoreDumps.h"
#include "process/Settings.h"

int main(int argc, char** argv) {
    using namespace vosk;
    TurnOffCoreDumps();  // before the settings (passwords) are read
    const CommandLineSyntax syntax{.name = "ccscalc",
                                   .operands = "",
                                   .description =
                                       "Sizes a call-centre group (agents, trunks, busy-hour calls) at a grade of\n"
                                       "service of 1 blocked call in 100, from the traffic table CCS.DAT, and prints\n"
                                       "the result. It runs full screen in an 80 x 25 terminal and takes no other\n"
                                       "arguments.\n",
                                   .files = [] {
                                       std::vector<std::string> lines = SettingsFileLines();
                                       for (std::string& l : CcsTableLines()) lines.push_back(std::move(l));
                                       return lines;
                                   }};
    if (CommandLine cl = ReadCommandLine(argc, argv, syntax, std::cout, std::cerr); cl.exitCode) return *cl.exitCode;
    // Settings problems are told before the screen opens; the fatal ones stop here.
    std::vector<SettingsProblem> problems;
    const InstallationSettings settings = LoadInstallationSettings(&problems);
    if (int code = ReportSettingsProblems("ccscalc", problems, std::cerr)) return code;

    std::string error;
    // No screen of the calculator uses the mouse: the terminal keeps it for
    // selecting text.
    std::unique_ptr<NcursesDevice> device = NcursesDevice::open(error, {.mouse = false});
    if (!device) {
        std::fprintf(stderr, "ccscalc: %s\n", error.empty() ? "cannot open the terminal" : error.c_str());
        return 1;
    }
    Screen screen(*device);
    int code = RunCcsCalc(screen, settings, OpenPrinter, CcsTableDirectory(CcsSearchDirectories()));
    device->restore();
    return code;
}
