#include "setup/CommRecord.h"

#include <algorithm>

#include "records/RecordBytes.h"

namespace vosk {

namespace {

using namespace record;

// Field offsets within a 12-byte port block.
enum Offset : std::size_t {
    SetupText = 0,
    Enabled = 5,
    UseDtr = 6,
    UseCts = 7,
    InBufferSize = 8,
    OutBufferSize = 10,
};

static_assert(OutBufferSize + 2 == CommPort::Size);
static_assert(sizeof(CommRecord) == CommRecord::Size, "ports must pack to the file's 48 bytes");

}  // namespace

std::string CommPort::setupText() const { return GetText(bytes, SetupText, CommSetupTextMax); }
void CommPort::setSetupText(std::string_view text) { PutText(bytes, SetupText, CommSetupTextMax, text); }
bool CommPort::enabled() const { return GetBool(bytes, Enabled); }
void CommPort::setEnabled(bool v) { PutBool(bytes, Enabled, v); }
bool CommPort::useDtr() const { return GetBool(bytes, UseDtr); }
void CommPort::setUseDtr(bool v) { PutBool(bytes, UseDtr, v); }
bool CommPort::useCts() const { return GetBool(bytes, UseCts); }
void CommPort::setUseCts(bool v) { PutBool(bytes, UseCts, v); }
std::uint16_t CommPort::inBufferSize() const { return GetWord(bytes, InBufferSize); }
void CommPort::setInBufferSize(std::uint16_t v) { PutWord(bytes, InBufferSize, v); }
std::uint16_t CommPort::outBufferSize() const { return GetWord(bytes, OutBufferSize); }
void CommPort::setOutBufferSize(std::uint16_t v) { PutWord(bytes, OutBufferSize, v); }

std::array<std::uint8_t, CommRecord::Size> CommRecord::toBytes() const {
    std::array<std::uint8_t, Size> out{};
    for (std::size_t i = 0; i < CommPortCount; ++i)
        std::copy(ports[i].bytes.begin(), ports[i].bytes.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(i * CommPort::Size));
    return out;
}

CommRecord CommRecord::fromBytes(const std::array<std::uint8_t, Size>& bytes) {
    CommRecord r;
    for (std::size_t i = 0; i < CommPortCount; ++i) {
        auto from = bytes.begin() + static_cast<std::ptrdiff_t>(i * CommPort::Size);
        std::copy(from, from + CommPort::Size, r.ports[i].bytes.begin());
    }
    return r;
}

CommRecord newComm() {
    CommRecord r;  // all bytes zero
    for (CommPort& p : r.ports) p.setSetupText("7030");
    r.ports[0].setEnabled(true);
    r.ports[0].setInBufferSize(10000);
    return r;
}

std::uint32_t bufferTotal(const CommRecord& record) {
    std::uint32_t total = 0;
    for (const CommPort& p : record.ports) total += std::uint32_t{p.inBufferSize()} + p.outBufferSize();
    return total;
}

RecordLoad loadComm(CommRecord& record, const std::string& path) {
    std::array<std::uint8_t, CommRecord::Size> image{};
    RecordLoad load = ReadRecordImage(path, image);
    record = load.ok() ? CommRecord::fromBytes(image) : newComm();
    return load;
}

Outcome saveComm(const CommRecord& record, const std::string& path) {
    auto image = record.toBytes();
    return SaveFileAtomically(path, image);
}

}  // namespace vosk
