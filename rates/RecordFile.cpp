#include "rates/RecordFile.h"

#include "files/InputFile.h"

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

// Copies bytes [from, to) of the file into sink, leaving holes where the
// file has them, so that a huge sparse file stays small and quick to save.
// Done, or why not. A failed write stays in the sink, which reports it.
Outcome CopyRange(const InputFile& file, SaveSink& sink, std::uint64_t from, std::uint64_t to) {
    const int fd = file.fd();
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(CopyChunk, to - from)));
    for (std::uint64_t at = from; at < to;) {
        std::uint64_t data = at, hole = to;
        off_t found = lseek(fd, static_cast<off_t>(at), SEEK_DATA);
        if (found >= 0) data = std::min<std::uint64_t>(static_cast<std::uint64_t>(found), to);
        else if (errno == ENXIO)  // nothing but a hole from here on
            data = to;
        else if (errno != EINVAL && errno != EOPNOTSUPP) return Outcome::Fail(ErrorText(errno), errno);
        if (data > at) {
            if (!sink.skip(data - at)) return Outcome::Done();
            at = data;
            continue;
        }
        found = lseek(fd, static_cast<off_t>(at), SEEK_HOLE);
        if (found > static_cast<off_t>(at)) hole = std::min<std::uint64_t>(static_cast<std::uint64_t>(found), to);
        while (at < hole) {
            std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), hole - at));
            long long got = file.readAt(at, std::span(chunk.data(), want));
            if (got < 0) return Outcome::Fail(ErrorText(errno), errno);
            if (got == 0) return Outcome::Fail("the file was shortened while it was being saved");
            if (!sink.write(std::span(chunk.data(), static_cast<std::size_t>(got)))) return Outcome::Done();
            at += static_cast<std::uint64_t>(got);
        }
    }
    return Outcome::Done();
}

// True while the open file is at least `length` bytes long.
bool StillHolds(const InputFile& file, std::uint64_t length) {
    struct stat st;
    return fstat(file.fd(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) >= length;
}

// Why the file that is there could not be opened: its name and the reason.
Outcome Unopened(const std::string& path, const InputFile& file) {
    return Outcome::With(file.opened().status, path + " " + file.opened().message, file.opened().systemError);
}

RecordSaveResult SaveFailure(std::string message) {
    RecordSaveResult r;
    r.status = Status::Failed;
    r.message = std::move(message);
    return r;
}

}  // namespace

std::uint32_t RecordFile::count(Outcome* opened) const {
    if (opened) *opened = Outcome::Done();
    if (size_ == 0) return 0;
    InputFile file(path_);
    if (!file.ok()) {
        if (opened) *opened = Unopened(path_, file);
        return 0;
    }
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(file.size() / size_, MaxRecords));
}

RecordReadResult RecordFile::read(std::uint32_t number, std::span<std::uint8_t> buffer) const {
    if (buffer.size() != size_ || size_ == 0)
        return Outcome::With(Status::NoRecord, "a record of " + path_ + " is " + std::to_string(size_) + " bytes");
    InputFile file(path_);
    if (!file.ok()) return Unopened(path_, file);
    std::uint64_t records = file.size() / size_;
    if (number < 1 || number > records)
        return Outcome::With(Status::NoRecord, path_ + " has no record " + std::to_string(number));

    std::vector<std::uint8_t> image(size_);
    long long got = file.readAt(std::uint64_t{number - 1} * size_, image);
    if (got < 0) {
        const int err = errno;
        return Outcome::With(Status::NoRecord, path_ + " could not be read (" + ErrorText(err) + ")", err);
    }
    // The file may have been cut short since it was measured.
    if (static_cast<std::size_t>(got) != size_)
        return Outcome::With(Status::NoRecord, path_ + " has no record " + std::to_string(number));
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
        static_cast<Outcome&>(refused) = lock.failure;
        return refused;
    }
    InputFile old(path_);
    const bool exists = old.ok();
    if (!exists && old.opened().status != Status::Missing) return SaveFailure(failed + Unopened(path_, old).message);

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
    auto writer = [&](SaveSink& sink) -> Outcome {
        Outcome e;
        if (exists) e = CopyRange(old, sink, 0, offset);
        if (e.ok() && !sink.write(record)) return Outcome::Done();
        if (e.ok() && exists && !appending && offset + size_ < oldSize)
            e = CopyRange(old, sink, offset + size_, oldSize);
        if (e.ok() && exists && !StillHolds(old, oldSize))
            e = Outcome::Fail("the file was shortened while it was being saved");
        return e.ok() ? Outcome::Done() : Outcome::Fail(failed + e.message);
    };

    RecordSaveResult result;
    // Rate tables hold nothing private, and the recorder may read them as
    // another user.
    static_cast<Outcome&>(result) = SaveFileAtomically(path_, writer, NewFileAccess::Shared);
    if (result.ok()) result.number = number;
    return result;
}

}  // namespace vosk
