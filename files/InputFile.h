// The one way every file we read is opened: the site's data files (sup.dat,
// vcomm.dat, rates.dat, rates2.dat, the Rate files, by the editors, the rate
// file maker and vosktool), the traffic table, the settings file and the help
// file.
//
// The name's symlinks are followed only by the link rule (files/LinkRule): a
// link that another user planted (say rates.dat -> /etc/shadow in a folder
// that user owns, or any link of theirs in /tmp) is refused, so nothing of
// the file it leads to is ever shown, copied or printed, and a file with
// more than one name is refused where another user may have made the name
// (files/LinkRule has both rules). The name may also be
// a FIFO, a device, an endless stream, a directory or a huge sparse file;
// none of them may block the program, spin it or fill its memory. So what
// the name is gets looked at before it is opened (a device or FIFO is never
// opened at all), the file is opened without blocking (O_NONBLOCK, which a
// FIFO slipped in meanwhile would otherwise wait in) and checked again with
// fstat, and a whole-file read is refused at once when the size is above the
// bound its caller sets, then read to at most that bound (a file that grows
// meanwhile, or one of the kernel's files that report no size, is still cut
// off at the bound).
//
// Every refusal carries a reason that says what is wrong, for the caller to
// put after the file's name or in its own sentence: "could not be found" only
// when the name does not exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/LinkRule.h"
#include "files/Outcome.h"

namespace vosk {

// What opening or reading a file gave: Ok (open; for the reading
// functions: read), or what was found instead (files/Outcome): Missing,
// Directory, NotRegular, LinkRefused, TooLarge, Unreadable (it exists but
// could not be opened) or ReadFailed (opened, but a read failed), with
// systemError the errno for the last two. The message says what is wrong,
// to follow the file's name: "could not be found", "is a directory", "is
// not a regular file", "is larger than 64 KB", "could not be read
// (Permission denied)", "is a symlink made by another user (nobody) to a
// file that is not theirs; a read does not follow such a link"; empty when
// read.
struct InputFileRead : Outcome {
    InputFileRead() : Outcome{Status::Missing, "could not be found", 0} {}

    std::string text;       // the bytes read, for the reading functions
    std::size_t limit = 0;  // the bound that applied (TooLarge)
};

// A file open for reading, for as long as it lives: read in pieces (a
// record at its offset, or a file of any size streamed in order), with no
// bound.
class InputFile {
public:
    explicit InputFile(const std::string& path);

    // Read when the file is open; otherwise why not (text stays empty).
    const InputFileRead& opened() const { return opened_; }
    bool ok() const { return opened_.ok(); }
    // Its size when it was opened.
    std::uint64_t size() const { return size_; }
    int fd() const { return fd_.get(); }

    // Reads into from offset: how many bytes arrived (fewer at the end of the
    // file), or -1 with errno set.
    long long readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;
    // Reads the next bytes in order: how many arrived, 0 at the end, or -1
    // with errno set.
    long read(std::span<char> into) const;

private:
    InputFileRead opened_;
    Fd fd_;
    std::uint64_t size_ = 0;
};

// Reads the file at path whole when it is a regular file of at most
// maxBytes bytes.
InputFileRead ReadInputFile(const std::string& path, std::size_t maxBytes);

// Reads at most maxBytes from the start of the file at path (a one-record
// file: what follows the record is not read); a shorter file gives what it
// holds.
InputFileRead ReadInputPrefix(const std::string& path, std::size_t maxBytes);

// A size for messages: "1 MB", "64 KB" or "300 bytes".
std::string SizeText(std::size_t bytes);

}  // namespace vosk
