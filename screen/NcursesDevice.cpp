// The terminal device over ncursesw. It owns the curses screen for its
// lifetime, its own copy of the cells last drawn (only changed cells are handed
// to curses, and after a resize everything is repainted from it), the colour
// pairs (allocated on first use), and the one table from curses key codes to
// key words.
//
// Invariants: the terminal is restored (endwin) on every way out: the
// destructor, ExitProgram, atexit, std::terminate and the signals INT, TERM,
// HUP and QUIT, which only set a flag and wake the wait (a byte down a pipe of
// our own); SEGV, BUS, FPE, ILL and ABRT write the saved reset strings and the
// shell's tty modes from the handler itself, then die of the same signal.
// Waiting sleeps in poll() on the input and that pipe, never in slices: an
// idle program is woken only by a key, a signal or the timeout it asked for.
// TSTP and CONT (and the Ctrl-Z key) hand the terminal to the shell and take
// it back whole. Nothing is drawn while the terminal is smaller than 80 x 25
// except a request for a larger window that says how.
#include "screen/NcursesDevice.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unordered_map>
#include <vector>

#include "screen/Cp437.h"
#include "screen/Exit.h"

namespace vosk {

namespace {

constexpr const char* kTooSmall = "Please make the window at least 80 x 25";

// Movement reports for every mouse motion (not only with a button held), for
// xterm-like terminals; ncurses itself asks only for button reports.
constexpr const char* kMotionOn = "\033[?1003h";
constexpr const char* kMotionOff = "\033[?1003l";
// Every xterm mouse mode off, for the fatal-signal restore (no curses there).
constexpr const char* kMouseOff = "\033[?1003l\033[?1002l\033[?1000l\033[?1006l";
// Bracketed paste, where terminfo has no BE and BD of its own for a terminal
// that knows the xterm requests: pasted text then comes between 200~ and
// 201~, so it can be told from typing.
constexpr const char* kPasteOn = "\033[?2004h";
constexpr const char* kPasteOff = "\033[?2004l";
constexpr const char* kPasteStart = "[200~";  // what follows the Esc
constexpr const char* kPasteEnd = "[201~";
// The standard window-size request (as `resize -s 25 80` sends it).
constexpr const char* kAskForScreenSize = "\033[8;25;80t";
// How long start-up waits for the terminal to answer that request.
constexpr int kResizeAnswerMs = 300;

// Signals: each handler notes its signal and writes a byte to the wake pipe,
// so the poll() of a wait returns at once, wherever the signal came.
volatile std::sig_atomic_t gSignal = 0;      // INT, TERM, HUP, QUIT: end
volatile std::sig_atomic_t gStopAsked = 0;   // TSTP from outside
volatile std::sig_atomic_t gContinued = 0;   // CONT
volatile std::sig_atomic_t gResized = 0;     // WINCH
int gWake[2] = {-1, -1};
struct sigaction gCursesWinch {};            // ncurses' own resize handler, chained

void WakeTheWait() {
    if (gWake[1] < 0) return;
    const int saved = errno;
    (void)!::write(gWake[1], "!", 1);  // a full pipe already wakes the wait
    errno = saved;
}

extern "C" void NoteSignal(int sig) {
    if (sig == SIGTSTP) gStopAsked = 1;
    else if (sig == SIGCONT) gContinued = 1;
    else gSignal = sig;
    WakeTheWait();
}

extern "C" void NoteResize(int sig, siginfo_t* info, void* context) {
    gResized = 1;
    if (gCursesWinch.sa_flags & SA_SIGINFO) {
        if (gCursesWinch.sa_sigaction) gCursesWinch.sa_sigaction(sig, info, context);
    } else if (gCursesWinch.sa_handler != SIG_DFL && gCursesWinch.sa_handler != SIG_IGN) {
        gCursesWinch.sa_handler(sig);
    }
    WakeTheWait();
}

void DrainWakePipe() {
    char buf[64];
    while (gWake[0] >= 0 && ::read(gWake[0], buf, sizeof buf) > 0) {
    }
}

void OpenWakePipe() {
    if (gWake[0] >= 0) return;
    if (pipe2(gWake, O_NONBLOCK | O_CLOEXEC) != 0) gWake[0] = gWake[1] = -1;
}

// Ends the program when a signal came in; called by every wait.
void EndOnNotedSignal() {
    int sig = gSignal;
    if (sig != 0) {
        gSignal = 0;
        vosk::ExitOnSignal(sig);
    }
}

// What the fatal-signal handler writes and sets: filled in when the terminal
// is taken, used only while gTerminalTaken is set.
volatile std::sig_atomic_t gTerminalTaken = 0;
char gResetBytes[512];
std::size_t gResetLength = 0;
int gTerminalFd = -1;
termios gShellModes{};
bool gHaveShellModes = false;

// Only async-signal-safe calls: write, tcsetattr, sigaction, raise.
extern "C" void RestoreOnFatalSignal(int sig) {
    if (gTerminalTaken) {
        std::size_t done = 0;
        while (done < gResetLength) {
            ssize_t n = ::write(gTerminalFd, gResetBytes + done, gResetLength - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        if (gHaveShellModes) tcsetattr(gTerminalFd, TCSANOW, &gShellModes);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);  // the handler runs with SA_NODEFER: this ends the process
}

// A capability string without its padding ("$<5>"), for a plain write.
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

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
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

bool ValidCap(const char* s) { return s != nullptr && s != reinterpret_cast<const char*>(-1); }

// Curses key codes (and the control characters that have keys of their own)
// to key words. Codes below 0x100 are characters, the rest KEY_* codes.
struct KeyCode {
    int code;
    KeyWord key;
};
constexpr KeyCode kKeyCodes[] = {
    {0, Key::CtrlAt},         {3, Key::CtrlBreak},      {8, Key::BackSpace},      {9, Key::Tab},
    {10, Key::CtrlEnter},     {12, Key::CtrlL},         {13, Key::Enter},         {26, Key::CtrlZ},
    {127, Key::BackSpace},
    {KEY_BACKSPACE, Key::BackSpace}, {KEY_ENTER, Key::Enter}, {KEY_BTAB, Key::ShiftTab},
    {KEY_UP, Key::Up},        {KEY_DOWN, Key::Down},    {KEY_LEFT, Key::Left},
    {KEY_RIGHT, Key::Right},  {KEY_HOME, Key::Home},    {KEY_END, Key::End},
    {KEY_PPAGE, Key::PgUp},   {KEY_NPAGE, Key::PgDn},   {KEY_IC, Key::Ins},
    {KEY_DC, Key::Del},       {KEY_FIND, Key::Home},    {KEY_SELECT, Key::End},
    {KEY_A1, Key::Home},      {KEY_A3, Key::PgUp},      {KEY_C1, Key::End},
    {KEY_C3, Key::PgDn},
    {KEY_F(1), Key::F1},      {KEY_F(2), Key::F2},      {KEY_F(3), Key::F3},
    {KEY_F(4), Key::F4},      {KEY_F(5), Key::F5},      {KEY_F(6), Key::F6},
    {KEY_F(7), Key::F7},      {KEY_F(8), Key::F8},      {KEY_F(9), Key::F9},
    {KEY_F(10), Key::F10},
    {KEY_F(49), Key::AltF1},  // xterm: Alt + F1 (kf49)
};

// Modified keys that terminfo knows only by extended names; their curses
// codes are found at start.
struct NamedKey {
    const char* capability;
    KeyWord key;
};
constexpr NamedKey kNamedKeys[] = {
    {"kLFT5", Key::CtrlLeft}, {"kRIT5", Key::CtrlRight},
    {"kHOM5", Key::CtrlHome}, {"kEND5", Key::CtrlEnd},
};

// Home and End as PuTTY, rxvt, the Linux console and xterm's two cursor
// modes send them, whatever TERM says: what follows the Esc.
struct FallbackSequence {
    const char* rest;
    KeyWord key;
};
constexpr FallbackSequence kFallbackSequences[] = {
    {"[1~", Key::Home}, {"[7~", Key::Home}, {"[H", Key::Home}, {"OH", Key::Home},
    {"[4~", Key::End},  {"[8~", Key::End},  {"[F", Key::End},  {"OF", Key::End},
};

}  // namespace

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

    CellGrid last{};            // the cells of the latest show
    CursorState lastCursor{};
    bool haveLast = false;
    CellGrid drawn{};           // what curses was last given
    bool drawnValid = false;    // false: repaint every cell
    int cursorVisibility = -1;  // as last set with curs_set

    short pairs[16][8];         // allocated colour pairs, -1: not yet
    std::unordered_map<int, KeyWord> keys;
    std::optional<KeyWord> pending;  // seen by keyWaiting, not yet read
    int lastMouseRow = -1;
    MousePosition mouse;             // of the latest mouse event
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

    int pairFor(int fg, int bg) {
        short& p = pairs[fg & 15][bg & 7];
        if (p < 0) {
            int got = alloc_pair(fg, bg);
            p = static_cast<short>(got < 0 ? 0 : got);
        }
        return p;
    }

    void drawCell(int col, int row, Cell c) {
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

    void setCursorVisibility(int v) {
        if (v != cursorVisibility) {
            curs_set(v);
            cursorVisibility = v;
        }
    }

    // Brings the terminal up to date with the latest cells.
    void paint() {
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
        const CursorState& k = lastCursor;
        bool onScreen = k.col >= 1 && k.col <= ScreenCols && k.row >= 1 && k.row <= ScreenRows;
        if (haveLast && k.visible && onScreen) {
            move(k.row - 1, k.col - 1);
            setCursorVisibility(1);
        } else {
            setCursorVisibility(0);
        }
        refresh();
    }

    // Every cell again, from our own copy: after a resize (the terminal may
    // have reflowed what it showed), Ctrl-L, or coming back from the shell.
    void repaintAll() {
        select();
        drawnValid = false;
        clearok(curscr, TRUE);
        paint();
    }

    // Reads the rest of a CSI (Esc [) or SS3 (Esc O) sequence that curses could
    // not decode; it is never typed into a field. Returns what followed the
    // Esc.
    std::string readSequence(wint_t first) {
        std::string seq(1, static_cast<char>(first));
        wint_t c = 0;
        for (int n = 0; n < 32; ++n) {
            wtimeout(stdscr, 0);
            if (wget_wch(stdscr, &c) == ERR) break;
            if (c < 0x80) seq += static_cast<char>(c);
            if (first == 'O') break;                  // SS3: one final character
            if (c >= 0x40 && c <= 0x7E) break;        // CSI final byte
        }
        return seq;
    }

    std::optional<KeyWord> mouseKey() {
        MEVENT ev;
        if (getmouse(&ev) != OK) return std::nullopt;
        const int previousRow = lastMouseRow;
        lastMouseRow = ev.y;
        mouse = MousePosition{ev.x + 1, ev.y + 1};
        const mmask_t b = ev.bstate;
        if (b & (BUTTON1_PRESSED | BUTTON1_CLICKED)) return Key::MouseLeft;
        if (b & (BUTTON3_PRESSED | BUTTON3_CLICKED)) return Key::MouseRight;
        if (b & BUTTON4_PRESSED) return Key::MouseUp;
        if (b & BUTTON5_PRESSED) return Key::MouseDown;
        if ((b & REPORT_MOUSE_POSITION) && previousRow >= 0) {
            if (ev.y < previousRow) return Key::MouseUp;
            if (ev.y > previousRow) return Key::MouseDown;
        }
        return std::nullopt;
    }

    enum class Read { Nothing, Consumed, Key };

    // One input unit from curses, waiting at most delayMs (0: only what is
    // there). Consumed: something came that is no key (a resize, a mouse
    // event of no interest, an undecoded sequence).
    Read readOne(int delayMs, KeyWord& out) {
        select();
        wtimeout(stdscr, delayMs);
        wint_t c = 0;
        int kind = wget_wch(stdscr, &c);
        if (kind == ERR) return Read::Nothing;
        if (kind == KEY_CODE_YES) {
            if (c == KEY_RESIZE) {
                repaintAll();
                return Read::Consumed;
            }
            if (c == KEY_MOUSE) {
                auto k = mouseKey();
                if (!k) return Read::Consumed;
                out = *k;
                return Read::Key;
            }
        } else if (c == 27) {
            wtimeout(stdscr, 0);
            wint_t next = 0;
            if (wget_wch(stdscr, &next) == ERR) {
                out = inPaste ? Key::PastedControl : Key::Esc;  // a lone Esc: curses already waited ESCDELAY
                return Read::Key;
            }
            if (next != '[' && next != 'O') {
                // Esc typed ahead of another key (or Alt + a key): both count.
                unget_wch(static_cast<wchar_t>(next));
                out = inPaste ? Key::PastedControl : Key::Esc;
                return Read::Key;
            }
            const std::string seq = readSequence(next);
            if (seq == kPasteStart || seq == kPasteEnd) {
                inPaste = seq == kPasteStart;
                return Read::Consumed;
            }
            if (inPaste) {  // an escape sequence inside the pasted text is no key
                out = Key::PastedControl;
                return Read::Key;
            }
            for (const auto& f : kFallbackSequences)
                if (seq == f.rest) {
                    out = f.key;
                    return Read::Key;
                }
            return Read::Consumed;
        }
        // Pasted text is typed as characters: Tab, a line end or any other
        // control character in it (or a key curses decoded from it) is none
        // of the keys it would be when typed.
        if (inPaste && (kind == KEY_CODE_YES || c < 0x20 || c == 0x7F)) {
            out = Key::PastedControl;
            return Read::Key;
        }
        // Characters and key codes share the table; only ASCII characters
        // are looked up, so a typed code point never passes for a KEY_ code.
        if (kind == KEY_CODE_YES || c < 0x80) {
            auto it = keys.find(static_cast<int>(c));
            if (it != keys.end()) {
                out = it->second;
                return Read::Key;
            }
        }
        if (kind == KEY_CODE_YES) return Read::Consumed;  // a key we have no word for
        if (c < 0x20) {
            out = CharKey(static_cast<std::uint8_t>(c));  // Ctrl + letter
            return Read::Key;
        }
        auto ch = Cp437FromUnicode(static_cast<char32_t>(c));
        if (!ch) return Read::Consumed;
        out = CharKey(*ch);
        return Read::Key;
    }

    void buildKeyTable() {
        for (const auto& k : kKeyCodes) keys[k.code] = k.key;
        for (const auto& n : kNamedKeys) {
            const char* seq = tigetstr(n.capability);
            if (!ValidCap(seq)) continue;
            int code = key_defined(seq);
            if (code > 0) keys[code] = n.key;
        }
    }

    // What ended a sleep on the input and the wake pipe.
    enum class Wake { Input, HangUp, Signal, Timeout };

    // Sleeps until input comes, a signal arrives or timeoutMs (< 0: no limit)
    // passes: the only place a key wait blocks.
    Wake sleep(int timeoutMs) {
        pollfd p[2] = {{fileno(in), POLLIN, 0}, {gWake[0], POLLIN, 0}};
        const int n = poll(p, gWake[0] >= 0 ? 2 : 1, timeoutMs);
        if (n == 0) return Wake::Timeout;
        if (n < 0) return Wake::Signal;  // EINTR: a signal without the pipe
        if (gWake[0] >= 0 && p[1].revents) {
            DrainWakePipe();
            return Wake::Signal;
        }
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Wake::HangUp;
        return Wake::Input;
    }

    // Leave curses mode for the shell (for good, or while suspended).
    void leave() {
        select();
        gTerminalTaken = 0;
        endwin();
        if (motionReports) WriteAll(outFd, kMotionOff);
        if (!pasteOff.empty()) WriteAll(outFd, pasteOff.c_str());
        inPaste = false;
    }

    // Back from the shell: curses mode again, and the whole screen.
    void comeBack() {
        repaintAll();  // the refresh puts the terminal back in program mode
        if (motionReports) WriteAll(outFd, kMotionOn);
        if (!pasteOn.empty()) WriteAll(outFd, pasteOn.c_str());
        gTerminalTaken = ownsTerminal ? 1 : 0;
    }

    // Ctrl-Z or SIGTSTP: the terminal as the shell had it, the process
    // stopped; `fg` (SIGCONT) continues here. A device on other files (a test)
    // gives the terminal back and takes it again without stopping.
    void suspend() {
        if (ended) return;
        leave();
        if (ownsTerminal) {
            struct sigaction dfl {}, ours {};
            dfl.sa_handler = SIG_DFL;
            sigemptyset(&dfl.sa_mask);
            sigaction(SIGTSTP, &dfl, &ours);
            raise(SIGTSTP);
            sigaction(SIGTSTP, &ours, nullptr);
            gContinued = 0;  // that SIGCONT was the one we waited for
            DrainWakePipe();  // and its byte wakes no wait (the flags still count)
        }
        comeBack();
    }

    // What the signal handlers noted: end, suspend, or repaint after a stop
    // that was not ours (SIGSTOP, then SIGCONT).
    void handleSignals() {
        EndOnNotedSignal();
        if (gStopAsked) {
            gStopAsked = 0;
            suspend();
        }
        if (gContinued) {
            gContinued = 0;
            if (!ended) {
                leave();
                comeBack();
            }
        }
    }

    void restore() {
        if (ended || screen == nullptr) return;
        leave();
        ended = true;
    }
};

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

// Starts curses on the files and sets up everything but the exit paths.
std::unique_ptr<NcursesDevice::Impl> Start(std::FILE* in, std::FILE* out, const char* term,
                                           const TerminalOptions& options, std::string& error) {
    const char* termName = term ? term : std::getenv("TERM");
    if (termName == nullptr || termName[0] == '\0') {
        error = "The terminal type is not known: set TERM (for example TERM=xterm-256color).";
        return nullptr;
    }
    SCREEN* sp = newterm(term, out, in);
    if (sp == nullptr) {
        error = std::string("The terminal type \"") + termName +
                "\" is not known here: set TERM to a terminal this system knows (for example xterm-256color).";
        return nullptr;
    }
    set_term(sp);
    if (!ValidCap(tigetstr("cup"))) {
        endwin();
        delscreen(sp);
        error = std::string("The terminal \"") + termName +
                "\" cannot place the cursor; a full-screen terminal (for example xterm-256color) is needed.";
        return nullptr;
    }
    auto impl = std::make_unique<NcursesDevice::Impl>();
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
    return impl;
}

// Waits a moment for the answer to the size request: the terminal resizes
// (SIGWINCH) or says nothing. Only with the wake pipe of open().
void AwaitSizeAnswer(NcursesDevice::Impl& d) {
    if (!d.tooSmall() || tigetflag("XT") <= 0 || gWake[0] < 0) return;
    const std::int64_t deadline = NowMs() + kResizeAnswerMs;
    while (!gResized) {
        const std::int64_t left = deadline - NowMs();
        if (left <= 0) return;
        pollfd p{gWake[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) > 0) DrainWakePipe();
        EndOnNotedSignal();
    }
    winsize ws{};
    if (ioctl(d.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        d.select();
        resize_term(ws.ws_row, ws.ws_col);
    }
}

// The reset strings the fatal-signal handler writes, taken from terminfo
// while curses runs: attributes off, mouse reports off, keypad off, cursor
// shown, alternate screen left.
void PrepareFatalRestore(const NcursesDevice::Impl& d) {
    std::string bytes;
    auto add = [&](const char* cap) {
        const char* s = tigetstr(cap);
        if (ValidCap(s)) bytes += WithoutPadding(s);
    };
    add("sgr0");
    if (d.motionReports) bytes += kMouseOff;
    bytes += d.pasteOff;
    add("rmkx");
    add("cnorm");
    add("rmcup");
    gResetLength = std::min(bytes.size(), sizeof gResetBytes);
    std::memcpy(gResetBytes, bytes.data(), gResetLength);
    gTerminalFd = d.outFd;
}

void InstallFatalSignalHandlers() {
    static std::vector<char> altStack(64 * 1024);  // a stack overflow still restores
    stack_t ss{};
    ss.ss_sp = altStack.data();
    ss.ss_size = altStack.size();
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = RestoreOnFatalSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
}

// TSTP and CONT, before curses starts so that it leaves them to us.
void InstallJobControlHandlers() {
    struct sigaction sa {};
    sa.sa_handler = NoteSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (int sig : {SIGTSTP, SIGCONT}) sigaction(sig, &sa, nullptr);
}

// WINCH after curses starts: its own handler (which makes the KEY_RESIZE)
// runs first, then the wait wakes.
void ChainResizeHandler() {
    struct sigaction sa {};
    sa.sa_sigaction = NoteResize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;
    struct sigaction old {};
    sigaction(SIGWINCH, &sa, &old);
    if (old.sa_sigaction != NoteResize) gCursesWinch = old;
}

}  // namespace

NcursesDevice::NcursesDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NcursesDevice::~NcursesDevice() {
    impl_->restore();
    if (gOwner == impl_.get()) {
        gOwner = nullptr;
        SetTerminalRestore(nullptr);
    }
    delscreen(impl_->screen);
}

void NcursesDevice::installSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = NoteSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a wait returns EINTR and sees the flag
    OpenWakePipe();
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    SetEndRequestedCheck([] { return gSignal != 0; });  // waits outside the device stop too
}

std::unique_ptr<NcursesDevice> NcursesDevice::open(std::string& error, const TerminalOptions& options) {
    std::setlocale(LC_ALL, "");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "This program needs a terminal: standard input and output must not be redirected.";
        return nullptr;
    }
    gHaveShellModes = tcgetattr(STDIN_FILENO, &gShellModes) == 0;
    installSignalHandlers();  // before curses, so it keeps its hands off them
    InstallJobControlHandlers();
    auto impl = Start(stdin, stdout, nullptr, options, error);
    if (!impl) return nullptr;
    impl->ownsTerminal = true;
    ChainResizeHandler();
    PrepareFatalRestore(*impl);
    InstallFatalSignalHandlers();
    gTerminalTaken = 1;
    AwaitSizeAnswer(*impl);
    gOwner = impl.get();
    SetTerminalRestore(RestoreOwner);
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(RestoreOwner);
        std::set_terminate(RestoreAndAbort);
    }
    return std::unique_ptr<NcursesDevice>(new NcursesDevice(std::move(impl)));
}

