#include "files/WriterLock.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

namespace vosk {

namespace {

// A lock this process holds, with how many WriterLocks share it.
struct HeldLock {
    std::uint64_t id = 0;
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    std::string name;  // the lock file's
    int folder = -1;   // our own descriptor of the folder, to remove the lock file by
    int lock = -1;     // the locked lock file; closing it lets go
    int users = 0;
};

// The programs are single-threaded; a handful of entries at most.
std::vector<HeldLock>& HeldLocks() {
    static std::vector<HeldLock> held;
    return held;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

using Clock = std::chrono::steady_clock;

bool (*gEndCheck)() = nullptr;

bool EndAsked() { return gEndCheck != nullptr && gEndCheck(); }

extern "C" void CutTheWaitShort(int) {}  // flock returns EINTR: all it is for

// One writer's wait for a lock that another one holds, up to its deadline.
// The timer and its signal's handling are set up at the first wait in the
// kernel, so a lock nobody holds costs none of it, and put back as they
// were when the wait is over: the timer deleted (which drops a signal of it
// still pending), then the old handling and mask.
class LockWait {
public:
    explicit LockWait(Clock::time_point deadline) : deadline_(deadline) {}
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;
    ~LockWait() {
        if (!armed_) return;
        timer_delete(timer_);
        sigaction(LockWaitSignal(), &oldAction_, nullptr);
        pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
    }

    bool ending() const { return EndAsked(); }
    bool pastDeadline() const { return Clock::now() >= deadline_; }

    // Takes the lock on fd, waiting in the kernel: 0 once held, EWOULDBLOCK
    // at the deadline, ECANCELED when the program is to end, ENOSYS when
    // this wait cannot have its timer (the caller then tries again after a
    // sleep), or flock's own error.
    int lock(int fd) {
        for (;;) {
            if (ending()) return ECANCELED;
            const auto now = Clock::now();
            if (now >= deadline_) return EWOULDBLOCK;
            if (!arm()) return ENOSYS;
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline_ - now);
            itimerspec when{};
            when.it_value = Timespec(std::min<std::chrono::nanoseconds>(left, LockWaitRecheck));
            when.it_interval = Timespec(LockWaitRecheck);
            if (timer_settime(timer_, 0, &when, nullptr) != 0) return ENOSYS;
            const int locked = flock(fd, LOCK_EX);
            const int err = errno;
            const itimerspec off{};
            timer_settime(timer_, 0, &off, nullptr);
            if (locked == 0) return 0;
            if (err != EINTR) return err;
        }
    }

    // Sleeps about ms, for a try that has no lock file to wait on; a signal
    // cuts it short, and the caller looks at the end and the deadline.
    void sleep(std::chrono::milliseconds ms) const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
        const timespec ts = Timespec(std::max(std::chrono::milliseconds{0}, std::min(ms, left)));
        nanosleep(&ts, nullptr);
    }

private:
    template <class Duration>
    static timespec Timespec(Duration d) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
        return {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    }

    bool arm() {
        if (armed_) return true;
        if (failed_) return false;
        struct sigaction cut {};
        cut.sa_handler = CutTheWaitShort;
        sigemptyset(&cut.sa_mask);
        cut.sa_flags = 0;  // no SA_RESTART: the flock returns EINTR
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;  // this thread alone
        event.sigev_signo = LockWaitSignal();
        event._sigev_un._tid = gettid();
        if (sigaction(LockWaitSignal(), &cut, &oldAction_) != 0) {
            failed_ = true;
            return false;
        }
        if (timer_create(CLOCK_MONOTONIC, &event, &timer_) != 0) {
            sigaction(LockWaitSignal(), &oldAction_, nullptr);
            failed_ = true;
            return false;
        }
        sigset_t ours;
        sigemptyset(&ours);
        sigaddset(&ours, LockWaitSignal());
        pthread_sigmask(SIG_UNBLOCK, &ours, &oldMask_);
        armed_ = true;
        return true;
    }

