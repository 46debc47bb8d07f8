// The writer's lock: held off while another program holds it, taken when
// that program lets go or is killed, given up at once when a signal asks the
// program to end, shared by the writers of one process, and never made
// through, or on, anything planted under the lock file's name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "files/WriterLock.h"
#include "tests/setup/TestFiles.h"

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testing::Bytes;
using testing::Exists;
using testing::Listing;
using testing::ReadBytes;
using testing::RunAsNobody;
using testing::TempDir;
using testing::WriteBytes;

// The site folder as a save holds it.
struct Folder {
    explicit Folder(const TempDir& dir) : fd(open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder() { close(fd); }
    int fd;
};

// Another program's hold on the lock file: its own open file, flocked.
int HoldElsewhere(const std::string& lockFile) {
    int fd = open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
}

bool LockedElsewhere(const std::string& lockFile) {
    int fd = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return locked;
}

// How this process has the lock file open: the access mode (O_RDONLY,
// O_RDWR) of each of its descriptors of it.
std::vector<int> OpenModes(const std::string& lockFile) {
    std::vector<int> modes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) != lockFile) continue;
        const int flags = fcntl(std::stoi(entry.path().filename().string()), F_GETFL);
        if (flags >= 0) modes.push_back(flags & O_ACCMODE);
    }
    return modes;
}

// Another program that holds the lock file and then, step by step, sleeps
// and sends this process a signal, until its last step lets go (it ends).
struct Step {
    int afterMs;
    int signal;  // 0: let go
};
pid_t HoldThenAct(const std::string& lockFile, std::initializer_list<Step> steps) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        int fd = open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
        if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(1);
        [[maybe_unused]] ssize_t n = write(ready[1], "r", 1);
        for (const Step& s : steps) {
            usleep(static_cast<useconds_t>(s.afterMs) * 1000);
            if (s.signal == 0) _exit(0);
            kill(parent, s.signal);
        }
        for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    EXPECT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    return pid;
}

volatile sig_atomic_t gEndAsked = 0;
volatile sig_atomic_t gTimerSignals = 0;
extern "C" void AskToEnd(int) { gEndAsked = 1; }
extern "C" void Ignore(int) {}
extern "C" void CountTimerSignal(int) { gTimerSignals = gTimerSignals + 1; }

// The program's own handling as voskutil's terminal device installs it:
// TERM asks to end, WINCH (a resize) does not, neither restarts a call.
struct ProgramSignals {
    ProgramSignals() {
        gEndAsked = 0;
        struct sigaction sa {};
        sigemptyset(&sa.sa_mask);
        sa.sa_handler = AskToEnd;
        sigaction(SIGTERM, &sa, &oldTerm);
        sa.sa_handler = Ignore;
        sigaction(SIGWINCH, &sa, &oldWinch);
        SetLockWaitEndCheck([] { return gEndAsked != 0; });
    }
    ~ProgramSignals() {
        SetLockWaitEndCheck(nullptr);
        sigaction(SIGTERM, &oldTerm, nullptr);
        sigaction(SIGWINCH, &oldWinch, nullptr);
    }
    struct sigaction oldTerm {
    }, oldWinch{};
};

