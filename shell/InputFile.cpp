#include "shell/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vosk {

namespace {

InputFileRead Refused(InputFileStatus status, std::size_t limit, int error = 0) {
    InputFileRead r;
    r.status = status;
    r.limit = limit;
    r.error = error;
    return r;
}

}  // namespace

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t KB = 1024, MB = 1024 * 1024;
    if (bytes >= MB && bytes % MB == 0) return std::to_string(bytes / MB) + " MB";
    if (bytes >= KB && bytes % KB == 0) return std::to_string(bytes / KB) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

std::string InputFileRead::reason() const {
    switch (status) {
        case InputFileStatus::Read: return {};
        case InputFileStatus::Missing: return "could not be found";
        case InputFileStatus::NotRegular: return "is not a regular file";
        case InputFileStatus::TooLarge: return "is larger than " + SizeText(limit);
        case InputFileStatus::Unreadable:
        case InputFileStatus::ReadFailed:
            return std::string("could not be read (") + std::strerror(error != 0 ? error : EIO) + ")";
    }
    return {};
}

OpenInputFile::OpenInputFile(const std::string& path) {
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        int err = errno;
        if (err == ENOENT || err == ENOTDIR) return;
        // A socket cannot be opened at all, an unreadable directory not by
        // us: say what the name is rather than why the open failed.
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            status_ = InputFileStatus::NotRegular;
            return;
        }
        status_ = InputFileStatus::Unreadable;
        error_ = err;
        return;
    }
    fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        status_ = InputFileStatus::ReadFailed;
        error_ = errno;
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        status_ = InputFileStatus::NotRegular;
        return;
    }
    status_ = InputFileStatus::Read;
    size_ = st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
}

OpenInputFile::~OpenInputFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string OpenInputFile::reason() const {
    InputFileRead r;
    r.status = status_;
    r.error = error_;
    return r.reason();
}

long long OpenInputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    std::size_t got = 0;
    while (got < into.size()) {
        ssize_t n = ::pread(fd_, into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

long OpenInputFile::read(std::span<char> into) const {
    for (;;) {
        ssize_t n = ::read(fd_, into.data(), into.size());
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

InputFileRead ReadInputFile(const std::string& path, std::size_t maxBytes) {
    const OpenInputFile file(path);
    if (!file.ok()) return Refused(file.status(), maxBytes, file.error());
    // The size alone refuses a huge (or sparse) file before any byte is read.
    if (file.size() > maxBytes) return Refused(InputFileStatus::TooLarge, maxBytes);

    InputFileRead r;
    r.limit = maxBytes;
    // Room for the size fstat gave and one byte more, so that the end shows
    // at once; a file that grows (or reports no size) gets more room up to
    // one byte beyond the bound, which tells a file that is too large.
    const std::size_t most = maxBytes + 1;
    const std::size_t room = file.size() == 0 ? 4096 : static_cast<std::size_t>(file.size()) + 1;
    r.text.resize(std::min(most, room));
    std::size_t got = 0;
    for (;;) {
        if (got == r.text.size()) {
            if (got == most) break;
            r.text.resize(std::min(most, got * 2));
        }
        const long n = file.read(std::span(r.text.data() + got, r.text.size() - got));
        if (n < 0) return Refused(InputFileStatus::ReadFailed, maxBytes, errno);
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return Refused(InputFileStatus::TooLarge, maxBytes);
    r.text.resize(got);
    r.status = InputFileStatus::Read;
    return r;
}

}  // namespace vosk
