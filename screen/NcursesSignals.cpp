// The terminal device's signals: the handlers, the wake pipe they write to,
// job control, and the restore of the terminal when the program dies of a
// signal.
//
// Invariants: INT, TERM, HUP, QUIT, TSTP, CONT and WINCH handlers only set a
// flag and write a byte down a pipe of our own, so the poll() of a wait
// returns at once wherever the signal came; everything else happens at that
// wait. SEGV, BUS, FPE, ILL and ABRT restore the terminal from the handler
// itself, on an alternate stack, with async-signal-safe calls only (write,
// tcsetattr, sigaction, raise) and data prepared while the terminal was taken
// (the reset strings from terminfo and the shell's tty modes), then die of
// the same signal.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include "screen/Exit.h"
#include "screen/NcursesImpl.h"

namespace vosk {

namespace {

// Every xterm mouse mode off, for the fatal-signal restore (no curses there).
constexpr const char* kMouseOff = "\033[?1003l\033[?1002l\033[?1000l\033[?1006l";

// Signals: each handler notes its signal and writes a byte to the wake pipe,
// so the poll() of a wait returns at once, wherever the signal came.
volatile std::sig_atomic_t gSignal = 0;     // INT, TERM, HUP, QUIT: end
volatile std::sig_atomic_t gStopAsked = 0;  // TSTP from outside
volatile std::sig_atomic_t gContinued = 0;  // CONT
volatile std::sig_atomic_t gResized = 0;    // WINCH
int gWake[2] = {-1, -1};
struct sigaction gCursesWinch {};  // ncurses' own resize handler, chained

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

void OpenWakePipe() {
    if (gWake[0] >= 0) return;
    if (pipe2(gWake, O_NONBLOCK | O_CLOEXEC) != 0) gWake[0] = gWake[1] = -1;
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

}  // namespace

namespace ncurses {

int WakeFd() { return gWake[0]; }

void DrainWakePipe() {
    char buf[64];
    while (gWake[0] >= 0 && ::read(gWake[0], buf, sizeof buf) > 0) {}
}

bool Resized() { return gResized != 0; }

bool TakeResized() {
    const bool resized = gResized;
    gResized = 0;
    return resized;
}

void EndOnNotedSignal() {
    int sig = gSignal;
    if (sig != 0) {
        gSignal = 0;
        vosk::ExitOnSignal(sig);
    }
}

void SaveShellModes(int fd) { gHaveShellModes = tcgetattr(fd, &gShellModes) == 0; }

// Attributes off, mouse reports off, keypad off, cursor shown, alternate
// screen left.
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

void ArmFatalRestore(bool armed) { gTerminalTaken = armed ? 1 : 0; }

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

void InstallJobControlHandlers() {
    struct sigaction sa {};
    sa.sa_handler = NoteSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    for (int sig : {SIGTSTP, SIGCONT}) sigaction(sig, &sa, nullptr);
}

void ChainResizeHandler() {
    struct sigaction sa {};
    sa.sa_sigaction = NoteResize;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO;
    struct sigaction old {};
    sigaction(SIGWINCH, &sa, &old);
    if (old.sa_sigaction != NoteResize) gCursesWinch = old;
}

}  // namespace ncurses

using namespace ncurses;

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

void NcursesDevice::Impl::suspend() {
    if (ended) return;
    leave();
    if (ownsTerminal) {
        struct sigaction dfl {
        }, ours{};
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(SIGTSTP, &dfl, &ours);
        raise(SIGTSTP);
        sigaction(SIGTSTP, &ours, nullptr);
        gContinued = 0;   // that SIGCONT was the one we waited for
        DrainWakePipe();  // and its byte wakes no wait (the flags still count)
    }
    comeBack();
}

void NcursesDevice::Impl::handleSignals() {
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

}  // namespace vosk
