// What every action of voskutil is handed by the start-up: the screen, the
// status clock, the printer and list frame opened at start-up, and the
// installation settings. Actions read their own files; nothing else passes
// between them but a notice an action leaves for the menu.
#pragma once

#include <string>

namespace vosk {

class Screen;
class StatusClock;
class Printer;
class ListPrinter;
struct InstallationSettings;

struct UtilityContext {
    Screen& screen;
    StatusClock& clock;
    Printer& printer;
    ListPrinter& lists;
    const InstallationSettings& settings;
    // What an action leaves for the main menu to say when it shows again
    // (why the action did nothing, say); the menu shows it until the next
    // key and empties it.
    std::string menuNotice = {};
};

}  // namespace vosk
