// Whole-file saves that never leave a half-written file.
//
// SaveFileAtomically writes the new file unnamed (O_TMPFILE) in the target's
// folder, flushes it to disk, gives it a temporary name and renames it over
// the target, so at every moment the name holds either the old file or the
// complete new one, and a save killed at any instant leaves at most that
// temporary name, for the two system calls between naming and renaming;
// where unnamed files are refused, a named temporary is written instead.
// Each save first removes the temporaries that killed saves of the same name
// left (under a lock on the folder, so never a live one). Each save holds
// the file's writer's lock (files/WriterLock) from before its writer reads
// the old file until the rename is done, so two writers of one file take
// turns and neither loses the other's change; one that finds the lock held
// for WriterLockWait is refused ("rates.dat is being saved by another
// program; not saved"), as is one whose program is asked to end while it
// waits ("rates.dat was not saved: the program is ending"). Until the rename
// succeeds the old file is untouched; once it has succeeded the save counts
// as done even if the directory could not be flushed (that case is a
// warning).
//
// What a save will not replace, saying why: a device, FIFO, socket or
// directory under the name; a file the user may not read (its contents would
// be lost unseen) or may not write; a file whose mode lets nobody write it,
// even when root saves. A symlink is followed (the file it leads to is
// replaced and the link stays) only as files/LinkRule allows: when the user
// made it or the owner of that file did (for a new file: the owner of its
// folder), and a link in a sticky folder that everyone may write only when
// the user or that folder's owner made it. The new file keeps the old file's mode, owner and group
// (the owner only where the user may set it: root may); a new file is made
// 0600, readable by its owner alone, unless the caller says it holds nothing
// private (the rate files, which the recorder may read as another user): then
// 0666 less the umask, as any program makes its files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "files/Outcome.h"
#include "files/WriterLock.h"

namespace vosk {

// A save's outcome (files/Outcome): Ok when the new contents are in place
// and flushed; Unconfirmed when in place but the directory flush failed;
// Busy, Ending or LockFailed when the writer's lock could not be had, so
// nothing was tried; Failed when nothing changed on disk for any other
// reason. The message is empty when saved, otherwise plain words with the
// system's reason, e.g. "could not write sup.dat: No space left on device".
// systemError is the errno behind a failure. A file the rules refuse to
// replace gives what stands for the refusal: EISDIR for a folder, EPERM for
// a device, FIFO or socket or another user's link, EACCES (or the system's
// answer) for a file the user may not read or write; a writer's own failure
// gives EIO.

// Where a streaming save puts the new contents: the temporary file, in order.
// A failed write is remembered; the save then fails with its reason.
class SaveSink {
public:
    explicit SaveSink(int fd) : fd_(fd) {}
    // Appends bytes; false once any write has failed.
    bool write(std::span<const std::uint8_t> bytes);
    // Appends length zero bytes as a hole, taking no disk space, so that a
    // sparse file is copied sparse; false once any write has failed.
    bool skip(std::uint64_t length);
    // Gives the file its full length when it ends in a hole; the save calls
    // it after the writer.
    bool finish();
    bool failed() const { return error_ != 0; }
    int error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
    std::uint64_t end_ = 0;  // where the next byte goes
    bool endsInHole_ = false;
};

// Writes the whole new contents into the sink. Returns Done when all went
// well, or a failure saying why not (e.g. "could not read rates.dat:
// Input/output error"); then nothing changes on disk and the save fails with
// that message (and its systemError, EIO when it gives none). A failed write
// into the sink is the sink's to tell: the writer may return Done.
using SaveWriter = std::function<Outcome(SaveSink&)>;

// Who may read a file that a save creates (an existing file keeps its mode).
enum class NewFileAccess {
    OwnerOnly,  // 0600: the file may hold passwords
    Shared,     // 0666 less the umask: nothing private in it
};

// Replaces the file at path with what writer produces (see above), so a
// large file can be rebuilt without holding it in memory. Messages name the
// file as path was given.
Outcome SaveFileAtomically(const std::string& path, const SaveWriter& writer,
                           NewFileAccess access = NewFileAccess::OwnerOnly);

// Replaces the file at path with bytes: the streaming save with one write.
Outcome SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                           NewFileAccess access = NewFileAccess::OwnerOnly);

// The writer's lock of the file at path (files/WriterLock), for a writer
// that reads the file it is about to replace before the save: taken before
// that read and held until the save is done, which shares it. The symlinks
// are followed by the save's rule, and the wait is the save's. failure holds
// the save's refusal when the lock could not be had (a forbidden link;
// "rates.dat is being saved by another program; not saved"); in a folder
// that takes no new file the lock is not held, and the save itself fails,
// saying why.
struct SaveLock {
    WriterLock lock;
    Outcome failure;

    bool ok() const { return failure.ok(); }
};
SaveLock LockForSaving(const std::string& path);

}  // namespace vosk
