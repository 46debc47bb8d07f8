// ccscalc: answers --help and --version, reads the installation settings
// (the printer), opens the terminal, runs the calculator on the terminal, and
// gives the terminal back. The traffic table is CCS.DAT in the current
// directory, else beside the program, else in the installed share folder.
#include <string>
#include <vector>

#include "ccs/CcsCalc.h"
#include "windows/FullScreenProgram.h"

int main(int argc, char** argv) {
    using namespace vosk;
    return RunFullScreenProgram(
        argc, argv,
        {.syntax = {.name = "ccscalc",
                    .operands = "",
                    .description = "Sizes a call-centre group (agents, trunks, busy-hour calls) at a grade of\n"
                                   "service of 1 blocked call in 100, from the traffic table CCS.DAT, and prints\n"
                                   "the result. It runs full screen in an 80 x 25 terminal and takes no other\n"
                                   "arguments.\n",
                    .files =
                        [] {
                            std::vector<std::string> lines = SettingsFileLines();
                            for (std::string& l : CcsTableLines()) lines.push_back(std::move(l));
                            return lines;
                        }},
         // No screen of the calculator uses the mouse: the terminal keeps it
         // for selecting text.
         .terminal = {.mouse = false},
         .run = [](Screen& screen, const InstallationSettings& settings) {
             return RunCcsCalc(screen, settings, OpenPrinter, CcsTableDirectory(CcsSearchDirectories()));
         }});
}