    Clock::time_point deadline_;
    bool armed_ = false;
    bool failed_ = false;
    timer_t timer_{};
    struct sigaction oldAction_ {};
    sigset_t oldMask_{};
};

// Every user who may save in the folder may open the lock file for writing,
// whatever their group: it holds nothing, is never read, and goes with its
// holder's release.
constexpr mode_t LockFileMode = 0666;

// What one try at the lock gives: the lock (Locked), a lock another writer
// held to the deadline, or held with no wait in the kernel to be had (Busy),
// a lock file not yet open to us, worth a wait (NotOpenYet), a name that
// changed hands meanwhile (Again), the program's end (Ended), a folder that
// takes no new file (NoNewFile) or anything else (Failed).
enum class Try { Locked, Busy, NotOpenYet, Again, Ended, NoNewFile, Failed };

struct Attempt {
    Try next = Try::Again;
    int fd = -1;       // the locked lock file, when Locked
    Outcome why = {};  // NotOpenYet, NoNewFile, Failed: what is in the way, with the system's error
};

Attempt Refused(Try next, std::string why, int err) { return {next, -1, Outcome::Fail(std::move(why), err)}; }

// Once locked: the name must still hold the file locked, else the writer
// before us removed it (or it was swapped meanwhile) and the lock is worth
// nothing.
Attempt Checked(int folder, const std::string& lockName, int fd) {
    struct stat mine, named;
    if (fstat(fd, &mine) != 0 || fstatat(folder, lockName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(mine, named) || !S_ISREG(mine.st_mode) || mine.st_nlink != 1) {
        close(fd);
        return {Try::Again};
    }
    return {Try::Locked, fd};
}

// One try at the lock: make the lock file or open the one there, lock it,
// waiting in the kernel for another holder up to wait's deadline, and check
// that the name still holds what was locked.
Attempt TryLock(int folder, const std::string& lockName, LockWait& wait) {
    bool made = false;
    // Open for writing as well as reading: where flock is made of byte-range
    // locks (NFS), an exclusive lock needs a descriptor open for writing.
    int readWriteError = 0;  // why the lock file opened only for reading
    int fd =
        openat(folder, lockName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, LockFileMode);
    if (fd >= 0) {
        made = true;
    } else if (errno != EEXIST) {
        const int err = errno;
        const std::string why = lockName + " could not be made: " + std::strerror(err);
        if (err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT)
            return Refused(Try::NoNewFile, why, err);
        return Refused(Try::Failed, why, err);
    } else {
        // Looked at before it is opened, so that a device or FIFO planted
        // under the name is never opened at all.
        struct stat st;
        if (fstatat(folder, lockName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {Try::Again};  // just removed
        if (S_ISREG(st.st_mode) && st.st_nlink == 0) return {Try::Again};  // removed while it was looked at
        if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
            return Refused(Try::Failed,
                           lockName + " is in the way (not a lock file: " +
                               (S_ISLNK(st.st_mode)   ? "a symlink"
                                : S_ISREG(st.st_mode) ? "a file with other names"
                                                      : "not a plain file") +
                               "); remove it",
                           EPERM);
        }
        fd = openat(folder, lockName.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            // One we may not write (left by a killed writer of an older
            // build at 0444, on a read-only disk) still locks for reading
            // where flock is the kernel's own.
            readWriteError = errno;
            fd = openat(folder, lockName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        }
        if (fd < 0) {
            const int err = errno;
            if (err == ENOENT) return {Try::Again};
            // Another writer's new lock file may not be readable for the
            // instant before it gets its mode: worth a wait.
            return Refused(err == EACCES ? Try::NotOpenYet : Try::Failed,
                           "its lock file " + lockName + " could not be opened: " + std::strerror(err), err);
        }
    }
    // A lock file made under a strict umask still opens for every writer.
    if (made) {
        [[maybe_unused]] int ignored = fchmod(fd, LockFileMode);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        if (err == EWOULDBLOCK || err == EINTR) err = wait.lock(fd);
        if (err == 0) return Checked(folder, lockName, fd);
        close(fd);
        // Held to the deadline; or held, and no timer for a wait in the
        // kernel: the caller sleeps and tries again.
        if (err == EWOULDBLOCK || err == ENOSYS) return {Try::Busy};
        if (err == ECANCELED) return {Try::Ended};
        if (err == EBADF && readWriteError != 0) {
            // Byte-range locks refuse a descriptor open only for reading.
            // Another writer's new lock file is not writable for the
            // instant before it gets its mode: worth a wait, as above.
            return Refused(
                readWriteError == EACCES ? Try::NotOpenYet : Try::Failed,
                "its lock file " + lockName + " could not be opened for writing: " + std::strerror(readWriteError),
                readWriteError);
        }
        return Refused(Try::Failed, lockName + " could not be locked: " + std::strerror(err), err);
    }
    return Checked(folder, lockName, fd);
}

}  // namespace

std::string LockFileName(const std::string& name) { return "." + name + ".lock"; }

int LockWaitSignal() { return SIGRTMIN; }

void SetLockWaitEndCheck(bool (*check)()) { gEndCheck = check; }

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
    if (this != &other) {
        release();
        taken_ = std::move(other.taken_);
        holding_ = other.holding_;
        other.taken_ = Outcome::Fail("");
        other.holding_ = 0;
    }
    return *this;
}

void WriterLock::release() {
    if (!held()) return;
    std::vector<HeldLock>& held = HeldLocks();
    auto it = std::find_if(held.begin(), held.end(), [this](const HeldLock& h) { return h.id == holding_; });
    holding_ = 0;
    if (it == held.end() || --it->users > 0) return;
    // The name goes before the lock, so that a writer waiting on this lock
    // file finds it gone once it has it, and makes a new one.
    struct stat mine, named;
    if (fstat(it->lock, &mine) == 0 && fstatat(it->folder, it->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(mine, named))
        unlinkat(it->folder, it->name.c_str(), 0);
    close(it->lock);
    close(it->folder);
    held.erase(it);
}

WriterLock LockForWriting(int folder, const std::string& name, std::chrono::milliseconds wait) {
    WriterLock result;
    auto notHeld = [&](Status status, std::string why, int err) {
        result.taken_ = Outcome::With(status, std::move(why), err);
        return std::move(result);
    };
    const std::string lockName = LockFileName(name);
    struct stat dir;
    if (fstat(folder, &dir) != 0) {
        const int err = errno;
        return notHeld(Status::LockFailed, std::string("its folder could not be looked at: ") + std::strerror(err),
                       err);
    }
    std::vector<HeldLock>& held = HeldLocks();
    for (HeldLock& h : held) {
        if (h.folderDevice == dir.st_dev && h.folderInode == dir.st_ino && h.name == lockName) {
            ++h.users;
            result.taken_ = Outcome::Done();
            result.holding_ = h.id;
            return result;
        }
    }

    LockWait waiting(Clock::now() + wait);
    std::chrono::milliseconds pause{1};
    Attempt tried;
    int changes = 0;
    for (;;) {
        tried = TryLock(folder, lockName, waiting);
        const Try t = tried.next;
        if (t == Try::Locked) break;
        // The name changed hands: again at once, unless it keeps changing.
        if (t == Try::Again && ++changes <= 10) continue;
        // A folder that takes no new file is no lock refused: the save
        // goes on, and says why it could not be made there.
        if (t == Try::NoNewFile) return notHeld(Status::Failed, tried.why.message, tried.why.systemError);
        if (t == Try::Failed) return notHeld(Status::LockFailed, tried.why.message, tried.why.systemError);
        if (t == Try::Ended || waiting.ending()) return notHeld(Status::Ending, "the program is ending", ECANCELED);
        if (waiting.pastDeadline()) {
            // A lock file that stayed unreadable is not another save.
            if (t == Try::NotOpenYet) return notHeld(Status::LockFailed, tried.why.message, tried.why.systemError);
            return notHeld(Status::Busy, "another writer held it for the whole wait", EBUSY);
        }
        // No lock file to wait on in the kernel (a new one not yet open to
        // us, names changing hands): a short sleep, then again.
        waiting.sleep(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds{50});
    }

    static std::uint64_t lastId = 0;
    HeldLock h;
    h.id = ++lastId;
    h.folderDevice = dir.st_dev;
    h.folderInode = dir.st_ino;
    h.name = lockName;
    h.folder = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    h.lock = tried.fd;
    h.users = 1;
    held.push_back(std::move(h));
    result.taken_ = Outcome::Done();
    result.holding_ = held.back().id;
    return result;
}

}  // namespace vosk