// The wait is in the kernel: a lock let go while waited for is taken (how
// soon: benchmarks writer_lock), a signal that does not ask the program to
// end (a resize) changes nothing, and one that does ends the wait at once,
// long before its bound, with nothing held and nothing changed.
TEST(WriterLock, AWaitEndsWhenTheLockIsFreeOrTheProgramIsToEnd) {
    TempDir dir;
    Folder folder(dir);
    const std::string lockFile = dir.file(".sup.dat.lock");
    ProgramSignals signals;

    pid_t holder = HoldThenAct(lockFile, {{30, SIGWINCH}, {30, 0}});
    WriterLock taken = LockForWriting(folder.fd, "sup.dat", 10s);
    waitpid(holder, nullptr, 0);
    EXPECT_TRUE(taken.held());
    EXPECT_TRUE(taken.taken().ok());
    taken.release();
    EXPECT_FALSE(Exists(lockFile));

    holder = HoldThenAct(lockFile, {{30, SIGWINCH}, {30, SIGTERM}});
    const auto start = std::chrono::steady_clock::now();
    WriterLock ended = LockForWriting(folder.fd, "sup.dat", 10s);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(ended.held());
    EXPECT_EQ(ended.taken().status, Status::Ending);
    EXPECT_EQ(ended.taken().systemError, ECANCELED);
    EXPECT_EQ(ended.taken().message, "the program is ending");
    EXPECT_LT(waited, 5s) << "the signal did not end the wait";
    EXPECT_TRUE(LockedElsewhere(lockFile));

    // A save asked to end says so, and is a lock refused, not a failed write.
    WriteBytes(dir.file("sup.dat"), Bytes(16, 1));
    Outcome save = SaveFileAtomically(dir.file("sup.dat"), Bytes(16, 2));
    EXPECT_EQ(save.status, Status::Ending);
    EXPECT_EQ(save.message, dir.file("sup.dat") + " was not saved: the program is ending");
    EXPECT_TRUE(save.lockRefused());
    EXPECT_EQ(ReadBytes(dir.file("sup.dat")), Bytes(16, 1));
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

// The wait's timer sends its signal to this thread alone and only while it
// waits: afterwards the signal's handling and the thread's mask are as they
// were, and no signal of it is pending or still to come, even for a caller
// that had it blocked.
TEST(WriterLock, TheWaitsTimerLeavesNoSignalBehind) {
    TempDir dir;
    Folder folder(dir);
    const int sig = LockWaitSignal();
    struct sigaction counting {
    }, old{};
    counting.sa_handler = CountTimerSignal;
    sigemptyset(&counting.sa_mask);
    ASSERT_EQ(sigaction(sig, &counting, &old), 0);
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, sig);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &before), 0);
    gTimerSignals = 0;

    int other = HoldElsewhere(dir.file(".rates.dat.lock"));
    const auto start = std::chrono::steady_clock::now();
    WriterLock busy = LockForWriting(folder.fd, "rates.dat", 250ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 250ms);
    EXPECT_EQ(busy.taken().status, Status::Busy);
    close(other);

    sigset_t mask, pending;
    pthread_sigmask(SIG_SETMASK, nullptr, &mask);
    EXPECT_EQ(sigismember(&mask, sig), 1) << "the caller's mask is not as it was";
    sigpending(&pending);
    EXPECT_EQ(sigismember(&pending, sig), 0) << "a timer signal is left pending";
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    EXPECT_EQ(now.sa_handler, CountTimerSignal) << "the signal's handling is not as it was";
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    usleep(static_cast<useconds_t>(std::chrono::microseconds(LockWaitRecheck * 3).count()));
    EXPECT_EQ(gTimerSignals, 0) << "the timer still runs";
    sigaction(sig, &old, nullptr);
}

TEST(WriterLock, WaitsForAnotherHolderAndLeavesNoLockFile) {
    TempDir dir;
    Folder folder(dir);
    const std::string lockFile = dir.file(".rates.dat.lock");
    EXPECT_EQ(LockFileName("rates.dat"), ".rates.dat.lock");

    int other = HoldElsewhere(lockFile);
    WriterLock busy = LockForWriting(folder.fd, "rates.dat", 30ms);
    EXPECT_FALSE(busy.held());
    EXPECT_EQ(busy.taken().status, Status::Busy);
    EXPECT_EQ(busy.taken().systemError, EBUSY);
    close(other);  // the other program is done; its lock file stays, unlocked

    WriterLock lock = LockForWriting(folder.fd, "rates.dat", 0ms);
    ASSERT_TRUE(lock.held());
    EXPECT_TRUE(LockedElsewhere(lockFile));
    lock.release();
    EXPECT_FALSE(Exists(lockFile));
    EXPECT_TRUE(Listing(dir.path()).empty());
}

