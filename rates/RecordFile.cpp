#include "rates/RecordFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

namespace vosk {

namespace {

// Bytes copied per step when a save rebuilds the file.
constexpr std::size_t CopyChunk = 64 * 1024;
constexpr std::uint64_t MaxRecords = std::numeric_limits<std::uint32_t>::max();

std::string ErrorText(int err) { return std::strerror(err); }

// The file of one operation, open for reading; closed when it goes.
class OpenFile {
public:
    enum class State { Open, Missing, Refused };

    // Looks at the name before opening it, so that a device or FIFO is
    // never opened at all, and again after (the name may have changed).
    explicit OpenFile(const std::string& path) {
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            int err = errno;
            refuseOrMiss(path, err);
            return;
        }
        if (!regular(path, st)) return;
        fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0) {
            refuseOrMiss(path, errno);
            return;
        }
        if (fstat(fd_, &st) != 0) {
            state_ = State::Refused;
            message_ = "could not read " + path + ": " + ErrorText(errno);
            return;
        }
        if (!regular(path, st)) return;
        state_ = State::Open;
        size_ = static_cast<std::uint64_t>(st.st_size);
    }
    ~OpenFile() {
        if (fd_ >= 0) close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    State state() const { return state_; }
    const std::string& message() const { return message_; }
    std::uint64_t size() const { return size_; }

    // Reads up to `length` bytes at `offset`; returns how many arrived
    // (fewer at the end of the file), or -1 with errno.
    long long readAt(std::uint64_t offset, std::uint8_t* into, std::size_t length) const {
        std::size_t got = 0;
        while (got < length) {
            ssize_t n = pread(fd_, into + got, length - got, static_cast<off_t>(offset + got));
            if (n < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        return static_cast<long long>(got);
    }

    // Copies bytes [from, to) into sink, leaving holes where the file has
    // them, so that a huge sparse file stays small and quick to save. Returns
    // an empty text, or why not. A failed write stays in the sink.
    std::string copyTo(SaveSink& sink, std::uint64_t from, std::uint64_t to) const {
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(CopyChunk, to - from)));
        for (std::uint64_t at = from; at < to;) {
            std::uint64_t data = at, hole = to;
            off_t found = lseek(fd_, static_cast<off_t>(at), SEEK_DATA);
            if (found >= 0)
                data = std::min<std::uint64_t>(static_cast<std::uint64_t>(found), to);
            else if (errno == ENXIO)  // nothing but a hole from here on
                data = to;
            else if (errno != EINVAL && errno != EOPNOTSUPP)
                return ErrorText(errno);
            if (data > at) {
                if (!sink.skip(data - at)) return {};
                at = data;
                continue;
            }
            found = lseek(fd_, static_cast<off_t>(at), SEEK_HOLE);
            if (found > static_cast<off_t>(at)) hole = std::min<std::uint64_t>(static_cast<std::uint64_t>(found), to);
            while (at < hole) {
                std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), hole - at));
                long long got = readAt(at, chunk.data(), want);
                if (got < 0) return ErrorText(errno);
                if (got == 0) return "the file was shortened while it was being saved";
                if (!sink.write(std::span(chunk.data(), static_cast<std::size_t>(got)))) return {};
                at += static_cast<std::uint64_t>(got);
            }
        }
        return {};
    }

    // True while the file is at least `length` bytes long.
    bool stillHolds(std::uint64_t length) const {
        struct stat st;
        return fstat(fd_, &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= length;
    }

private:
    bool regular(const std::string& path, const struct stat& st) {
        if (S_ISREG(st.st_mode)) return true;
        state_ = State::Refused;
        message_ = S_ISDIR(st.st_mode) ? path + " is a directory" : path + " is not a regular file";
        return false;
    }
    void refuseOrMiss(const std::string& path, int err) {
        state_ = (err == ENOENT || err == ENOTDIR) ? State::Missing : State::Refused;
        message_ = "could not open " + path + ": " + ErrorText(err);
    }

    int fd_ = -1;
    State state_ = State::Missing;
    std::string message_;
    std::uint64_t size_ = 0;
};

