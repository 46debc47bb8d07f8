// How a step that can fail says how it went: one status and one message,
// the same for every folder, so a caller never has to learn a second way
// (an empty text for success, a number that is sometimes an errno) and
// never searches a message's words to learn what happened.
//
// The status is what a caller acts on: done or not, and where callers do
// something different, why not (the file is not there; another program is
// saving it, so the user is told and may try again). The message is what
// the user reads, already in its final words ("rates.dat is being saved by
// another program; not saved"), and callers show it as it is or put it in
// their own sentence. The system's error number behind a failure, which
// the "Runtime error N" ending turns into its DOS number (files/IoError),
// travels beside them and never stands in for the status.
#pragma once

#include <string>
#include <utility>

namespace vosk {

enum class Status {
    Ok,           // done; the message is empty
    Unconfirmed,  // done, but not confirmed (a save whose folder could not be flushed): the message says so
    Failed,       // not done; the message says why

    // What a read found instead of a readable regular file.
    Missing,      // no such file (a dangling link included)
    Directory,    // the name is a directory
    NotRegular,   // a FIFO, device or socket
    LinkRefused,  // a symlink on the way, or a hard link, that the link rule does not follow
    TooLarge,     // larger than the reader's bound
    Unreadable,   // it exists but could not be opened
    ReadFailed,   // opened, but a read failed
    Malformed,    // read, but not what a file of its kind holds (too short, a foreign signature)
    NoRecord,     // the file holds no such record (past its end), or it could not be read whole

    // Why a save was not even tried: the file's writer's lock was not had,
    // so the failure says nothing about the file itself.
    Busy,        // another program held the lock for the whole wait
    Ending,      // the program was asked to end while it waited
    LockFailed,  // anything else in the way of the lock (its lock file is no plain file, ...)

    // Why an editor's save of a record was not made.
    Conflict,  // another program changed the same field meanwhile
    Refused,   // the editor's check refused the record
};

struct [[nodiscard]] Outcome {
    Status status = Status::Ok;
    std::string message;
    // The system's error number (errno) behind a failure, when there is
    // one; 0 otherwise.
    int systemError = 0;

    bool ok() const { return status == Status::Ok || status == Status::Unconfirmed; }
    explicit operator bool() const { return ok(); }
    // Not saved because the writer's lock was not had.
    bool lockRefused() const {
        return status == Status::Busy || status == Status::Ending || status == Status::LockFailed;
    }

    static Outcome Done() { return {}; }
    static Outcome Fail(std::string message, int systemError = 0) {
        return {Status::Failed, std::move(message), systemError};
    }
    static Outcome With(Status status, std::string message, int systemError = 0) {
        return {status, std::move(message), systemError};
    }
};

}  // namespace vosk