std::unique_ptr<NcursesDevice> NcursesDevice::openOn(std::FILE* in, std::FILE* out, const char* term,
                                                     std::string& error, const TerminalOptions& options) {
    auto impl = Start(in, out, term, options, error);
    if (!impl) return nullptr;
    return std::unique_ptr<NcursesDevice>(new NcursesDevice(std::move(impl)));
}

void NcursesDevice::show(const CellGrid& cells, CursorState cursor) {
    impl_->last = cells;
    impl_->lastCursor = cursor;
    impl_->haveLast = true;
    impl_->paint();
}

std::optional<KeyWord> NcursesDevice::readKey(int timeoutMs) {
    Impl& d = *impl_;
    if (d.pending) {
        auto k = d.pending;
        d.pending.reset();
        return k;
    }
    const std::int64_t deadline = timeoutMs < 0 ? 0 : NowMs() + timeoutMs;
    for (;;) {
        d.handleSignals();
        if (d.mayHaveInput) {
            // What curses holds or the terminal sent; curses alone knows what
            // it has buffered, such as an Esc waiting for the rest of a
            // sequence (it waits ESCDELAY for that itself).
            KeyWord k = 0;
            Impl::Read r = d.readOne(0, k);
            if (r == Impl::Read::Key) return k;
            if (r == Impl::Read::Consumed) continue;
            d.mayHaveInput = false;
        }
        int wait = -1;
        if (timeoutMs >= 0) {
            wait = static_cast<int>(std::max<std::int64_t>(0, deadline - NowMs()));
            if (wait == 0) return std::nullopt;
        }
        const Impl::Wake w = d.sleep(wait);
        if (w == Impl::Wake::Timeout) return std::nullopt;
        d.mayHaveInput = true;
        if (w == Impl::Wake::HangUp) {
            KeyWord k = 0;
            Impl::Read r = d.readOne(0, k);
            if (r == Impl::Read::Key) return k;
            if (r == Impl::Read::Consumed) continue;
            // The terminal is gone and no signal said so: end, do not spin.
            if (d.ownsTerminal) vosk::ExitOnSignal(SIGHUP);
            return std::nullopt;
        }
    }
}

