// The terminal device's input: the one table from curses key codes to key
// words, the sequences curses does not decode (Home and End as other
// terminals send them, bracketed paste), the mouse, and every wait.
//
// Invariants: a wait sleeps in one poll() on the input and the wake pipe,
// never in slices: an idle program is woken only by a key, a signal or the
// timeout it asked for; curses is asked, with no delay, only for what it has
// buffered. Inside a paste no character is read as a control key.
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include "screen/Cp437.h"
#include "screen/Exit.h"
#include "screen/NcursesImpl.h"

namespace vosk {

using namespace ncurses;

namespace {

constexpr const char* kPasteStart = "[200~";  // what follows the Esc
constexpr const char* kPasteEnd = "[201~";
// How long start-up waits for the terminal to answer the size request.
constexpr int kResizeAnswerMs = 300;

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Curses key codes (and the control characters that have keys of their own)
// to key words. Codes below 0x100 are characters, the rest KEY_* codes.
struct KeyCode {
    int code;
    KeyWord key;
};
constexpr KeyCode kKeyCodes[] = {
    {0, Key::CtrlAt},        {3, Key::CtrlBreak},
    {8, Key::BackSpace},     {9, Key::Tab},
    {10, Key::CtrlEnter},    {12, Key::CtrlL},
    {13, Key::Enter},        {26, Key::CtrlZ},
    {127, Key::BackSpace},   {KEY_BACKSPACE, Key::BackSpace},
    {KEY_ENTER, Key::Enter}, {KEY_BTAB, Key::ShiftTab},
    {KEY_UP, Key::Up},       {KEY_DOWN, Key::Down},
    {KEY_LEFT, Key::Left},   {KEY_RIGHT, Key::Right},
    {KEY_HOME, Key::Home},   {KEY_END, Key::End},
    {KEY_PPAGE, Key::PgUp},  {KEY_NPAGE, Key::PgDn},
    {KEY_IC, Key::Ins},      {KEY_DC, Key::Del},
    {KEY_FIND, Key::Home},   {KEY_SELECT, Key::End},
    {KEY_A1, Key::Home},     {KEY_A3, Key::PgUp},
    {KEY_C1, Key::End},      {KEY_C3, Key::PgDn},
    {KEY_F(1), Key::F1},     {KEY_F(2), Key::F2},
    {KEY_F(3), Key::F3},     {KEY_F(4), Key::F4},
    {KEY_F(5), Key::F5},     {KEY_F(6), Key::F6},
    {KEY_F(7), Key::F7},     {KEY_F(8), Key::F8},
    {KEY_F(9), Key::F9},     {KEY_F(10), Key::F10},
    {KEY_F(49), Key::AltF1},  // xterm: Alt + F1 (kf49)
};

// Modified keys that terminfo knows only by extended names; their curses
// codes are found at start.
struct NamedKey {
    const char* capability;
    KeyWord key;
};
constexpr NamedKey kNamedKeys[] = {
    {"kLFT5", Key::CtrlLeft},
    {"kRIT5", Key::CtrlRight},
    {"kHOM5", Key::CtrlHome},
    {"kEND5", Key::CtrlEnd},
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

std::string NcursesDevice::Impl::readSequence(wint_t first) {
    std::string seq(1, static_cast<char>(first));
    wint_t c = 0;
    for (int n = 0; n < 32; ++n) {
        wtimeout(stdscr, 0);
        if (wget_wch(stdscr, &c) == ERR) break;
        if (c < 0x80) seq += static_cast<char>(c);
        if (first == 'O') break;            // SS3: one final character
        if (c >= 0x40 && c <= 0x7E) break;  // CSI final byte
    }
    return seq;
}

std::optional<KeyWord> NcursesDevice::Impl::mouseKey() {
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

NcursesDevice::Impl::Read NcursesDevice::Impl::readOne(int delayMs, KeyWord& out) {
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

void NcursesDevice::Impl::buildKeyTable() {
    for (const auto& k : kKeyCodes) keys[k.code] = k.key;
    for (const auto& n : kNamedKeys) {
        const char* seq = tigetstr(n.capability);
        if (!ValidCap(seq)) continue;
        int code = key_defined(seq);
        if (code > 0) keys[code] = n.key;
    }
}

NcursesDevice::Impl::Wake NcursesDevice::Impl::sleep(int timeoutMs) {
    const int wake = WakeFd();
    pollfd p[2] = {{fileno(in), POLLIN, 0}, {wake, POLLIN, 0}};
    const int n = poll(p, wake >= 0 ? 2 : 1, timeoutMs);
    if (n == 0) return Wake::Timeout;
    if (n < 0) return Wake::Signal;  // EINTR: a signal without the pipe
    if (wake >= 0 && p[1].revents) {
        DrainWakePipe();
        return Wake::Signal;
    }
    if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) return Wake::HangUp;
    return Wake::Input;
}

namespace ncurses {

void AwaitSizeAnswer(NcursesDevice::Impl& d) {
    const int wake = WakeFd();
    if (!d.tooSmall() || tigetflag("XT") <= 0 || wake < 0) return;
    const std::int64_t deadline = NowMs() + kResizeAnswerMs;
    while (!Resized()) {
        const std::int64_t left = deadline - NowMs();
        if (left <= 0) return;
        pollfd p{wake, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) > 0) DrainWakePipe();
        EndOnNotedSignal();
    }
    winsize ws{};
    if (ioctl(d.outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        d.select();
        resize_term(ws.ws_row, ws.ws_col);
    }
}

}  // namespace ncurses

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
        const int wake = WakeFd();
        pollfd p[2] = {{wake, POLLIN, 0}, {fileno(d.in), POLLIN, 0}};
        pollfd* first = wake >= 0 ? &p[0] : &p[1];
        const int count = (wake >= 0 ? 1 : 0) + (refuseKeys ? 1 : 0);
        if (poll(first, static_cast<nfds_t>(count), static_cast<int>(left)) <= 0) continue;
        if (wake >= 0 && p[0].revents) DrainWakePipe();
        const bool resized = TakeResized();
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

}  // namespace vosk
