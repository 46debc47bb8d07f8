// The DOS-style I/O error numbers the recorder's installers know (2 file not
// found, 5 access denied, 101 disk write error, ...), mapped from the
// system's errno values, and the "Runtime error N: ..." line that names one,
// e.g. "Runtime error 101: could not write Rate1.dat: No space left on device".
// Pure: the screen's fatal ending (windows/RuntimeError) and the traffic
// table's messages both build on it.
#pragma once

#include <string>
#include <string_view>

namespace vosk {

// Which way the failing step moved data: the same system error (EIO, or one
// without a DOS number of its own) is a read error on the way in and a write
// error on the way out.
enum class IoDirection { Reading, Writing };

// The DOS-style I/O error numbers in use.
namespace IoError {
inline constexpr int FileNotFound = 2, PathNotFound = 3, TooManyOpenFiles = 4, AccessDenied = 5, NotSameDevice = 17,
                     DiskRead = 100, DiskWrite = 101, FileNotOpen = 103, WriteProtected = 150, DriveNotReady = 152;
}

// The number for a system error (errno) met while reading or writing.
int IoErrorNumber(int systemError, IoDirection direction);

// "Runtime error N: " followed by what failed (the file and the reason).
std::string RuntimeErrorLine(int number, std::string_view what);

}  // namespace vosk
