// The writer's lock: what taking and letting go of it costs when nobody
// else holds it (beside a whole save of 350 tables, which takes it once),
// how soon after the holder lets go a waiting writer has it, and how long
// and at what processor cost a writer waits for a lock that stays held.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "files/AtomicFile.h"
#include "files/WriterLock.h"
#include "rates/RateTable.h"
#include "rates/RecordFile.h"

namespace vosk::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double CpuMs() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

struct Folder {
    std::string path;
    int fd = -1;
    Folder() {
        char name[] = "/tmp/vosk-bench-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        path = name;
        fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    ~Folder() {
        close(fd);
        std::string cmd = "rm -rf '" + path + "'";
        [[maybe_unused]] int rc = std::system(cmd.c_str());
    }
};

}  // namespace

VOSK_BENCH(writer_lock) {
    Folder dir;
    const int rounds = 10000;
    auto t0 = Clock::now();
    for (int i = 0; i < rounds; ++i)
        if (!LockForWriting(dir.fd, "rates.dat", std::chrono::milliseconds{0}).held()) std::abort();
    Report("take and let go of the lock, nobody else holding it (mean of 10,000)", Ms(t0, Clock::now()) * 1000 / rounds,
           "us");
    const std::string rates = dir.path + "/rates.dat";
    t0 = Clock::now();
    for (int i = 0; i < rounds; ++i)
        if (!LockForSaving(rates).lock.held()) std::abort();
    Report("the same by a file's path, links followed (mean of 10,000)", Ms(t0, Clock::now()) * 1000 / rounds, "us");

    // A save of 350 tables, which takes the lock once (RecordFile) and
    // shares it once (the save).
    {
        std::vector<std::uint8_t> all(350 * RateTable::Size, 7);
        if (!SaveFileAtomically(rates, all, NewFileAccess::Shared)) std::abort();
        RecordFile file(rates, RateTable::Size);
        RateTable table;
        double best = 1e300;
        for (int i = 0; i < 10; ++i) {
            t0 = Clock::now();
            if (!file.write(175, table.bytes).ok()) std::abort();
            best = std::min(best, Ms(t0, Clock::now()));
        }
        Report("write one record of 350 tables, lock included (best of 10)", best, "ms");
    }

    // Another program holds the lock for a while; how soon after it lets go
    // the waiting writer has it (the waiter sleeps in the kernel's flock).
    // The holder notes the moment just before it lets go; both clocks are
    // the system's monotonic one.
    for (int holdMs : {5, 20, 100, 500}) {
        double worst = 0, sum = 0;
        const int rounds = holdMs <= 20 ? 20 : 4;
        for (int round = 0; round < rounds; ++round) {
            int ready[2], released[2];
            if (pipe(ready) != 0 || pipe(released) != 0) std::abort();
            pid_t pid = fork();
            if (pid == 0) {
                int fd = open((dir.path + "/.sup.dat.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
                if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
                [[maybe_unused]] ssize_t n = write(ready[1], "r", 1);
                usleep(static_cast<useconds_t>(holdMs) * 1000);
                const Clock::time_point at = Clock::now();
                n = write(released[1], &at, sizeof at);
                close(fd);
                _exit(0);
            }
            char c;
            if (read(ready[0], &c, 1) != 1) std::abort();
            WriterLock lock = LockForWriting(dir.fd, "sup.dat");
            const Clock::time_point taken = Clock::now();
            if (!lock.held()) std::abort();
            Clock::time_point at;
            if (read(released[0], &at, sizeof at) != static_cast<ssize_t>(sizeof at)) std::abort();
            waitpid(pid, nullptr, 0);
            for (int fd : {ready[0], ready[1], released[0], released[1]}) close(fd);
            const double late = Ms(at, taken);
            worst = std::max(worst, late);
            sum += late;
        }
        const std::string held = "held " + std::to_string(holdMs) + " ms by another program: taken after its release";
        Report(held + " (mean of " + std::to_string(rounds) + ")", sum * 1000 / rounds, "us");
        Report(held + " (worst of " + std::to_string(rounds) + ")", worst * 1000, "us");
    }

    // A lock that stays held: the whole wait, and the processor time it uses.
    {
        int other = open((dir.path + "/.vcomm.dat.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
        if (other < 0 || flock(other, LOCK_EX) != 0) std::abort();
        const double cpu0 = CpuMs();
        t0 = Clock::now();
        WriterLock lock = LockForWriting(dir.fd, "vcomm.dat");
        const double waited = Ms(t0, Clock::now());
        const double cpu = CpuMs() - cpu0;
        if (lock.taken().status != Status::Busy) std::abort();
        close(other);
        Report("a lock that stays held: refused after", waited, "ms");
        Report("processor time used by that wait", cpu, "ms");
    }
}

}  // namespace vosk::bench
