// The terminal device: shows the cell array through ncursesw and turns
// terminal input into key words. The only code that includes curses headers
// (its library alone links ncursesw).
//
// Characters: CP437 to Unicode in a UTF-8 locale, else the ACS set or plain
// ASCII. Colours: the 16 PC colours as colour pairs (bright foregrounds where
// the terminal has 16 colours, bold otherwise); monochrome when the terminal
// has no colours or NO_COLOR is set. A terminal smaller than 80 x 25 shows a
// request for a larger window, saying how, until it is resized (an xterm-like
// terminal is first asked to resize itself). Mouse reports only where the
// program uses the mouse. INT, TERM, HUP and QUIT end the program cleanly with
// the terminal restored; SEGV, BUS, FPE, ILL and ABRT restore it and die of
// the signal; TSTP and CONT suspend and resume with the whole screen back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "files/Outcome.h"
#include "screen/Device.h"

namespace vosk {

// How one cell attribute looks on a terminal: curses colour numbers (0..15 on
// a terminal with 16 or more colours, else 0..7 with bold for bright) and the
// video attributes. On a monochrome terminal only the video attributes count.
struct TerminalLook {
    int fg = 7;
    int bg = 0;
    bool bold = false;
    bool dim = false;
    bool reverse = false;
    bool underline = false;
    bool operator==(const TerminalLook&) const = default;
};

// A PC colour 0..7 (IRGB: 1 blue, 4 red) as a curses colour (1 red, 4 blue).
constexpr int CursesColour(int pcColour) { return (pcColour & 2) | ((pcColour & 1) << 2) | ((pcColour & 4) >> 2); }

// The look of a PC attribute on a terminal with this many colours, or on a
// monochrome one: a light background is reverse video (so a highlight bar
// stays visible), a bright foreground bold, dark grey dim, blue on black
// underlined, as a monochrome adapter shows them.
TerminalLook LookForAttr(std::uint8_t attr, int colours, bool monochrome);

// The display kind: monochrome when the terminal has fewer than 8 colours or
// NO_COLOR is set to a non-empty value (noColor is its value, or null).
bool MonochromeWanted(int colours, const char* noColor);

// What the terminal holds at one cell after a show (read back from curses):
// the code point, or the alternate-charset letter when altCharset is set.
struct ShownCell {
    char32_t ch = ' ';
    bool altCharset = false;
    TerminalLook look;
};

// What a program asks of the terminal.
struct TerminalOptions {
    bool mouse = true;  // mouse reports (clicks, wheel, movement); off: the terminal keeps the mouse
};

struct OpenedTerminal;

class NcursesDevice : public Device {
public:
    // Starts curses on the controlling terminal (stdin/stdout). On failure
    // gives no device, only why, in words for the user (no terminal, unknown
    // TERM, no cursor addressing). Installs the terminal restore of
    // screen/Exit.h and every signal handler.
    static OpenedTerminal open(const TerminalOptions& options = {});
    ~NcursesDevice() override;  // restores the terminal

    // Starts curses on other files (a pseudo-terminal or pipes in tests and
    // benchmarks) with the named terminal type. Installs no signal handlers
    // and no exit restore; the files stay the caller's. suspend() gives the
    // terminal back and takes it again without stopping the process.
    static OpenedTerminal openOn(std::FILE* in, std::FILE* out, const char* term, const TerminalOptions& options = {});

    // INT, TERM, HUP and QUIT only note the signal and wake the wait; the
    // key wait or pause restores the terminal and exits with 128 + signal;
    // EndRequested() tells other waits. SIGPIPE is ignored. open() calls it
    // before curses starts.
    static void installSignalHandlers();

    void show(const CellGrid& cells, CursorState cursor) override;
    std::optional<KeyWord> readKey(int timeoutMs) override;
    MousePosition mousePosition() const override;
    bool canShowScreen() const override;
    void redraw() override;
    void suspend() override;
    bool keyWaiting() override;
    void beep(int hz, int ms) override;
    void pause(int ms) override;
    void dropTypedKeys() override;
    std::time_t now() override;
    int msToNextSecond() override;
    bool monochrome() const override;

    // Leave curses mode (endwin); safe to call twice.
    void restore();

    // What the terminal was last told to show at (col, row), 1-based.
    ShownCell shownAt(int col, int row) const;
    // Where the terminal's cursor was last put (1-based column, row), shown
    // or hidden.
    std::pair<int, int> shownCursor() const;
    int colours() const;
    bool unicode() const;  // CP437 drawn as Unicode (UTF-8 locale)

    struct Impl;

private:
    explicit NcursesDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A terminal started for the screens, or Failed with why not.
struct OpenedTerminal : Outcome {
    std::unique_ptr<NcursesDevice> device;  // when ok
};

}  // namespace vosk
