#include "printing/Printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "files/LinkRule.h"
#include "process/Settings.h"
#include "screen/Exit.h"

extern char** environ;

namespace vosk {

namespace {

std::string_view Trim(std::string_view s) {
    std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// "Printer DESTINATION WHAT: WHY", with the system's error behind it.
Outcome Failure(const std::string& destination, const char* what, const std::string& why, int systemError = 0) {
    return Outcome::Fail("Printer " + destination + " " + what + ": " + why, systemError);
}

// The same, for a system error: WHY is its text.
Outcome SystemFailure(const std::string& destination, const char* what, int systemError) {
    return Failure(destination, what, std::strerror(systemError), systemError);
}

// Keeps SIGPIPE from killing the program while it writes to a printer: the
// signal is blocked for the guard's life and one it raised is taken back
// before the old mask returns. A write to a reader that quit then fails with
// EPIPE, which is reported like any other failure.
class SigpipeGuard {
public:
    SigpipeGuard() {
        sigemptyset(&pipeSet_);
        sigaddset(&pipeSet_, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeSet_, &old_);
    }
    ~SigpipeGuard() {
        if (!wasPending_) {
            timespec zero{};
            while (sigtimedwait(&pipeSet_, nullptr, &zero) > 0) {}
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t pipeSet_;
    sigset_t old_;
    bool wasPending_ = false;
};

// While a job is handed over, the signals that end the program (INT, TERM,
// HUP, QUIT) are held back everywhere but inside its waits, which look at
// EndRequested() and then sleep with those signals let through in one step
// (ppoll). A signal that comes at any moment is either seen by the look or
// cuts the sleep short, so a wait gives up at once and the program ends.
class EndSignalsHeld {
public:
    EndSignalsHeld() {
        sigset_t ends;
        sigemptyset(&ends);
        for (int sig : kEndSignals) sigaddset(&ends, sig);
        pthread_sigmask(SIG_BLOCK, &ends, &old_);
        pthread_sigmask(SIG_SETMASK, nullptr, &sleeping_);
        for (int sig : kEndSignals)
            if (sigismember(&old_, sig) != 1) sigdelset(&sleeping_, sig);
    }
    ~EndSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

    // poll(2), except that it fails with ECANCELED once the program is to end.
    int poll(pollfd* fds, nfds_t count, int timeoutMs) {
        if (EndRequested()) return cancelled();
        timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
        int n = ::ppoll(fds, count, timeoutMs < 0 ? nullptr : &limit, &sleeping_);
        if (n < 0 && errno == EINTR && EndRequested()) return cancelled();
        return n;
    }

private:
    static constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    static int cancelled() {
        errno = ECANCELED;
        return -1;
    }
    sigset_t old_;
    sigset_t sleeping_;  // the mask inside a wait: the end signals as they were before
};

// Waits up to timeoutMs for fd to accept output. 0 when it may be written,
// else an errno (ETIMEDOUT when it never became ready, ECANCELED when the
// program is to end).
int WaitWritable(EndSignalsHeld& held, int fd, int timeoutMs) {
    pollfd p{fd, POLLOUT, 0};
    for (;;) {
        int n = held.poll(&p, 1, timeoutMs);
        if (n > 0) return 0;  // ready, or an error the write will name
        if (n == 0) return ETIMEDOUT;
        if (errno != EINTR) return errno;
    }
}

// "no response in 2 seconds", for a wait of that many milliseconds.
std::string NoResponse(int ms) {
    const int seconds = (ms + 999) / 1000;
    return "no response in " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds");
}

// What a job cut short because the program is ending says (seldom seen: the
// program ends at its next wait).
Outcome Stopped(const std::string& destination) {
    return Failure(destination, "stopped", "the program is ending", ECANCELED);
}

// Sends a job to a device or a plain file, appended.
Outcome DeliverToPath(const std::string& path, std::string_view job) {
    int flags = O_WRONLY | O_NONBLOCK | O_APPEND | O_NOCTTY;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // A missing device is a missing printer; only a plain file is made.
        if (errno != ENOENT || path.rfind("/dev/", 0) == 0) return SystemFailure(path, "not ready", errno);
        flags |= O_CREAT;
    }
    // A list written to a plain file follows a symlink only by the save's
    // rule, so a link another user planted cannot make it write elsewhere.
    const OpenedForWriting opened = OpenUnderLinkRule(path, flags, 0644, "a print job");
    if (!opened.ok()) return Failure(path, "not ready", opened.message, opened.systemError);
    const int fd = opened.fd;

    SigpipeGuard guard;
    EndSignalsHeld held;
    std::size_t done = 0;
    int err = 0;
    while (done < job.size()) {
        if ((err = WaitWritable(held, fd, PrinterReadyTimeoutMs)) != 0) break;
        ssize_t n = ::write(fd, job.data() + done, job.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        } else {
            err = n < 0 ? errno : EIO;
            break;
        }
    }
    int closeErr = ::close(fd) == 0 ? 0 : errno;
    if (err == ECANCELED) return Stopped(path);
    if (err == ETIMEDOUT) return Failure(path, "not ready", NoResponse(PrinterReadyTimeoutMs), ETIMEDOUT);
    if (err != 0) return SystemFailure(path, "failed", err);
    if (closeErr != 0 && closeErr != EINTR) return SystemFailure(path, "failed", closeErr);
    return Outcome::Done();
}

long long MonotonicMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The first line of what a spooler said on its error output.
std::string FirstLine(const std::string& text) {
    std::string_view s = Trim(text);
    s = s.substr(0, s.find('\n'));
    return std::string(Trim(s.substr(0, 200)));
}

// Runs a spooler command through /bin/sh with the job on its standard input.
// Its standard output is discarded (a spooler's "request id" would land on
// the screen); its error output is kept for the message. The command runs in
// a process group of its own, so that a command that never reads or never
// ends (its children included) is ended whole when timeoutMs pass without
// progress, or at once when the program is to end.
Outcome DeliverToCommand(const std::string& destination, const std::string& command, std::string_view job,
                         int timeoutMs) {
    if (command.empty()) return Failure(destination, "not ready", "no command given");
    int in[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return SystemFailure(destination, "not ready", errno);
    if (::pipe2(err, O_CLOEXEC) != 0) {
        int e = errno;
        ::close(in[0]);
        ::close(in[1]);
        return SystemFailure(destination, "not ready", e);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, pipeOnly;
    sigemptyset(&none);
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    // The command gets an ordinary signal setup whatever the program's own.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &pipeOnly);
    posix_spawnattr_setpgroup(&attr, 0);  // a group of its own, led by the shell
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    SigpipeGuard guard;
    EndSignalsHeld held;
    pid_t pid = -1;
    char shell[] = "/bin/sh", dashC[] = "-c";
    std::string cmd = command;
    char* argv[] = {shell, dashC, cmd.data(), nullptr};
    int spawnErr = posix_spawn(&pid, "/bin/sh", &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(in[0]);
    ::close(err[1]);
    if (spawnErr != 0) {
        ::close(in[1]);
        ::close(err[0]);
        return SystemFailure(destination, "not ready", spawnErr);
    }
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);

    // Feed the job and collect the error output together, so that neither
    // side can fill a pipe and stall the other.
    std::string errText;
    std::size_t done = 0;
    int writeErr = 0;
    int inFd = in[1], errFd = err[0];
    if (job.empty()) {
        ::close(inFd);
        inFd = -1;
    }
    long long deadline = MonotonicMs() + timeoutMs;
    bool timedOut = false, stopped = false;
    while (inFd >= 0 || errFd >= 0) {
        pollfd p[2] = {{inFd, POLLOUT, 0}, {errFd, POLLIN, 0}};
        long long left = deadline - MonotonicMs();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        int n = held.poll(p, 2, static_cast<int>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == ECANCELED) stopped = true;
            else writeErr = errno;
            break;
        }
        if (n == 0) continue;
        if (inFd >= 0 && p[0].revents != 0) {
            ssize_t w = ::write(inFd, job.data() + done, job.size() - done);
            if (w > 0) {
                done += static_cast<std::size_t>(w);
                deadline = MonotonicMs() + timeoutMs;
            } else if (w < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
                writeErr = errno;
            }
            if (writeErr != 0 || done == job.size()) {
                ::close(inFd);  // the spooler queues the job when its input closes
                inFd = -1;
            }
        }
        if (errFd >= 0 && p[1].revents != 0) {
            char buf[512];
            ssize_t r = ::read(errFd, buf, sizeof buf);
            if (r > 0) {
                if (errText.size() < 4096) errText.append(buf, static_cast<std::size_t>(r));
            } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
                ::close(errFd);
                errFd = -1;
            }
        }
    }
    if (inFd >= 0) ::close(inFd);
    if (errFd >= 0) ::close(errFd);
    // The whole group: the shell's children would outlive the shell alone.
    if (timedOut || stopped) ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (stopped) return Stopped(destination);

    std::string said = FirstLine(errText);
    auto withSaid = [&](std::string why) { return said.empty() ? why : why + ": " + said; };
    if (timedOut) return Failure(destination, "not ready", NoResponse(timeoutMs), ETIMEDOUT);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
        return Failure(destination, "failed", withSaid("exit status " + std::to_string(WEXITSTATUS(status))));
    if (WIFSIGNALED(status))
        return Failure(destination, "failed",
                       withSaid(std::string("stopped by signal ") + std::to_string(WTERMSIG(status))));
    if (writeErr != 0) return Failure(destination, "failed", withSaid(std::strerror(writeErr)), writeErr);
    return Outcome::Done();
}

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest = path;
    while (true) {
        std::size_t colon = rest.find(':');
        std::string dir(rest.substr(0, colon));
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + program;
        struct stat st;
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string_view::npos) return false;
        rest = rest.substr(colon + 1);
    }
}

}  // namespace

Printer::Printer(std::string destination) : destination_(std::move(destination)) {}

Printer::~Printer() = default;

void Printer::writeLine(std::string_view text) {
    job_.append(text);
    job_.append("\r\n");
}

Outcome Printer::endJob() {
    std::string job;
    job.swap(job_);
    if (job.empty()) return Outcome::Done();
    return deliver(job);
}

Outcome Printer::deliver(std::string_view job) {
    std::string_view dest = Trim(destination_);
    if (!dest.empty() && dest.front() == '|')
        return DeliverToCommand(destination_, std::string(Trim(dest.substr(1))), job, spoolerTimeoutMs_);
    if (dest.empty()) return Failure(destination_, "not ready", "no printer set");
    return DeliverToPath(std::string(dest), job);
}

std::string Printer::deliveryNotice() const {
    std::string_view dest = Trim(destination_);
    if (!dest.empty() && dest.front() == '|') return "Sent to " + std::string(Trim(dest.substr(1)));
    const std::string path(dest);
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "Sent to " + path;
    return "Written to " + path;
}

std::string Printer::printingNotice() const {
    std::string_view dest = Trim(destination_);
    if (!dest.empty() && dest.front() == '|') dest = Trim(dest.substr(1));
    return "Printing to " + std::string(dest) + " ...";
}

std::string DefaultPrinterDestination() {
    if (OnPath("lp")) return "|lp -o raw";
    for (const char* dev : {"/dev/usb/lp0", "/dev/lp0"})
        if (::access(dev, F_OK) == 0) return dev;
    return "/dev/lp0";
}

std::unique_ptr<Printer> OpenPrinter(const InstallationSettings& settings) {
    std::string dest(Trim(settings.printer));
    if (dest.empty()) dest = DefaultPrinterDestination();
    return std::make_unique<Printer>(std::move(dest));
}

}  // namespace vosk
