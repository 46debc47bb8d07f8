#include "files/IoError.h"

#include <cerrno>

namespace vosk {

int IoErrorNumber(int systemError, IoDirection direction) {
    switch (systemError) {
        // A file being written is created if missing: only its folder can be.
        case ENOENT: return direction == IoDirection::Reading ? IoError::FileNotFound : IoError::PathNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return IoError::PathNotFound;
        case EMFILE:
        case ENFILE: return IoError::TooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EEXIST:
        case ETXTBSY:
        case EBUSY: return IoError::AccessDenied;
        case EXDEV: return IoError::NotSameDevice;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return IoError::DiskWrite;
        case EBADF: return IoError::FileNotOpen;
        case EROFS: return IoError::WriteProtected;
        case ENXIO:
        case ENODEV: return IoError::DriveNotReady;
        default: return direction == IoDirection::Reading ? IoError::DiskRead : IoError::DiskWrite;
    }
}

std::string RuntimeErrorLine(int number, std::string_view what) {
    std::string line = "Runtime error " + std::to_string(number);
    if (!what.empty()) {
        line += ": ";
        line += what;
    }
    return line;
}

}  // namespace vosk
