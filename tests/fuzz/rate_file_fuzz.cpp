// Fuzzes the rate files' RecordFile against a model. A rates file of any
// length and bytes goes through a run of operations chosen by the input,
// with the file cut short or grown by "another program" in between: after
// each one the file must hold exactly what record-at-offset semantics say,
// reads must fill the buffer only on ok, and every save must either land
// whole or leave the file as it was. The file lives on tmpfs where there is
// one, so a round trip costs system calls and no disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "rates/BandRateTable.h"
#include "rates/RateTable.h"
#include "rates/RecordFile.h"

namespace {

using namespace vosk;
using Bytes = std::vector<std::uint8_t>;

void Check(bool ok) {
    if (!ok) std::abort();
}

// A folder of this process's own (in memory where there is one), removed
// again at exit.
const std::string& ScratchFile() {
    static std::string dir;
    static const std::string path = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        dir = base + "/vosk-rates-fuzz-" + std::to_string(getpid());
        mkdir(dir.c_str(), 0700);
        std::atexit([] {
            unlink((dir + "/rates.dat").c_str());
            rmdir(dir.c_str());
        });
        return dir + "/rates.dat";
    }();
    return path;
}

// The file as "another program" writes it: in place, not renamed.
void Put(const std::string& path, const Bytes& bytes) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0);
    Check(write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    close(fd);
}

// True when the file holds exactly `bytes`; a missing file holds none.
bool Holds(const std::string& path, const Bytes& bytes) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes.empty();
    static Bytes got;
    got.resize(bytes.size() + 1);
    ssize_t n = pread(fd, got.data(), got.size(), 0);
    close(fd);
    return n == static_cast<ssize_t>(bytes.size()) && std::equal(bytes.begin(), bytes.end(), got.begin());
}

// Reads the input as a stream of small numbers; zeros past its end.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool more() const { return at < size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::size_t word() { return byte() | std::size_t{byte()} << 8; }
};

void CheckRecordFile(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const std::size_t recordSize = in.byte() % 2 ? BandRateTable::Size : RateTable::Size;
    const std::string& path = ScratchFile();
    unlink(path.c_str());
    Bytes model;  // what the file must hold; empty and absent alike
    bool exists = false;
    if (in.byte() % 4 != 0) {
        std::size_t length = in.word() % (4 * recordSize + 1);
        for (std::size_t i = 0; i < length; ++i) model.push_back(in.byte());
        Put(path, model);
        exists = true;
    }
    RecordFile file(path, recordSize);
    for (int step = 0; step < 12 && in.more(); ++step) {
        const std::uint32_t count = static_cast<std::uint32_t>(model.size() / recordSize);
        Bytes record(recordSize, in.byte());
        switch (in.byte() % 6) {
            case 0: Check(file.count() == count); break;
            case 1: {
                std::uint32_t n = in.byte() % (count + 3);
                Bytes buffer = record;
                RecordReadResult r = file.read(n, buffer);
                if (n >= 1 && n <= count) {
                    Check(r.ok());
                    Check(std::equal(buffer.begin(), buffer.end(), model.begin() + (n - 1) * recordSize));
                } else {
                    Check(exists ? r.status == Status::NoRecord : NoFile(r));
                    Check(buffer == record && !r.message.empty());
                }
                break;
            }
            case 2:
            case 3: {
                const bool append = in.byte() % 2;
                std::uint32_t n = append ? count + 1 : in.byte() % (count + 3);
                RecordSaveResult r = append ? file.append(record) : file.write(n, record);
                if (n >= 1 && n <= count + 1) {
                    Check(r.ok() && r.number == n);
                    std::size_t at = (n - 1) * recordSize;
                    if (append) model.resize(at);
                    if (model.size() < at + recordSize) model.resize(at + recordSize);
                    std::copy(record.begin(), record.end(), model.begin() + at);
                    exists = true;
                } else {
                    Check(!r.ok() && !r.message.empty());
                }
                break;
            }
            case 4:  // another program cuts the file short or fills it up
                model.resize(in.word() % (4 * recordSize + 1));
                Put(path, model);
                exists = true;
                break;
            case 5:  // ... or adds to its end
                for (std::size_t i = in.byte(); i > 0; --i) model.push_back(in.byte());
                Put(path, model);
                exists = true;
                break;
        }
        Check(Holds(path, model));
    }
    unlink(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckRecordFile(data, size);
    return 0;
}
