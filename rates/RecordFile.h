// A file of fixed-size records and nothing else (rates.dat: 267-byte
// RateTable records, rates2.dat: 1115-byte BandRateTable records): no
// header, record n (counted from 1) at byte offset (n - 1) x size. The
// number of records is the file length divided by the size, rounded down; a
// trailing fragment is not a record, and a missing file holds none.
//
// Every operation opens the file, does its work and closes it again, so no
// file stays open between two operations and a change made by another
// program in between is seen by the next one. A step reads only its own
// record at its offset: the cost of a read does not grow with the file.
//
// The file is opened as every file we read is (files/InputFile): a name that
// is a directory, FIFO, socket or device, or a symlink that another user
// planted, is never opened for reading or replaced: it counts 0 records,
// reads as noFile and refuses saves, each with a message that says so.
// Opening never blocks.
//
// Saves (write, append) never leave a torn record and never touch the other
// records: the whole file is rebuilt into a temporary beside it, streaming
// (the old bytes are copied in chunks, holes as holes, the new record goes
// in at its offset), and renamed over the old one (files/AtomicFile). The
// copy is of the file as it was measured when the save began, under the
// file's writer's lock, so no other writer's save falls between the two. A save that
// fails for any reason (a read-only file or directory, a full disk, a
// record number past the end, the file shrinking meanwhile) leaves the file
// exactly as it was and says why in its message, naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/AtomicFile.h"

namespace vosk {

// A record read's outcome (files/Outcome): Ok when the buffer holds the
// record; NoRecord for no such record (past the end) or one that could not
// be read whole; otherwise what kept the file from being opened, as its
// read says (Missing, Directory, NotRegular, Unreadable, ...). The message
// is plain words, e.g. "rates.dat is a directory".
using RecordReadResult = Outcome;

// The file could not be opened at all (as opposed to a record it lacks).
inline bool NoFile(const RecordReadResult& r) { return !r.ok() && r.status != Status::NoRecord; }

// A save's outcome, and for append the number the new record got.
struct RecordSaveResult : Outcome {
    std::uint32_t number = 0;
};

class RecordFile {
public:
    RecordFile(std::string path, std::size_t recordSize) : path_(std::move(path)), size_(recordSize) {}

    const std::string& path() const { return path_; }

    // The number of whole records; 0 when the file cannot be opened. Then
    // opened, when given, says why not (its message e.g. "rates.dat is a
    // directory"); it is Ok otherwise.
    std::uint32_t count(Outcome* opened = nullptr) const;

    // Reads record `number` into buffer (recordSize bytes). The buffer is
    // changed only on ok.
    RecordReadResult read(std::uint32_t number, std::span<std::uint8_t> buffer) const;

    // Writes record as record `number`: an existing record, or count + 1 (a
    // missing file is created with it as record 1). A number further past
    // the end is refused rather than filled up with zero records.
    RecordSaveResult write(std::uint32_t number, std::span<const std::uint8_t> record) const;

    // Writes record as record count + 1, at offset count x size (over a
    // trailing fragment), creating the file if it is missing. `number` in the
    // result is the new record's number.
    RecordSaveResult append(std::span<const std::uint8_t> record) const;

private:
    RecordSaveResult save(std::uint32_t number, bool appending, std::span<const std::uint8_t> record) const;

    std::string path_;
    std::size_t size_;
};

}  // namespace vosk