// A kernel lock dies with its process: the lock file a killed writer left
// is taken without waiting, and removed.
TEST(WriterLock, AKilledHolderLeavesNoLockThatStays) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        Folder folder(dir);
        WriterLock lock = LockForWriting(folder.fd, "sup.dat");
        [[maybe_unused]] ssize_t n = write(ready[1], lock.held() ? "y" : "n", 1);
        for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(c, 'y');
    EXPECT_TRUE(LockedElsewhere(dir.file(".sup.dat.lock")));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(Exists(dir.file(".sup.dat.lock")));

    Folder folder(dir);
    WriterLock lock = LockForWriting(folder.fd, "sup.dat", 0ms);
    EXPECT_TRUE(lock.held());
    lock.release();
    EXPECT_TRUE(Listing(dir.path()).empty());
}

// A writer that read the file under the lock saves under the same lock: the
// save shares it instead of waiting for itself, and the lock goes with the
// last holder. Locks of other files are apart.
TEST(WriterLock, IsSharedWithinOneProgram) {
    TempDir dir;
    Folder folder(dir);
    const std::string lockFile = dir.file(".rates.dat.lock");
    WriterLock outer = LockForWriting(folder.fd, "rates.dat", 0ms);
    ASSERT_TRUE(outer.held());
    {
        WriterLock inner = LockForWriting(folder.fd, "rates.dat", 0ms);
        EXPECT_TRUE(inner.held());
        ASSERT_TRUE(SaveFileAtomically(dir.file("rates.dat"), Bytes(267, 1), NewFileAccess::Shared));
        WriterLock other = LockForWriting(folder.fd, "rates2.dat", 0ms);
        EXPECT_TRUE(other.held());
    }
    EXPECT_TRUE(LockedElsewhere(lockFile));
    WriterLock moved = std::move(outer);
    EXPECT_FALSE(outer.held());
    EXPECT_TRUE(LockedElsewhere(lockFile));
    moved.release();
    EXPECT_FALSE(Exists(lockFile));
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"rates.dat"});
}

