// The inside of the terminal device, shared by its three files and included
// by nothing else: NcursesDevice.cpp starts curses and draws (the cells, the
// colour pairs, the terminal's modes and the ways out), NcursesInput.cpp turns
// what the terminal sends into key words and holds every wait, and
// NcursesSignals.cpp holds the signal handlers, the wake pipe and the
// async-signal-safe restore of a fatal signal. It includes curses, so only
// screen/Ncurses*.cpp may include it.
#pragma once

#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <optional>
#include <string>
#include <unordered_map>

#include "screen/NcursesDevice.h"

namespace vosk {

struct NcursesDevice::Impl {
    SCREEN* screen = nullptr;
    std::FILE* in = nullptr;
    int outFd = -1;
    bool ownsTerminal = false;  // opened on stdin/stdout: exits on hang-up
    bool ended = false;
    bool unicode = false;
    bool mono = false;
    int colours = 0;
    bool motionReports = false;
    std::string pasteOn, pasteOff;  // bracketed paste mode; empty: not offered
    bool inPaste = false;           // between the start and end of a paste

    CellGrid last{};  // the cells of the latest show
    CursorState lastCursor{};
    bool haveLast = false;
    CellGrid drawn{};           // what curses was last given
    bool drawnValid = false;    // false: repaint every cell
    int cursorVisibility = -1;  // as last set with curs_set

    short pairs[16][8];  // allocated colour pairs, -1: not yet
    std::unordered_map<int, KeyWord> keys;
    std::optional<KeyWord> pending;  // seen by keyWaiting, not yet read
    int lastMouseRow = -1;
    MousePosition mouse;  // of the latest mouse event
    // Curses may hold input of its own (a sequence it gave back, a key
    // pushed back): ask it before sleeping on the file. False once it had
    // nothing and nothing has come in since.
    bool mayHaveInput = true;

    Impl() {
        for (auto& row : pairs)
            for (short& p : row) p = -1;
    }

    void select() const { set_term(screen); }

    bool tooSmall() const { return LINES < ScreenRows || COLS < ScreenCols; }

    // --- output (NcursesDevice.cpp)
    int pairFor(int fg, int bg);
    void drawCell(int col, int row, Cell c);
    void setCursorVisibility(int v);
    // Brings the terminal up to date with the latest cells.
    void paint();
    // Every cell again, from our own copy: after a resize (the terminal may
    // have reflowed what it showed), Ctrl-L, or coming back from the shell.
    void repaintAll();
    // Leave curses mode for the shell (for good, or while suspended).
    void leave();
    // Back from the shell: curses mode again, and the whole screen.
    void comeBack();
    void restore();

    // --- input (NcursesInput.cpp)
    // Reads the rest of a CSI (Esc [) or SS3 (Esc O) sequence that curses could
    // not decode; it is never typed into a field. Returns what followed the
    // Esc.
    std::string readSequence(wint_t first);
    std::optional<KeyWord> mouseKey();

    enum class Read { Nothing, Consumed, Key };

    // One input unit from curses, waiting at most delayMs (0: only what is
    // there). Consumed: something came that is no key (a resize, a mouse
    // event of no interest, an undecoded sequence).
    Read readOne(int delayMs, KeyWord& out);
    void buildKeyTable();

    // What ended a sleep on the input and the wake pipe.
    enum class Wake { Input, HangUp, Signal, Timeout };

    // Sleeps until input comes, a signal arrives or timeoutMs (< 0: no limit)
    // passes: the only place a key wait blocks.
    Wake sleep(int timeoutMs);

    // --- signals (NcursesSignals.cpp)
    // Ctrl-Z or SIGTSTP: the terminal as the shell had it, the process
    // stopped; `fg` (SIGCONT) continues here. A device on other files (a test)
    // gives the terminal back and takes it again without stopping.
    void suspend();
    // What the signal handlers noted: end, suspend, or repaint after a stop
    // that was not ours (SIGSTOP, then SIGCONT).
    void handleSignals();
};

namespace ncurses {

// A terminfo string that is there (tigetstr gives null or -1 otherwise).
inline bool ValidCap(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

// A capability string without its padding ("$<5>"), for a plain write.
std::string WithoutPadding(const char* s);

// Curses started on a terminal's files, or Failed with why not.
struct StartedTerminal : Outcome {
    std::unique_ptr<NcursesDevice::Impl> impl;  // when ok
};

// Starts curses on the files and sets up everything but the exit paths
// (NcursesDevice.cpp).
StartedTerminal Start(std::FILE* in, std::FILE* out, const char* term, const TerminalOptions& options);

// Waits a moment for the answer to the size request: the terminal resizes
// (SIGWINCH) or says nothing. Only with the wake pipe of open()
// (NcursesInput.cpp).
void AwaitSizeAnswer(NcursesDevice::Impl& d);

// --- NcursesSignals.cpp
// The read end of the pipe every signal handler writes a byte to, or -1
// before installSignalHandlers() (a device on other files has none).
int WakeFd();
void DrainWakePipe();
// Whether SIGWINCH came; TakeResized() also forgets it.
bool Resized();
bool TakeResized();
// Ends the program when a signal came in; called by every wait.
void EndOnNotedSignal();
// The shell's tty modes, for the fatal-signal restore; before curses starts.
void SaveShellModes(int fd);
// The reset strings the fatal-signal handler writes, taken from terminfo
// while curses runs.
void PrepareFatalRestore(const NcursesDevice::Impl& d);
// While armed, a fatal signal restores the terminal before the process dies:
// armed while curses mode is on for the controlling terminal.
void ArmFatalRestore(bool armed);
void InstallFatalSignalHandlers();
// TSTP and CONT, before curses starts so that it leaves them to us.
void InstallJobControlHandlers();
// WINCH after curses starts: its own handler (which makes the KEY_RESIZE)
// runs first, then the wait wakes.
void ChainResizeHandler();

}  // namespace ncurses

}  // namespace vosk
