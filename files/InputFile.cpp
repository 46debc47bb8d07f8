#include "files/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vosk {

namespace {

// What is wrong with a file read found as status, in the words that follow
// its name.
std::string ReasonFor(Status status, int error, std::size_t limit) {
    switch (status) {
        case Status::Missing: return "could not be found";
        case Status::Directory: return "is a directory";
        case Status::NotRegular: return "is not a regular file";
        case Status::TooLarge: return "is larger than " + SizeText(limit);
        case Status::Unreadable:
        case Status::ReadFailed:
            return std::string("could not be read (") + std::strerror(error != 0 ? error : EIO) + ")";
        default: return {};
    }
}

// Marks r as refused for status (LinkRefused: saying why in refusal).
void Refuse(InputFileRead& r, Status status, int error = 0, std::string refusal = {}) {
    r.status = status;
    r.systemError = error;
    r.message = status == Status::LinkRefused ? std::move(refusal) : ReasonFor(status, error, r.limit);
}

InputFileRead Refused(Status status, int error = 0, std::string refusal = {}) {
    InputFileRead r;
    Refuse(r, status, error, std::move(refusal));
    return r;
}

// What a name that is no regular file is.
Status KindRefused(const struct stat& st) { return S_ISDIR(st.st_mode) ? Status::Directory : Status::NotRegular; }

// Reads from the file's current offset into text until it holds most bytes
// or the file ends, growing text as it fills; false with errno on a failed
// read.
bool ReadInto(int fd, std::string& text, std::size_t most) {
    std::size_t got = 0;
    for (;;) {
        if (got == text.size()) {
            if (got >= most) break;
            text.resize(std::min(most, std::max<std::size_t>(got * 2, 4096)));
        }
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return true;
}

}  // namespace

std::string SizeText(std::size_t bytes) {
    constexpr std::size_t KB = 1024, MB = 1024 * 1024;
    if (bytes >= MB && bytes % MB == 0) return std::to_string(bytes / MB) + " MB";
    if (bytes >= KB && bytes % KB == 0) return std::to_string(bytes / KB) + " KB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

InputFile::InputFile(const std::string& path) {
    // "dir/" names the folder itself.
    LinkedName t;
    if (!FollowLinks(!path.empty() && path.back() == '/' ? path + "." : path, t, FolderHold::PlaceOnly)) {
        const int err = errno;
        opened_ = err == ENOENT || err == ENOTDIR ? Refused(Status::Missing) : Refused(Status::Unreadable, err);
        return;
    }
    if (!t.exists) return;  // Missing
    if (Outcome links = CheckLinks(t, "a read"); !links.ok()) {
        opened_ = Refused(Status::LinkRefused, 0, std::move(links.message));
        return;
    }
    // A device, FIFO or socket is never opened at all.
    if (!S_ISREG(t.file.st_mode)) {
        opened_ = Refused(KindRefused(t.file));
        return;
    }
    // The last name itself is not followed: a link slipped in since the
    // check fails the open (ELOOP) instead.
    int fd;
    do fd = ::openat(t.folder.get(), t.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int err = errno;
        opened_ = err == ENOENT ? Refused(Status::Missing) : Refused(Status::Unreadable, err);
        return;
    }
    fd_.reset(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        opened_ = Refused(Status::ReadFailed, errno);
    } else if (!S_ISREG(st.st_mode)) {
        opened_ = Refused(KindRefused(st));  // the name changed since it was looked at
    } else if (Outcome links = CheckHardLink(st, t.folder.get(), "a read"); !links.ok()) {
        opened_ = Refused(Status::LinkRefused, 0, std::move(links.message));
    } else {
        opened_.status = Status::Ok;
        opened_.message.clear();
        size_ = st.st_size < 0 ? 0 : static_cast<std::uint64_t>(st.st_size);
        return;
    }
    fd_.reset();
}

long long InputFile::readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
    std::size_t got = 0;
    while (got < into.size()) {
        ssize_t n = ::pread(fd_.get(), into.data() + got, into.size() - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(got);
}

long InputFile::read(std::span<char> into) const {
    for (;;) {
        const ssize_t n = ::read(fd_.get(), into.data(), into.size());
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

InputFileRead ReadInputFile(const std::string& path, std::size_t maxBytes) {
    InputFile file(path);
    InputFileRead r = file.opened();
    r.limit = maxBytes;
    if (!r.ok()) return r;
    // The size alone refuses a huge (or sparse) file before any byte is read.
    if (file.size() > maxBytes) {
        Refuse(r, Status::TooLarge);
        return r;
    }
    // Room for the size fstat gave and one byte more, so that the end shows
    // at once; a file that grows (or reports no size) gets more room up to
    // one byte beyond the bound, which tells a file that is too large.
    r.text.resize(static_cast<std::size_t>(file.size()) + 1);
    if (!ReadInto(file.fd(), r.text, maxBytes + 1)) {
        Refuse(r, Status::ReadFailed, errno);
        r.text.clear();
        return r;
    }
    if (r.text.size() > maxBytes) {
        Refuse(r, Status::TooLarge);
        r.text.clear();
    }
    return r;
}

InputFileRead ReadInputPrefix(const std::string& path, std::size_t maxBytes) {
    InputFile file(path);
    InputFileRead r = file.opened();
    r.limit = maxBytes;
    if (!r.ok()) return r;
    r.text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), maxBytes)));
    if (!ReadInto(file.fd(), r.text, maxBytes)) {
        Refuse(r, Status::ReadFailed, errno);
        r.text.clear();
    }
    return r;
}

}  // namespace vosk