// The lock is held through a descriptor open for writing, which an
// exclusive flock on NFS needs; the lock file it makes is 0666 whatever the
// umask, so every other writer of the folder can open it so too.
TEST(WriterLock, HoldsItsLockFileOpenForWriting) {
    const struct {
        const char* what;
        mode_t leftMode;  // a lock file a killed writer left, unlocked; 0: none
    } cases[] = {
        {"a lock file it makes", 0},
        {"one a killed writer left", 0666},
        {"one an older build left at 0444", 0444},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Folder folder(dir);
        const std::string lockFile = dir.file(".rates.dat.lock");
        if (c.leftMode != 0) {
            WriteBytes(lockFile, {});
            ASSERT_EQ(chmod(lockFile.c_str(), c.leftMode), 0);
        }
        const mode_t umaskWas = umask(077);
        WriterLock lock = LockForWriting(folder.fd, "rates.dat", 0ms);
        umask(umaskWas);
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(OpenModes(lockFile), std::vector<int>{O_RDWR});
        struct stat st;
        ASSERT_EQ(stat(lockFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.leftMode != 0 ? c.leftMode : 0666);
        lock.release();
        EXPECT_TRUE(OpenModes(lockFile).empty());
        EXPECT_TRUE(Listing(dir.path()).empty());
    }
}

// Another user takes a lock file root left read-write; one it may only read
// (an older build's, 0444) it still takes, through a read-only descriptor,
// where flock is the kernel's own. Either way it removes the file.
TEST(WriterLock, AnotherUserOpensALeftLockFileForWritingWhereItMay) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
    const struct {
        mode_t leftMode;
        int openMode;
    } cases[] = {
        {0666, O_RDWR},
        {0444, O_RDONLY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftMode);
        TempDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        const std::string lockFile = dir.file(".rates.dat.lock");
        WriteBytes(lockFile, {});
        ASSERT_EQ(chmod(lockFile.c_str(), c.leftMode), 0);
        const int code = RunAsNobody([&] {
            Folder folder(dir);
            WriterLock lock = LockForWriting(folder.fd, "rates.dat", 0ms);
            if (!lock.held()) return 1;
            if (OpenModes(lockFile) != std::vector<int>{c.openMode}) return 2;
            lock.release();
            return Exists(lockFile) ? 3 : 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(Listing(dir.path()).empty());
    }
}

// Whatever another user put under the lock file's name is left as it is:
// no link is followed, no device or FIFO opened, no file with other names
// used; the lock (and so the save) is refused, saying what is in the way.
TEST(WriterLock, RefusesWhatIsPlantedUnderItsName) {
    const struct {
        const char* what;
        std::function<void(const TempDir&, const std::string&)> plant;
        const char* reason;
    } cases[] = {
        {"a symlink to a file",
         [](const TempDir& d, const std::string& at) {
             WriteBytes(d.file("victim"), {'v'});
             ASSERT_EQ(symlink(d.file("victim").c_str(), at.c_str()), 0);
         },
         "a symlink"},
        {"a symlink to nothing yet",
         [](const TempDir& d, const std::string& at) { ASSERT_EQ(symlink(d.file("victim").c_str(), at.c_str()), 0); },
         "a symlink"},
        {"a FIFO", [](const TempDir&, const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); },
         "not a plain file"},
        {"a folder", [](const TempDir&, const std::string& at) { ASSERT_EQ(mkdir(at.c_str(), 0777), 0); },
         "not a plain file"},
        {"another name of a file",
         [](const TempDir& d, const std::string& at) {
             WriteBytes(d.file("victim"), {'v'});
             ASSERT_EQ(link(d.file("victim").c_str(), at.c_str()), 0);
         },
         "a file with other names"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string lockFile = dir.file(".rates.dat.lock");
        c.plant(dir, lockFile);
        const std::set<std::string> before = Listing(dir.path());
        WriteBytes(dir.file("rates.dat"), Bytes(267, 7));

        Folder folder(dir);
        WriterLock lock = LockForWriting(folder.fd, "rates.dat", 0ms);
        EXPECT_EQ(lock.taken().status, Status::LockFailed);
        EXPECT_EQ(lock.taken().message,
                  std::string(".rates.dat.lock is in the way (not a lock file: ") + c.reason + "); remove it");

        Outcome saved = SaveFileAtomically(dir.file("rates.dat"), Bytes(267, 8), NewFileAccess::Shared);
        EXPECT_EQ(saved.status, Status::LockFailed);
        EXPECT_EQ(saved.message, "could not save " + dir.file("rates.dat") + ": " + lock.taken().message);
        EXPECT_EQ(ReadBytes(dir.file("rates.dat")), Bytes(267, 7));
        std::set<std::string> after = before;
        after.insert("rates.dat");
        EXPECT_EQ(Listing(dir.path()), after);
        if (Exists(dir.file("victim"))) {
            EXPECT_EQ(ReadBytes(dir.file("victim")), Bytes{'v'});
        }
    }
}

// A save while another program holds the lock for the whole wait is refused
// with the words the editors show, and changes nothing; once the lock is
// free the same save works.
TEST(WriterLock, ASaveRefusedWhileTheLockIsHeldWorksOnceItIsFree) {
    TempDir dir;
    const std::string rates = dir.file("rates.dat");
    WriteBytes(rates, Bytes(534, 1));
    int other = HoldElsewhere(dir.file(".rates.dat.lock"));

    Outcome refused = SaveFileAtomically(rates, Bytes(534, 2), NewFileAccess::Shared);
    EXPECT_EQ(refused.status, Status::Busy);
    EXPECT_EQ(refused.message, rates + " is being saved by another program; not saved");
    EXPECT_EQ(refused.systemError, EBUSY);
    EXPECT_EQ(ReadBytes(rates), Bytes(534, 1));
    SaveLock held = LockForSaving(rates);
    EXPECT_FALSE(held.ok());
    EXPECT_FALSE(held.lock.held());
    EXPECT_EQ(held.failure.message, refused.message);

    close(other);
    EXPECT_EQ(SaveFileAtomically(rates, Bytes(534, 2), NewFileAccess::Shared).status, Status::Ok);
    EXPECT_EQ(ReadBytes(rates), Bytes(534, 2));
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"rates.dat"});
}

}  // namespace
}  // namespace vosk
