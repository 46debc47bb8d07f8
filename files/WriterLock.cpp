#include "files/WriterLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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

// Sleeps for about ms milliseconds; a signal cuts the sleep short, which the
// caller's deadline makes up for.
void SleepFor(std::chrono::milliseconds ms) {
    const timespec ts{static_cast<time_t>(ms.count() / 1000), static_cast<long>(ms.count() % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

// Every user who may save in the folder may open the lock file for writing,
// whatever their group: it holds nothing, is never read, and goes with its
// holder's release.
constexpr mode_t LockFileMode = 0666;

enum class Try { Locked, Busy, Again, NoNewFile, Failed };

// One try at the lock: make the lock file or open the one there, lock it
// without waiting, and check that the name still holds what was locked.
Try TryLock(int folder, const std::string& lockName, int& fd, int& err, std::string& reason) {
    bool made = false;
    // Open for writing as well as reading: where flock is made of byte-range
    // locks (NFS), an exclusive lock needs a descriptor open for writing.
    int readWriteError = 0;  // why the lock file opened only for reading
    fd = openat(folder, lockName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, LockFileMode);
    if (fd >= 0) {
        made = true;
    } else if (errno != EEXIST) {
        err = errno;
        if (err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT) return Try::NoNewFile;
        reason = lockName + " could not be made: " + std::strerror(err);
        return Try::Failed;
    } else {
        // Looked at before it is opened, so that a device or FIFO planted
        // under the name is never opened at all.
        struct stat st;
        if (fstatat(folder, lockName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Try::Again;  // just removed
        if (S_ISREG(st.st_mode) && st.st_nlink == 0) return Try::Again;  // removed while it was looked at
        if (!S_ISREG(st.st_mode) || st.st_nlink != 1) {
            err = EPERM;
            reason = lockName + " is in the way (not a lock file: " +
                     (S_ISLNK(st.st_mode)   ? "a symlink"
                      : S_ISREG(st.st_mode) ? "a file with other names"
                                            : "not a plain file") +
                     "); remove it";
            return Try::Failed;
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
            err = errno;
            if (err == ENOENT) return Try::Again;
            // Another writer's new lock file may not be readable for the
            // instant before it gets its mode: worth a wait.
            reason = "its lock file " + lockName + " could not be opened: " + std::strerror(err);
            return err == EACCES ? Try::Busy : Try::Failed;
        }
    }
    // A lock file made under a strict umask still opens for every writer.
    if (made) {
        [[maybe_unused]] int ignored = fchmod(fd, LockFileMode);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        err = errno;
        close(fd);
        fd = -1;
        if (err == EWOULDBLOCK || err == EINTR) return Try::Busy;
        if (err == EBADF && readWriteError != 0) {
            // Byte-range locks refuse a descriptor open only for reading.
            // Another writer's new lock file is not writable for the
            // instant before it gets its mode: worth a wait, as above.
            err = readWriteError;
            reason = "its lock file " + lockName + " could not be opened for writing: " + std::strerror(err);
            return err == EACCES ? Try::Busy : Try::Failed;
        }
        reason = lockName + " could not be locked: " + std::strerror(err);
        return Try::Failed;
    }
    struct stat mine, named;
    if (fstat(fd, &mine) != 0 || fstatat(folder, lockName.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !SameFile(mine, named) || !S_ISREG(mine.st_mode) || mine.st_nlink != 1) {
        // The writer before us removed it, or it was swapped meanwhile.
        close(fd);
        fd = -1;
        return Try::Again;
    }
    return Try::Locked;
}

}  // namespace

std::string LockFileName(const std::string& name) { return "." + name + ".lock"; }

WriterLock& WriterLock::operator=(WriterLock&& other) noexcept {
    if (this != &other) {
        release();
        status_ = other.status_;
        error_ = other.error_;
        reason_ = std::move(other.reason_);
        holding_ = other.holding_;
        other.status_ = WriterLockStatus::Failed;
        other.holding_ = 0;
    }
    return *this;
}

void WriterLock::release() {
    if (!held()) return;
    status_ = WriterLockStatus::Failed;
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
    const std::string lockName = LockFileName(name);
    struct stat dir;
    if (fstat(folder, &dir) != 0) {
        result.error_ = errno;
        result.reason_ = std::string("its folder could not be looked at: ") + std::strerror(errno);
        return result;
    }
    std::vector<HeldLock>& held = HeldLocks();
    for (HeldLock& h : held) {
        if (h.folderDevice == dir.st_dev && h.folderInode == dir.st_ino && h.name == lockName) {
            ++h.users;
            result.status_ = WriterLockStatus::Held;
            result.holding_ = h.id;
            return result;
        }
    }

    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::chrono::milliseconds pause{1};
    int fd = -1;
    int changes = 0;
    for (;;) {
        int err = 0;
        std::string reason;
        const Try t = TryLock(folder, lockName, fd, err, reason);
        if (t == Try::Locked) break;
        // The name changed hands: again at once, unless it keeps changing.
        if (t == Try::Again && ++changes <= 10) continue;
        if (t == Try::NoNewFile || t == Try::Failed) {
            result.status_ = t == Try::NoNewFile ? WriterLockStatus::NoNewFile : WriterLockStatus::Failed;
            result.error_ = err;
            result.reason_ = reason;
            return result;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            // A lock file that stayed unreadable is not another save.
            result.status_ = reason.empty() ? WriterLockStatus::Busy : WriterLockStatus::Failed;
            result.error_ = reason.empty() ? EBUSY : err;
            result.reason_ = reason;
            return result;
        }
        SleepFor(std::min(pause, std::chrono::ceil<std::chrono::milliseconds>(deadline - now)));
        pause = std::min(pause * 2, std::chrono::milliseconds{50});
    }

    static std::uint64_t lastId = 0;
    HeldLock h;
    h.id = ++lastId;
    h.folderDevice = dir.st_dev;
    h.folderInode = dir.st_ino;
    h.name = lockName;
    h.folder = fcntl(folder, F_DUPFD_CLOEXEC, 0);
    h.lock = fd;
    h.users = 1;
    held.push_back(std::move(h));
    result.status_ = WriterLockStatus::Held;
    result.holding_ = held.back().id;
    return result;
}

}  // namespace vosk
