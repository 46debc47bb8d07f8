// The terminal device over ncursesw: starting curses, the output and the
// terminal's modes. It owns the curses screen for its lifetime, its own copy
// of the cells last drawn (only changed cells are handed to curses, and after
// a resize everything is repainted from it) and the colour pairs (allocated
// on first use). Keys and waits are in NcursesInput.cpp, the signal handlers
// and the fatal-signal restore in NcursesSignals.cpp; NcursesImpl.h is what
// the three share.
//
// Invariants: the terminal is restored (endwin) on every way out: the
// destructor, ExitProgram, atexit, std::terminate and the signals INT, TERM,
// HUP and QUIT, which only set a flag and wake the wait (a byte down a pipe of
// our own); SEGV, BUS, FPE, ILL and ABRT write the saved reset strings and the
// shell's tty modes from the handler itself, then die of the same signal.
// TSTP and CONT (and the Ctrl-Z key) hand the terminal to the shell and take
// it back whole. Nothing is drawn while the terminal is smaller than 80 x 25
// except a request for a larger window that says how.
#include "screen/NcursesDevice.h"

#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "screen/Cp437.h"
#include "screen/Exit.h"
#include "screen/NcursesImpl.h"

namespace vosk {

using namespace ncurses;

namespace {

constexpr const char* kTooSmall = "Please make the window at least 80 x 25";

// Movement reports for every mouse motion (not only with a button held), for
// xterm-like terminals; ncurses itself asks only for button reports.
constexpr const char* kMotionOn = "\033[?1003h";
constexpr const char* kMotionOff = "\033[?1003l";
// Bracketed paste, where terminfo has no BE and BD of its own for a terminal
// that knows the xterm requests: pasted text then comes between 200~ and
// 201~, so it can be told from typing.
constexpr const char* kPasteOn = "\033[?2004h";
constexpr const char* kPasteOff = "\033[?2004l";
// The standard window-size request (as `resize -s 25 80` sends it).
constexpr const char* kAskForScreenSize = "\033[8;25;80t";

// The request for a larger window, with how to make one (cols x rows now),
// worded to fit `cols` columns.
std::vector<std::string> TooSmallLines(int cols, int rows) {
    std::vector<std::string> lines{kTooSmall, ""};
    const std::string how = "The window is " + std::to_string(cols) + " x " + std::to_string(rows) +
                            ". Drag its edge or corner, or choose a smaller font; in tmux or screen the status "
                            "line takes a row. Until then keys are refused. Ctrl-Z suspends the program.";
    std::string line;
    std::size_t at = 0;
    while (at < how.size()) {
        std::size_t end = how.find(' ', at);
        if (end == std::string::npos) end = how.size();
        std::string word = how.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > cols) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Mode strings curses has no call for go straight to the terminal.
void WriteAll(int fd, const char* s) {
    std::size_t left = std::strlen(s);
    while (left > 0) {
        ssize_t n = ::write(fd, s, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal that is gone needs no mode reset
        s += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

namespace ncurses {

std::string WithoutPadding(const char* s) {
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end) {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

}  // namespace ncurses

TerminalLook LookForAttr(std::uint8_t attr, int colours, bool monochrome) {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;  // the blink / bright-background bit is not shown
    TerminalLook look;
    if (monochrome) {
        look.reverse = bg != Colour::Black && bg != Colour::Blue;
        look.dim = fg == Colour::DarkGrey;
        look.bold = (fg & 8) != 0 && !look.dim;
        look.underline = bg == Colour::Black && (fg & 7) == Colour::Blue;
        return look;
    }
    look.bg = CursesColour(bg);
    if (colours >= 16) {
        look.fg = CursesColour(fg & 7) + (fg & 8);
    } else {
        look.fg = CursesColour(fg & 7);
        look.bold = (fg & 8) != 0;
    }
    return look;
}

bool MonochromeWanted(int colours, const char* noColor) {
    return colours < 8 || (noColor != nullptr && noColor[0] != '\0');
}

int NcursesDevice::Impl::pairFor(int fg, int bg) {
    short& p = pairs[fg & 15][bg & 7];
    if (p < 0) {
        int got = alloc_pair(fg, bg);
        p = static_cast<short>(got < 0 ? 0 : got);
    }
    return p;
}

void NcursesDevice::Impl::drawCell(int col, int row, Cell c) {
    TerminalLook look = LookForAttr(c.attr, colours, mono);
    attr_t a = A_NORMAL;
    if (look.bold) a |= A_BOLD;
    if (look.dim) a |= A_DIM;
    if (look.reverse) a |= A_REVERSE;
    if (look.underline) a |= A_UNDERLINE;
    int pair = mono ? 0 : pairFor(look.fg, look.bg);
    if (unicode) {
        wchar_t w[2] = {static_cast<wchar_t>(Cp437ToUnicode(c.ch)), 0};
        cchar_t cc;
        setcchar(&cc, w, a, static_cast<short>(pair), nullptr);
        mvadd_wch(row, col, &cc);  // the bottom-right cell reports ERR but is drawn
    } else {
        Cp437Fallback f = Cp437FallbackFor(c.ch);
        chtype ch = f.acs ? NCURSES_ACS(f.acs) : static_cast<chtype>(static_cast<unsigned char>(f.ascii));
        mvaddch(row, col, ch | a | static_cast<chtype>(COLOR_PAIR(pair)));
    }
}

void NcursesDevice::Impl::setCursorVisibility(int v) {
    if (v != cursorVisibility) {
        curs_set(v);
        cursorVisibility = v;
    }
}

void NcursesDevice::Impl::paint() {
    select();
    if (tooSmall()) {
        erase();
        const std::vector<std::string> lines = TooSmallLines(COLS, LINES);
        for (int i = 0; i < LINES && i < static_cast<int>(lines.size()); ++i)
            mvaddnstr(i, 0, lines[static_cast<std::size_t>(i)].c_str(), COLS);
        setCursorVisibility(0);
        drawnValid = false;
        refresh();
        return;
    }
    if (!drawnValid) erase();  // also clears whatever lies beyond 80 x 25
    if (haveLast) {
        for (int r = 0; r < ScreenRows; ++r)
            for (int c = 0; c < ScreenCols; ++c) {
                const Cell cell = last[r * ScreenCols + c];
                Cell& was = drawn[r * ScreenCols + c];
                if (drawnValid && cell == was) continue;
                drawCell(c, r, cell);
                was = cell;
            }
        drawnValid = true;
    }
    // A hidden cursor is placed too (curses leaves it where the refresh
    // moves it), on the highlighted entry where there is one, for a screen
    // reader or braille display that follows the terminal's cursor.
    const CursorState& k = lastCursor;
    const int col = k.terminalCol(), row = k.terminalRow();
    const bool onScreen = col >= 1 && col <= ScreenCols && row >= 1 && row <= ScreenRows;
    if (haveLast && onScreen) move(row - 1, col - 1);
    setCursorVisibility(haveLast && k.visible && onScreen ? 1 : 0);
    refresh();
}

void NcursesDevice::Impl::repaintAll() {
    select();
    drawnValid = false;
    clearok(curscr, TRUE);
    paint();
}

void NcursesDevice::Impl::leave() {
    select();
    ArmFatalRestore(false);
    endwin();
    if (motionReports) WriteAll(outFd, kMotionOff);
    if (!pasteOff.empty()) WriteAll(outFd, pasteOff.c_str());
    inPaste = false;
}

void NcursesDevice::Impl::comeBack() {
    repaintAll();  // the refresh puts the terminal back in program mode
    if (motionReports) WriteAll(outFd, kMotionOn);
    if (!pasteOn.empty()) WriteAll(outFd, pasteOn.c_str());
    ArmFatalRestore(ownsTerminal);
}

void NcursesDevice::Impl::restore() {
    if (ended || screen == nullptr) return;
    leave();
    ended = true;
}

namespace {

// The device that owns the controlling terminal, for the exit paths.
NcursesDevice::Impl* gOwner = nullptr;

void RestoreOwner() {
    if (gOwner) gOwner->restore();
}

void RestoreAndAbort() {
    RestoreOwner();
    std::abort();
}

}  // namespace

namespace ncurses {

StartedTerminal Start(std::FILE* in, std::FILE* out, const char* term, const TerminalOptions& options) {
    StartedTerminal started;
    auto failed = [&](std::string why) {
        static_cast<Outcome&>(started) = Outcome::Fail(std::move(why));
        return std::move(started);
    };
    const char* termName = term ? term : std::getenv("TERM");
    if (termName == nullptr || termName[0] == '\0')
        return failed("The terminal type is not known: set TERM (for example TERM=xterm-256color).");
    SCREEN* sp = newterm(term, out, in);
    if (sp == nullptr)
        return failed(std::string("The terminal type \"") + termName +
                      "\" is not known here: set TERM to a terminal this system knows (for example xterm-256color).");
    set_term(sp);
    if (!ValidCap(tigetstr("cup"))) {
        endwin();
        delscreen(sp);
        return failed(std::string("The terminal \"") + termName +
                      "\" cannot place the cursor; a full-screen terminal (for example xterm-256color) is needed.");
    }
    started.impl = std::make_unique<NcursesDevice::Impl>();
    NcursesDevice::Impl* impl = started.impl.get();
    impl->screen = sp;
    impl->in = in;
    impl->outFd = fileno(out);
    raw();
    nonl();
    noecho();
    keypad(stdscr, TRUE);
    // One write per update: curses flushes after every cursor move until it
    // has once come back from endwin (its "not yet initialised" state), and
    // it looks for typed-ahead input (a system call) during every update.
    endwin();
    doupdate();
    typeahead(-1);
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    if (options.mouse) {
        mouseinterval(0);
        mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON3_PRESSED | BUTTON3_CLICKED | BUTTON4_PRESSED |
                      BUTTON5_PRESSED | REPORT_MOUSE_POSITION,
                  nullptr);
        const char* kmous = tigetstr("kmous");
        if (ValidCap(kmous) && kmous[0] == '\033' && kmous[1] == '[') {
            WriteAll(fileno(out), kMotionOn);
            impl->motionReports = true;
        }
    }
    if (has_colors()) {
        start_color();
        impl->colours = COLORS;
    }
    impl->mono = MonochromeWanted(impl->colours, std::getenv("NO_COLOR"));
    impl->unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    impl->buildKeyTable();
    // Bracketed paste where the terminal offers it: by terminfo's BE and BD,
    // else the xterm requests for a terminal that knows them.
    const char* pasteOn = tigetstr("BE");
    const char* pasteOff = tigetstr("BD");
    if (ValidCap(pasteOn) && ValidCap(pasteOff)) {
        impl->pasteOn = WithoutPadding(pasteOn);
        impl->pasteOff = WithoutPadding(pasteOff);
    } else if (tigetflag("XT") > 0) {
        impl->pasteOn = kPasteOn;
        impl->pasteOff = kPasteOff;
    }
    if (!impl->pasteOn.empty()) WriteAll(impl->outFd, impl->pasteOn.c_str());
    // Too small a window: where the terminal knows the xterm requests, ask
    // it once for 80 x 25 before the request to the user goes up.
    if (impl->tooSmall() && tigetflag("XT") > 0) WriteAll(impl->outFd, kAskForScreenSize);
    return started;
}

}  // namespace ncurses

NcursesDevice::NcursesDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NcursesDevice::~NcursesDevice() {
    impl_->restore();
    if (gOwner == impl_.get()) {
        gOwner = nullptr;
        SetTerminalRestore(nullptr);
    }
    delscreen(impl_->screen);
}

OpenedTerminal NcursesDevice::open(const TerminalOptions& options) {
    OpenedTerminal opened;
    std::setlocale(LC_ALL, "");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        static_cast<Outcome&>(opened) =
            Outcome::Fail("This program needs a terminal: standard input and output must not be redirected.");
        return opened;
    }
    SaveShellModes(STDIN_FILENO);
    installSignalHandlers();  // before curses, so it keeps its hands off them
    InstallJobControlHandlers();
    StartedTerminal started = Start(stdin, stdout, nullptr, options);
    static_cast<Outcome&>(opened) = started;
    if (!started.ok()) return opened;
    std::unique_ptr<Impl>& impl = started.impl;
    impl->ownsTerminal = true;
    ChainResizeHandler();
    PrepareFatalRestore(*impl);
    InstallFatalSignalHandlers();
    ArmFatalRestore(true);
    AwaitSizeAnswer(*impl);
    gOwner = impl.get();
    SetTerminalRestore(RestoreOwner);
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(RestoreOwner);
        std::set_terminate(RestoreAndAbort);
    }
    opened.device.reset(new NcursesDevice(std::move(impl)));
    return opened;
}

OpenedTerminal NcursesDevice::openOn(std::FILE* in, std::FILE* out, const char* term, const TerminalOptions& options) {
    StartedTerminal started = Start(in, out, term, options);
    OpenedTerminal opened;
    static_cast<Outcome&>(opened) = started;
    if (started.ok()) opened.device.reset(new NcursesDevice(std::move(started.impl)));
    return opened;
}

void NcursesDevice::show(const CellGrid& cells, CursorState cursor) {
    impl_->last = cells;
    impl_->lastCursor = cursor;
    impl_->haveLast = true;
    impl_->paint();
}

bool NcursesDevice::canShowScreen() const {
    impl_->select();
    return !impl_->tooSmall();
}

void NcursesDevice::redraw() { impl_->repaintAll(); }

void NcursesDevice::suspend() { impl_->suspend(); }

void NcursesDevice::beep(int, int) {
    impl_->select();
    ::beep();
}

bool NcursesDevice::monochrome() const { return impl_->mono; }

void NcursesDevice::restore() { impl_->restore(); }

int NcursesDevice::colours() const { return impl_->colours; }

bool NcursesDevice::unicode() const { return impl_->unicode; }

std::pair<int, int> NcursesDevice::shownCursor() const {
    impl_->select();
    int y = 0, x = 0;
    getyx(curscr, y, x);
    return {x + 1, y + 1};
}

ShownCell NcursesDevice::shownAt(int col, int row) const {
    impl_->select();
    ShownCell out;
    cchar_t cc;
    if (mvwin_wch(curscr, row - 1, col - 1, &cc) != OK) return out;
    wchar_t w[CCHARW_MAX + 1] = {};
    attr_t a = 0;
    short pair = 0;
    getcchar(&cc, w, &a, &pair, nullptr);
    out.ch = static_cast<char32_t>(w[0]);
    out.altCharset = (a & A_ALTCHARSET) != 0;
    out.look.bold = (a & A_BOLD) != 0;
    out.look.dim = (a & A_DIM) != 0;
    out.look.reverse = (a & A_REVERSE) != 0;
    out.look.underline = (a & A_UNDERLINE) != 0;
    if (!impl_->mono) {
        short f = 7, b = 0;
        pair_content(pair, &f, &b);
        out.look.fg = f;
        out.look.bg = b;
    }
    return out;
}

}  // namespace vosk