bool NcursesDevice::keyWaiting() {
    Impl& d = *impl_;
    if (d.pending) return true;
    for (;;) {
        KeyWord k = 0;
        Impl::Read r = d.readOne(0, k);
        if (r == Impl::Read::Key) {
            d.pending = k;
            return true;
        }
        if (r == Impl::Read::Nothing) {
            d.mayHaveInput = false;
            return false;
        }
    }
}

MousePosition NcursesDevice::mousePosition() const { return impl_->mouse; }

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

void NcursesDevice::pause(int ms) {
    Impl& d = *impl_;
    const std::int64_t deadline = NowMs() + ms;
    for (;;) {
        d.handleSignals();
        std::int64_t left = deadline - NowMs();
        if (left <= 0) return;
        // A pause leaves keys for the next wait, except while the window is
        // too small: what is typed then is typed blind and is refused as it
        // comes, as a key wait refuses it.
        d.select();
        const bool refuseKeys = d.tooSmall() && !d.pending;
        pollfd p[2] = {{gWake[0], POLLIN, 0}, {fileno(d.in), POLLIN, 0}};
        pollfd* first = gWake[0] >= 0 ? &p[0] : &p[1];
        const int count = (gWake[0] >= 0 ? 1 : 0) + (refuseKeys ? 1 : 0);
        if (poll(first, static_cast<nfds_t>(count), static_cast<int>(left)) <= 0) continue;
        if (gWake[0] >= 0 && p[0].revents) DrainWakePipe();
        const bool resized = gResized;
        gResized = 0;
        if (!refuseKeys && !resized) continue;
        // Also takes a resize in: a window made large enough shows the
        // screen at once, and the keys after that wait for the next key wait.
        for (;;) {
            KeyWord k = 0;
            Impl::Read r = d.readOne(0, k);
            if (r == Impl::Read::Nothing) break;
            if (r == Impl::Read::Consumed) continue;
            if (!d.tooSmall()) {
                d.pending = k;
                break;
            }
            if (k == Key::CtrlL) d.repaintAll();
            else if (k == Key::CtrlZ) d.suspend();
            else if (!IsMouse(k)) ::beep();
        }
    }
}

void NcursesDevice::dropTypedKeys() {
    Impl& d = *impl_;
    d.pending.reset();
    d.select();
    flushinp();  // what curses holds and what the terminal has sent
    d.mayHaveInput = true;
    d.inPaste = false;
}

int NcursesDevice::msToNextSecond() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    // One millisecond past the change, so time() has moved on when we wake.
    return 1000 - static_cast<int>(ts.tv_nsec / 1000000) + 1;
}

std::time_t NcursesDevice::now() {
    // The clock msToNextSecond() counts on (time() may lag it by a tick).
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec;
}

bool NcursesDevice::monochrome() const { return impl_->mono; }

void NcursesDevice::restore() { impl_->restore(); }

int NcursesDevice::colours() const { return impl_->colours; }

bool NcursesDevice::unicode() const { return impl_->unicode; }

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
