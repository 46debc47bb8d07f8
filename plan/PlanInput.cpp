/*
 * Turns a path into a descriptor, the descriptor into lines of bounded length and, for small
 * files, the lines into one text. CsvLineReader keeps unread bytes in its own buffer, so once it
 * has started nothing else can usefully read the same descriptor. It leaves the descriptor open:
 * the code that called OpenCsv closes it, unless it is standard input.
 */
#include "plan/PlanInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/LinkRule.h"

namespace vosk {

InputLine CsvLineReader::next() {
    InputLine got;
    for (;;) {
        std::size_t lf = buf_.find('\n', pos_);
        if (lf != std::string::npos) {
            got.line.emplace(buf_, pos_, lf - pos_);
            pos_ = lf + 1;
            return got;
        }
        // Tested before each further read, so input without any LF stops filling the buffer soon
        // after 65536 bytes.
        if (buf_.size() - pos_ > kMaxPlanLine) {
            static_cast<Outcome&>(got) =
                Outcome::With(Status::TooLarge, "a line longer than " + std::to_string(kMaxPlanLine) + " characters");
            return got;
        }
        if (ended_) {
            if (pos_ < buf_.size()) got.line.emplace(buf_, pos_, std::string::npos);
            pos_ = buf_.size();
            return got;
        }
        buf_.erase(0, pos_);
        pos_ = 0;
        char chunk[8192];
        ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            static_cast<Outcome&>(got) =
                Outcome::With(Status::ReadFailed, std::string("cannot be read: ") + std::strerror(err), err);
            return got;
        }
        // The end is only noted; the next turn hands out a last line without LF, and the call
        // after it reports the end.
        if (n == 0) ended_ = true;
        buf_.append(chunk, static_cast<std::size_t>(n));
    }
}

OpenedCsv OpenCsv(const std::string& path) {
    OpenedCsv opened;
    if (path == "-") {
        opened.fd = STDIN_FILENO;
        return opened;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        static_cast<Outcome&>(opened) = Outcome::With(Status::Unreadable, std::strerror(err), err);
        return opened;
    }
    if (Outcome refused = CheckOpenedFile(path, fd, "a read"); !refused.ok()) {
        ::close(fd);
        static_cast<Outcome&>(opened) = std::move(refused);
        return opened;
    }
    int flags = ::fcntl(fd, F_GETFL);
    // Non-blocking mode was for the open alone: left on, reading an empty pipe would fail with
    // EAGAIN instead of waiting.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    opened.fd = fd;
    return opened;
}

WholeFile ReadWholeFile(const std::string& path) {
    WholeFile whole;
    const OpenedCsv opened = OpenCsv(path);
    if (!opened.ok()) {
        static_cast<Outcome&>(whole) = opened;
        return whole;
    }
    CsvLineReader reader(opened.fd);
    for (;;) {
        InputLine got = reader.next();
        if (!got.ok()) {
            static_cast<Outcome&>(whole) = std::move(got);
            break;
        }
        if (!got.line) break;
        whole.text += *got.line;
        whole.text += '\n';
        if (whole.text.size() > 16 * 1024 * 1024) {
            static_cast<Outcome&>(whole) = Outcome::With(Status::TooLarge, "is larger than 16 MiB");
            break;
        }
    }
    if (opened.fd != STDIN_FILENO) ::close(opened.fd);
    // A failure part way leaves no partial text for a caller to use.
    if (!whole.ok()) whole.text.clear();
    return whole;
}

}  // namespace vosk
