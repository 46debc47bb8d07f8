// The writer's lock of one file we write: while a writer holds it, no other
// writer of that file (in this program or another) reads the file to copy it
// or renames a new one over it, so two saves never both start from the same
// old file and one of them lost.
//
// The lock is a kernel lock (flock) on a lock file beside the data file,
// ".rates.dat.lock", which the holder removes before it lets go: a folder
// keeps no lock files, and a writer killed while it holds the lock loses it
// with its process, so the file it leaves is only reused, never in the way.
// A writer that locked a lock file checks that the name still holds it (the
// one before it may have just removed it) and else starts again. The lock
// file is never read or written, yet it is opened for writing too (on NFS an
// exclusive flock needs that) and made 0666 so that every writer can;
// one a writer may only read is locked through a read-only descriptor,
// which NFS refuses. It is opened without following a symlink; a name that
// holds anything but a plain file with one name is not a lock file and is
// left alone. Readers take no lock: the recorder is never held up.
//
// A writer that finds the lock held waits for it in the kernel (a blocking
// flock), so it has the lock the moment the holder lets go, for at most a
// bounded time; then it gives up. The bound is a timer of the wait's own: a
// signal sent to this thread alone (LockWaitSignal, its handler doing
// nothing and installed without SA_RESTART only for the wait) that cuts the
// flock short, once at the bound and every LockWaitRecheck before it. Any
// other signal that cuts it short (a program's own handlers are installed
// without SA_RESTART too) makes the wait ask the program's end check
// (SetLockWaitEndCheck): a program asked to end gives up the wait at once.
// Within one process the lock is shared: a save made while its caller holds
// the lock of the same file (the caller read the old file under it) uses it
// instead of waiting for itself.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "files/Outcome.h"

namespace vosk {

// How long a writer waits for another one's save of the same file: many
// times the longest save (a 27 MB rate table file with its flushes).
inline constexpr std::chrono::milliseconds WriterLockWait{2000};

// How often a waiting writer looks again at the end check and the bound
// while no signal has come: only a signal that arrives in the instant
// between the look and the flock waits this long to be seen.
inline constexpr std::chrono::milliseconds LockWaitRecheck{100};

// The signal of the wait's timer: the first real-time one, which no other
// part of the programs uses. Its handling is the wait's only while it waits.
int LockWaitSignal();

// The program's answer to "is this program to end?" (a signal handler's
// flag), which a wait cut short by a signal asks; without one (the tools,
// whose signals end them at once) a wait is ended only by its bound.
void SetLockWaitEndCheck(bool (*check)());

// A writer's lock, held or not, and how taking it went (files/Outcome): Ok
// once held; Busy when another writer held it for the whole wait (with
// EBUSY); Ending when the program was asked to end while it waited
// (ECANCELED); Failed when the folder takes no new file (read-only, full,
// not ours to write), so no save can be made there either; LockFailed for
// anything else in the way, the message saying what (".rates.dat.lock is in
// the way (not a lock file: a symlink); remove it"). Only Busy, Ending and
// LockFailed are a save refused for its lock (Outcome::lockRefused).
class WriterLock {
public:
    WriterLock() = default;
    WriterLock(WriterLock&& other) noexcept { *this = std::move(other); }
    WriterLock& operator=(WriterLock&& other) noexcept;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;
    ~WriterLock() { release(); }

    bool held() const { return holding_ != 0; }
    // How taking the lock went; a lock let go keeps it. Failed for one never
    // taken.
    const Outcome& taken() const { return taken_; }

    // Lets go before the lock goes out of scope.
    void release();

private:
    friend WriterLock LockForWriting(int, const std::string&, std::chrono::milliseconds);

    Outcome taken_ = Outcome::Fail("");
    std::uint64_t holding_ = 0;  // the held lock's entry in this process, when held
};

// The lock file's name for a data file's name: "rates.dat" -> ".rates.dat.lock".
std::string LockFileName(const std::string& name);

// Takes the writer's lock of the file called name in folder (a descriptor
// of the folder, as a save holds it), waiting up to wait for a writer that
// holds it.
WriterLock LockForWriting(int folder, const std::string& name, std::chrono::milliseconds wait = WriterLockWait);

}  // namespace vosk
