// Field access inside a fixed-layout record image: little-endian words and
// integers, one-byte booleans and short strings (a length byte, then room for
// max characters). Every helper touches only the bytes of its own field, so
// the bytes that no field covers, and the unused tail of a short string, stay
// as they were read. Shared by every record kind (setup/, rates/).
//
// ReadRecordImage is the one way a single-record file is loaded into such an
// image.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "files/InputFile.h"

namespace vosk::record {

inline std::uint16_t GetWord(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

inline void PutWord(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A signed 16-bit value (two's complement), as the recorder's Integer.
inline std::int16_t GetInteger(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int16_t>(GetWord(b, at));
}

inline void PutInteger(std::span<std::uint8_t> b, std::size_t at, std::int16_t v) {
    PutWord(b, at, static_cast<std::uint16_t>(v));
}

// Any byte but 0 reads as true, as the recorder's language treats it.
inline bool GetBool(std::span<const std::uint8_t> b, std::size_t at) { return b[at] != 0; }

// Leaves the byte alone when it already means v, so an odd true (say 2) that
// the user did not change is written back as it was read.
inline void PutBool(std::span<std::uint8_t> b, std::size_t at, bool v) {
    if (GetBool(b, at) != v) b[at] = v ? 1 : 0;
}

// The text of a short string; a length byte above max shows max characters,
// so nothing outside the field is ever read.
inline std::string GetText(std::span<const std::uint8_t> b, std::size_t at, std::size_t max) {
    std::size_t n = std::min<std::size_t>(b[at], max);
    return std::string(reinterpret_cast<const char*>(b.data() + at + 1), n);
}

// Stores text cut to max characters; bytes after the new length keep their
// old contents. Setting the text already shown changes nothing, not even an
// oversized length byte.
inline void PutText(std::span<std::uint8_t> b, std::size_t at, std::size_t max, std::string_view text) {
    text = text.substr(0, max);
    if (GetText(b, at, max) == text) return;
    b[at] = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), b.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

}  // namespace vosk::record

namespace vosk {

// How loading a one-record file went (files/Outcome): Ok when the whole
// record arrived (the file may hold more); NoRecord when the file ended
// before the record did; otherwise what the read found instead (Missing,
// Directory, NotRegular, LinkRefused, Unreadable, ReadFailed), with the
// reader's words after the file's name as the message (e.g. "sup.dat could
// not be read (Permission denied)").
using RecordLoad = Outcome;

// The file is there but could not be read: the editor starts from a new
// record and says so, and a save will not replace that file unseen.
inline bool ExistsUnread(const RecordLoad& load) {
    return !load.ok() && load.status != Status::NoRecord && load.status != Status::Missing;
}

// Reads the first image.size() bytes of the file at path into image
// (files/InputFile: the link rule, no FIFO or device). The image is changed
// only when that many bytes arrived (Complete); a missing, unreadable or
// short file, a directory or anything but a regular file leaves it as it
// was, and the caller makes its new record. Creates nothing on disk.
inline RecordLoad ReadRecordImage(const std::string& path, std::span<std::uint8_t> image) {
    const InputFileRead read = ReadInputPrefix(path, image.size());
    if (!read.ok()) return Outcome::With(read.status, path + " " + read.message, read.systemError);
    if (read.text.size() < image.size()) return Outcome::With(Status::NoRecord, {});
    std::copy(read.text.begin(), read.text.end(), image.begin());
    return Outcome::Done();
}

}  // namespace vosk
