// What every action of voskutil is handed by the start-up: the screen, the
// status clock, the printer and list frame opened at start-up, and the
// installation settings. Actions read their own files; nothing else passes
// between them.
#pragma once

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
};

}  // namespace vosk