RecordSaveResult SaveFailure(std::string message) {
    RecordSaveResult r;
    r.status = SaveStatus::Failed;
    r.message = std::move(message);
    return r;
}

}  // namespace

std::uint32_t RecordFile::count() const {
    if (size_ == 0) return 0;
    OpenFile file(path_);
    if (file.state() != OpenFile::State::Open) return 0;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(file.size() / size_, MaxRecords));
}

RecordReadResult RecordFile::read(std::uint32_t number, std::span<std::uint8_t> buffer) const {
    if (buffer.size() != size_ || size_ == 0)
        return {RecordReadStatus::noRecord, "a record of " + path_ + " is " + std::to_string(size_) + " bytes"};
    OpenFile file(path_);
    if (file.state() != OpenFile::State::Open)
        return {RecordReadStatus::noFile, file.message(), file.state() == OpenFile::State::Refused};
    std::uint64_t records = file.size() / size_;
    if (number < 1 || number > records)
        return {RecordReadStatus::noRecord, path_ + " has no record " + std::to_string(number)};

    std::vector<std::uint8_t> image(size_);
    long long got = file.readAt(std::uint64_t{number - 1} * size_, image.data(), size_);
    if (got < 0) return {RecordReadStatus::noRecord, "could not read " + path_ + ": " + ErrorText(errno)};
    // The file may have been cut short since it was measured.
    if (static_cast<std::size_t>(got) != size_)
        return {RecordReadStatus::noRecord, path_ + " has no record " + std::to_string(number)};
    std::copy(image.begin(), image.end(), buffer.begin());
    return {};
}

RecordSaveResult RecordFile::write(std::uint32_t number, std::span<const std::uint8_t> record) const {
    return save(number, false, record);
}

RecordSaveResult RecordFile::append(std::span<const std::uint8_t> record) const { return save(0, true, record); }

RecordSaveResult RecordFile::save(std::uint32_t number, bool appending, std::span<const std::uint8_t> record) const {
    const std::string failed = "could not save " + path_ + ": ";
    if (record.size() != size_ || size_ == 0)
        return SaveFailure(failed + "a record is " + std::to_string(size_) + " bytes");

    // No other writer may change the file between the copy and the rename.
    SaveLock lock = LockForSaving(path_);
    if (!lock.ok()) {
        RecordSaveResult refused;
        static_cast<SaveResult&>(refused) = lock.failure;
        return refused;
    }
    OpenFile old(path_);
    if (old.state() == OpenFile::State::Refused) return SaveFailure(failed + old.message());
    const bool exists = old.state() == OpenFile::State::Open;

    const std::uint64_t records = old.size() / size_;
    if (appending) {
        if (records >= MaxRecords) return SaveFailure(failed + "the file holds too many records");
        number = static_cast<std::uint32_t>(records + 1);
    } else if (number < 1 || number > records + 1) {
        return SaveFailure(failed + "it has no record " + std::to_string(number) + " (it holds " +
                           std::to_string(records) + ")");
    }
    const std::uint64_t offset = std::uint64_t{number - 1} * size_;
    const std::uint64_t oldSize = old.size();

    // The new file: the old bytes before the record, the record, the old
    // bytes after it (none for an append, whose record covers any fragment),
    // as the file was measured when the save began.
    auto writer = [&](SaveSink& sink) -> std::string {
        std::string e;
        if (exists) e = old.copyTo(sink, 0, offset);
        if (e.empty() && !sink.write(record)) return {};
        if (e.empty() && exists && !appending && offset + size_ < oldSize) e = old.copyTo(sink, offset + size_, oldSize);
        if (e.empty() && exists && !old.stillHolds(oldSize)) e = "the file was shortened while it was being saved";
        return e.empty() ? e : failed + e;
    };

    RecordSaveResult result;
    // Rate tables hold nothing private, and the recorder may read them as
    // another user.
    static_cast<SaveResult&>(result) = SaveFileAtomically(path_, writer, NewFileAccess::Shared);
    if (result.saved()) result.number = number;
    return result;
}

}  // namespace vosk
