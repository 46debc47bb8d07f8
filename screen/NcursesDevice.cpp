// The terminal device over ncursesw. It owns the curses screen for its
// lifetime, its own copy of the cells last drawn (only changed cells are handed
// to curses, and after a resize everything is repainted from it), the colour
// pairs (allocated on first use), and the one table from curses key codes to
// key words.
//
// Invariants: the terminal is restored (endwin) on every way out: the
// destructor, ExitProgram, atexit, std::terminate and the signals INT, TERM,
// HUP and QUIT, which only set a flag that every key wait and pause checks.
// Waiting is always on the input with a timeout, never a spin. Nothing is
// drawn while the terminal is smaller than 80 x 25 except one line asking for
// a larger window; keys are still read.
#include "screen/NcursesDevice.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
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

#include "screen/Cp437.h"
#include "screen/Exit.h"

namespace vosk {

namespace {

constexpr const char* kTooSmall = "Please make the window at least 80 x 25";

// Movement reports for every mouse motion (not only with a button held), for
// xterm-like terminals; ncurses itself asks only for button reports.
constexpr const char* kMotionOn = "\033[?1003h";
constexpr const char* kMotionOff = "\033[?1003l";

volatile std::sig_atomic_t gSignal = 0;

extern "C" void NoteSignal(int sig) { gSignal = sig; }

// Ends the program when a signal came in; called by every wait.
void ExitOnSignal() {
    int sig = gSignal;
    if (sig != 0) {
        gSignal = 0;
        ExitProgram(128 + sig);
    }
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
    {10, Key::CtrlEnter},     {13, Key::Enter},         {127, Key::BackSpace},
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
            mvaddnstr(0, 0, kTooSmall, COLS);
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

    void resized() {
        select();
        drawnValid = false;
        clearok(curscr, TRUE);  // the terminal may have reflowed what it showed
        paint();
    }

    // Reads the rest of a CSI (Esc [) or SS3 (Esc O) sequence that curses could
    // not decode and drops it, so it is never typed into a field.
    void swallowSequence(wint_t first) {
        wint_t c = 0;
        for (int n = 0; n < 32; ++n) {
            wtimeout(stdscr, 0);
            if (wget_wch(stdscr, &c) == ERR) return;
            if (first == 'O') return;                 // SS3: one final character
            if (c >= 0x40 && c <= 0x7E) return;       // CSI final byte
        }
    }

    std::optional<KeyWord> mouseKey() {
        MEVENT ev;
        if (getmouse(&ev) != OK) return std::nullopt;
        const int previousRow = lastMouseRow;
        lastMouseRow = ev.y;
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
                resized();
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
                out = Key::Esc;  // a lone Esc: curses already waited ESCDELAY
                return Read::Key;
            }
            if (next != '[' && next != 'O') {
                // Esc typed ahead of another key (or Alt + a key): both count.
                unget_wch(static_cast<wchar_t>(next));
                out = Key::Esc;
                return Read::Key;
            }
            swallowSequence(next);
            return Read::Consumed;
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

    // True when the input has hung up.
    bool hungUp() const {
        pollfd p{fileno(in), POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) return false;
        return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    void restore() {
        if (ended || screen == nullptr) return;
        select();
        endwin();
        if (motionReports) WriteAll(outFd, kMotionOff);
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
                                           std::string& error) {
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
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(25);
    mouseinterval(0);
    mousemask(BUTTON1_PRESSED | BUTTON1_CLICKED | BUTTON3_PRESSED | BUTTON3_CLICKED | BUTTON4_PRESSED |
                  BUTTON5_PRESSED | REPORT_MOUSE_POSITION,
              nullptr);
    const char* kmous = tigetstr("kmous");
    if (ValidCap(kmous) && kmous[0] == '\033' && kmous[1] == '[') {
        WriteAll(fileno(out), kMotionOn);
        impl->motionReports = true;
    }
    if (has_colors()) {
        start_color();
        impl->colours = COLORS;
    }
    impl->mono = MonochromeWanted(impl->colours, std::getenv("NO_COLOR"));
    impl->unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    impl->buildKeyTable();
    return impl;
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
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

std::unique_ptr<NcursesDevice> NcursesDevice::open(std::string& error) {
    std::setlocale(LC_ALL, "");
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "This program needs a terminal: standard input and output must not be redirected.";
        return nullptr;
    }
    installSignalHandlers();  // before curses, so it keeps its hands off them
    auto impl = Start(stdin, stdout, nullptr, error);
    if (!impl) return nullptr;
    impl->ownsTerminal = true;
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
                                                     std::string& error) {
    auto impl = Start(in, out, term, error);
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
    // Curses waits on the input itself (it alone knows what it has buffered,
    // such as an Esc waiting for the rest of a sequence). A signal cuts its
    // wait short; an endless wait goes in slices of a second all the same, so
    // the signal flag is seen even where the wait was restarted.
    const std::int64_t deadline = timeoutMs < 0 ? 0 : NowMs() + timeoutMs;
    for (;;) {
        ExitOnSignal();
        int wait = 1000;
        if (timeoutMs >= 0) wait = static_cast<int>(std::max<std::int64_t>(0, deadline - NowMs()));
        const std::int64_t started = NowMs();
        KeyWord k = 0;
        Impl::Read r = d.readOne(wait, k);
        if (r == Impl::Read::Key) return k;
        if (r == Impl::Read::Consumed) continue;
        if (timeoutMs >= 0 && NowMs() >= deadline) return std::nullopt;
        if (NowMs() - started < wait && gSignal == 0 && d.hungUp()) {
            // The terminal is gone and no signal said so: end, do not spin.
            if (d.ownsTerminal) ExitProgram(128 + SIGHUP);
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
        if (r == Impl::Read::Nothing) return false;
    }
}

void NcursesDevice::beep(int, int) {
    impl_->select();
    ::beep();
}

void NcursesDevice::pause(int ms) {
    const std::int64_t deadline = NowMs() + ms;
    for (;;) {
        ExitOnSignal();
        std::int64_t left = deadline - NowMs();
        if (left <= 0) return;
        poll(nullptr, 0, static_cast<int>(left));
    }
}

std::time_t NcursesDevice::now() { return std::time(nullptr); }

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
