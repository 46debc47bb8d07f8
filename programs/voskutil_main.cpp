// voskutil: answers --help and --version, reads the installation settings,
// opens the terminal, runs the start-up and main loop on the terminal, and
// gives the terminal back. Every action reads its own files; the printer
// opens inside the start-up, after the start-up line, and stays open for the
// run.
#include <cstdio>
#include <iostream>
#include <string>

#include "programs/VoskutilActions.h"
#include "screen/Exit.h"
#include "screen/NcursesDevice.h"
#include "files/WriterLock.h"
#include "screen/Screen.h"
#include "process/CommandLine.h"
#include "process/CoreDumps.h"
#include "help/HelpFile.h"
#include "process/Settings.h"
#include "programs/Voskutil.h"

int main(int argc, char** argv) {
    using namespace vosk;
    TurnOffCoreDumps();  // before the settings (passwords) are read
    const CommandLineSyntax syntax{
        .name = "voskutil",
        .operands = "",
        .description =
            "Creates and edits the call-accounting recorder's configuration files in the\n"
            "current folder (sup.dat, vcomm.dat, the rate tables rates.dat and rates2.dat),\n"
            "puts chosen tables into service in Rate1.dat, Rate2.dat, Rate3.dat and\n"
            "Rate5.dat, and prints the setup and comm files as lists. It runs full screen\n"
            "in an 80 x 25 terminal and takes no other arguments.\n",
        .files = [] {
            std::vector<std::string> lines = SettingsFileLines();
            for (std::string& l : HelpFileLines("V.HLP")) lines.push_back(std::move(l));
            return lines;
        }};
    if (CommandLine cl = ReadCommandLine(argc, argv, syntax, std::cout, std::cerr); cl.exitCode) return *cl.exitCode;
    // Settings problems are told before the screen opens; the fatal ones stop here.
    std::vector<SettingsProblem> problems;
    const InstallationSettings settings = LoadInstallationSettings(&problems);
    if (int code = ReportSettingsProblems("voskutil", problems, std::cerr)) return code;

    std::string error;
    std::unique_ptr<NcursesDevice> device = NcursesDevice::open(error);
    if (!device) {
        std::fprintf(stderr, "voskutil: %s\n", error.empty() ? "cannot open the terminal" : error.c_str());
        return 1;
    }
    // A save waiting for another program's lock gives up at once when a
    // signal asks the program to end; the next key wait then ends it.
    SetLockWaitEndCheck(EndRequested);
    Screen screen(*device);
    int code = RunVoskutil(screen, MakeVoskutilActions(), settings, OpenPrinter);
    device->restore();
    return code;
}
