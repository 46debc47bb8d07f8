// Idle cost of the real programs: voskutil and ccscalc run in a pseudo-
// terminal of 80 x 25 (TERM=xterm-256color) in a scratch site folder, are
// driven to a screen that waits for a key, and are then left alone for a few
// seconds (the main menu, the setup editor with its clock, a rate editor,
// the calculator's menu and an input screen). The kernel counts for us: every time the process went to sleep and
// was woken (voluntary context switches, /proc/PID/status) and every read and
// write system call (/proc/PID/io). An idle menu should wake 0 times a
// second; an editor with a clock once a second, with one write.
//
// The programs are the ones beside the benchmarks executable, with V.HLP and
// CCS.DAT beside them (tools/install-site.sh puts them there).
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "bench/Bench.h"

namespace vosk::bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path ProgramDir() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// One field of a /proc file such as "voluntary_ctxt_switches:\t12".
long ProcField(const fs::path& file, const std::string& name) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == ':')
            return std::atol(line.c_str() + name.size() + 1);
    }
    return 0;
}

struct Counts {
    long wakeUps = 0;  // voluntary context switches, all threads
    long reads = 0;
    long writes = 0;
};

Counts CountsOf(pid_t pid) {
    Counts c;
    const fs::path proc = "/proc/" + std::to_string(pid);
    std::error_code ec;
    for (const auto& task : fs::directory_iterator(proc / "task", ec))
        c.wakeUps += ProcField(task.path() / "status", "voluntary_ctxt_switches");
    c.reads = ProcField(proc / "io", "syscr");
    c.writes = ProcField(proc / "io", "syscw");
    return c;
}

// A program running on the slave side of a pseudo-terminal; a thread keeps
// everything it writes.
class ProgramSession {
public:
    ProgramSession(const fs::path& program, const fs::path& dir) {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            setenv("VOSK_PRINTER", (dir / "printer.txt").c_str(), 1);
            execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        reader_ = std::thread([this] { drain(); });
    }
    ~ProgramSession() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        close(master_);
        reader_.join();
    }
    pid_t pid() const { return pid_; }

    void send(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }

    // Waits until text has been written (true) or the time is up.
    bool waitFor(const std::string& text, int seconds = 15) {
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        while (Clock::now() < end) {
            {
                std::lock_guard<std::mutex> lock(mu_);
                if (out_.find(text) != std::string::npos) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // Waits until nothing has been written for ms milliseconds.
    void settle(int ms = 300) {
        std::size_t before = SIZE_MAX;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mu_);
                if (out_.size() == before) return;
                before = out_.size();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        }
    }
    std::size_t bytes() {
        std::lock_guard<std::mutex> lock(mu_);
        return out_.size();
    }

private:
    void drain() {
        char buf[8192];
        for (;;) {
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) return;  // the program ended (EIO) or the master closed
            std::lock_guard<std::mutex> lock(mu_);
            out_.append(buf, static_cast<std::size_t>(n));
        }
    }

    pid_t pid_ = -1;
    int master_ = -1;
    std::thread reader_;
    std::mutex mu_;
    std::string out_;
};

// A scratch site folder with what the programs read.
fs::path MakeSite() {
    fs::path site = fs::temp_directory_path() / ("vosk-wakeups-" + std::to_string(getpid()));
    fs::create_directories(site);
    for (const char* f : {"V.HLP", "CCS.DAT"})
        if (fs::exists(ProgramDir() / f))
            fs::copy_file(ProgramDir() / f, site / f, fs::copy_options::overwrite_existing);
    return site;
}

constexpr int kIdleSeconds = 5;

// Leaves the program alone for kIdleSeconds and reports what it cost.
void MeasureIdle(ProgramSession& p, const std::string& what) {
    p.settle();
    const Counts before = CountsOf(p.pid());
    const std::size_t bytesBefore = p.bytes();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    const Counts after = CountsOf(p.pid());
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    Report(what + ": wake-ups", (after.wakeUps - before.wakeUps) / s, "/s");
    Report(what + ": writes", (after.writes - before.writes) / s, "/s");
    Report(what + ": reads", (after.reads - before.reads) / s, "/s");
    Report(what + ": bytes to the terminal", static_cast<double>(p.bytes() - bytesBefore) / s, "/s");
}

bool Ready(const fs::path& program) {
    if (fs::exists(program) && fs::exists(ProgramDir() / "V.HLP") && fs::exists(ProgramDir() / "CCS.DAT")) return true;
    Report("skipped: " + program.filename().string() + ", V.HLP or CCS.DAT missing (tools/install-site.sh)", 0, "");
    return false;
}

}  // namespace

VOSK_BENCH(wakeups_voskutil) {
    const fs::path program = ProgramDir() / "voskutil";
    if (!Ready(program)) return;
    const fs::path site = MakeSite();
    {
        ProgramSession p(program, site);
        if (!p.waitFor("Main Menu")) return Report("voskutil: no main menu", 0, "");
        MeasureIdle(p, "main menu");
        p.send("d");
        if (!p.waitFor("SYSTEM SET UP FILE")) return Report("voskutil: no setup editor", 0, "");
        p.send("e");
        if (!p.waitFor("ESC: Abort")) return Report("voskutil: no editing legend", 0, "");
        MeasureIdle(p, "setup editor, a field waiting (clock)");
        p.send("\x1b");
        p.settle();
        MeasureIdle(p, "setup editor, action bar waiting");
    }
    {
        // A rate editor has no clock: its fields wait for a key alone.
        ProgramSession p(program, site);
        if (!p.waitFor("Main Menu")) return Report("voskutil: no main menu", 0, "");
        p.send("a");
        if (!p.waitFor("SYSTEM SET UP FILE")) return Report("voskutil: no rate editor", 0, "");
        p.settle();
        p.send("e");
        MeasureIdle(p, "standard rate editor, a field waiting (no clock)");
    }
    fs::remove_all(site);
}

VOSK_BENCH(wakeups_ccscalc) {
    const fs::path program = ProgramDir() / "ccscalc";
    if (!Ready(program)) return;
    const fs::path site = MakeSite();
    {
        ProgramSession p(program, site);
        if (!p.waitFor("Select Calculation")) return Report("ccscalc: no calculation menu", 0, "");
        MeasureIdle(p, "calculation menu");
        p.send("\r");
        p.settle();
        MeasureIdle(p, "input screen");
    }
    fs::remove_all(site);
}

}  // namespace vosk::bench
