// Reading a whole input file (the traffic table, the settings file, the help
// file) without ever hanging or growing without bound. The name may be a
// FIFO, a device, an endless stream, a directory or a huge sparse file; none
// of them may block the program, spin it or fill its memory. So the file is
// opened without blocking (O_NONBLOCK, which a FIFO with no writer would
// otherwise wait in), checked with fstat to be a regular file, refused at
// once when its size is above the bound its caller sets for what it holds,
// and read to at most that bound (a file that grows meanwhile, or one of the
// kernel's files that report no size, is still cut off at the bound).
//
// Every refusal carries a reason that says what is wrong, for the caller to
// put in its own sentence: "could not be found" only when the name does not
// exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vosk {

enum class InputFileStatus {
    Read,        // the whole file is in text
    Missing,     // no such file
    NotRegular,  // a directory, FIFO, device or socket
    TooLarge,    // larger than the bound
    Unreadable,  // it exists but could not be opened (errno says why)
    ReadFailed,  // opened, but a read failed (errno says why)
};

struct InputFileRead {
    InputFileStatus status = InputFileStatus::Missing;
    std::string text;       // the file's bytes when read
    int error = 0;          // errno for Unreadable and ReadFailed
    std::size_t limit = 0;  // the bound that applied

    bool ok() const { return status == InputFileStatus::Read; }
    // What is wrong, to follow the file's name: "could not be found", "is not
    // a regular file", "is larger than 64 KB", "could not be read (Permission
    // denied)". Empty when read.
    std::string reason() const;
};

// Reads the file at path whole when it is a regular file of at most
// maxBytes bytes.
InputFileRead ReadInputFile(const std::string& path, std::size_t maxBytes);

// An input file held open to be read in pieces, for files of any size that
// are streamed rather than held (vosktool's dump and load): opened by the
// same rule as ReadInputFile, with no bound. Closed when it goes.
class OpenInputFile {
public:
    explicit OpenInputFile(const std::string& path);
    ~OpenInputFile();
    OpenInputFile(const OpenInputFile&) = delete;
    OpenInputFile& operator=(const OpenInputFile&) = delete;

    // Read when open; NotRegular, Missing or Unreadable (with error) if not.
    InputFileStatus status() const { return status_; }
    bool ok() const { return status_ == InputFileStatus::Read; }
    int error() const { return error_; }
    // As InputFileRead::reason: "could not be found", "is not a regular file".
    std::string reason() const;
    // The size fstat gave when the file was opened.
    std::uint64_t size() const { return size_; }

    // Reads into from offset: how many bytes arrived (fewer at the end of
    // the file), or -1 with errno set.
    long long readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;
    // Reads the next bytes in order: how many arrived, 0 at the end, or -1
    // with errno set.
    long read(std::span<char> into) const;

private:
    int fd_ = -1;
    InputFileStatus status_ = InputFileStatus::Missing;
    int error_ = 0;
    std::uint64_t size_ = 0;
};

// A size for messages: "1 MB", "64 KB" or "300 bytes".
std::string SizeText(std::size_t bytes);

}  // namespace vosk
