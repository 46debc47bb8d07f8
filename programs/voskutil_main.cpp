// voskutil: answers --help and --version, reads the installation settings,
// opens the terminal, runs the start-up and main loop on the terminal, and
// gives the terminal back. Every action reads its own files; the printer
// opens inside the start-up, after the start-up line, and stays open for the
// run.
#include <string>
#include <vector>

#include "files/WriterLock.h"
#include "help/HelpFile.h"
#include "programs/Voskutil.h"
#include "programs/VoskutilActions.h"
#include "screen/Exit.h"
#include "windows/FullScreenProgram.h"

int main(int argc, char** argv) {
    using namespace vosk;
    return RunFullScreenProgram(
        argc, argv,
        {.syntax = {.name = "voskutil",
                    .operands = "",
                    .description = "Creates and edits the call-accounting recorder's configuration files in the\n"
                                   "current folder (sup.dat, vcomm.dat, the rate tables rates.dat and rates2.dat),\n"
                                   "puts chosen tables into service in Rate1.dat, Rate2.dat, Rate3.dat and\n"
                                   "Rate5.dat, and prints the setup and comm files as lists. It runs full screen\n"
                                   "in an 80 x 25 terminal and takes no other arguments.\n",
                    .files =
                        [] {
                            std::vector<std::string> lines = SettingsFileLines();
                            for (std::string& l : HelpFileLines("V.HLP")) lines.push_back(std::move(l));
                            return lines;
                        }},
         .terminal = {},
         .run = [](Screen& screen, const InstallationSettings& settings) {
             // A save waiting for another program's lock gives up at once when
             // a signal asks the program to end; the next key wait then ends it.
             SetLockWaitEndCheck(EndRequested);
             return RunVoskutil(screen, MakeVoskutilActions(), settings, OpenPrinter);
         }});
}
