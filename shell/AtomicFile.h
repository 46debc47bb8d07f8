// Whole-file saves that never leave a half-written file, and bounded reads of
// a file's first bytes.
//
// SaveFileAtomically writes a temporary file beside the target, flushes it to
// disk and renames it over the target, so at every moment the name holds
// either the old file or the complete new one. Until the rename succeeds the
// old file is untouched and the temporary is removed again; once it has
// succeeded the save counts as done even if the directory could not be
// flushed (that case is a warning). A symlink is followed: the file it points
// to is replaced and the link stays; a device, FIFO or socket under the name
// is refused, never replaced. The new file takes the old file's mode
// (and, where allowed, owner); a new name gets 0666 less the umask.
//
// ReadFilePrefix never reads more than it is asked for and never blocks on a
// FIFO or device: anything but a regular file is refused as unreadable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vosk {

enum class SaveStatus {
    Saved,             // new contents in place and flushed
    SavedUnconfirmed,  // in place, but the directory flush failed
    Failed,            // nothing changed on disk
};

struct SaveResult {
    SaveStatus status = SaveStatus::Saved;
    // Empty when saved; otherwise plain words with the system's reason,
    // e.g. "could not write sup.dat: No space left on device".
    std::string message;

    bool saved() const { return status != SaveStatus::Failed; }
    explicit operator bool() const { return saved(); }
};

// Replaces the file at path with bytes (see above). Messages name the file
// as path was given.
SaveResult SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

enum class ReadStatus {
    Complete,    // maxBytes bytes arrived (the file may hold more)
    Short,       // the file ended before maxBytes
    Missing,     // no such file
    Directory,   // the name is a directory
    Unreadable,  // no permission, not a regular file, or a read error
};

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::vector<std::uint8_t> bytes;  // what was read, at most maxBytes
    std::string message;              // empty for Complete and Short

    bool complete() const { return status == ReadStatus::Complete; }
};

// Reads at most maxBytes from the start of the file at path.
ReadResult ReadFilePrefix(const std::string& path, std::size_t maxBytes);

}  // namespace vosk
