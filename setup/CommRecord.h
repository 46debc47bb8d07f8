// The comm record of vcomm.dat: how the recorder uses COM1 to COM4, as four
// packed 12-byte CommPort blocks (COM1 at offset 0, COM2 at 12, COM3 at 24,
// COM4 at 36), 48 bytes little-endian in all.
//
// Each block is kept as its exact byte image and its accessors touch only
// their own field, so the unused tail of a setup text and any odd boolean
// byte survive a save. Reading applies no checks; the buffer limit (each
// size and the total of all eight at most 15000) is the editor's, checked
// before a save (setup/CommChecks.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "files/AtomicFile.h"
#include "records/RecordBytes.h"

namespace vosk {

inline constexpr const char* CommFileName = "vcomm.dat";
inline constexpr std::size_t CommSetupTextMax = 4;
inline constexpr std::size_t CommPortCount = 4;

struct CommPort {
    static constexpr std::size_t Size = 12;
    std::array<std::uint8_t, Size> bytes{};

    // Four characters that set the port up; their meaning is the recorder's.
    std::string setupText() const;
    void setSetupText(std::string_view text);
    bool enabled() const;
    void setEnabled(bool v);
    bool useDtr() const;
    void setUseDtr(bool v);
    bool useCts() const;
    void setUseCts(bool v);
    std::uint16_t inBufferSize() const;
    void setInBufferSize(std::uint16_t v);
    std::uint16_t outBufferSize() const;
    void setOutBufferSize(std::uint16_t v);
};

struct CommRecord {
    static constexpr std::size_t Size = CommPortCount * CommPort::Size;
    // COM1, COM2, COM3, COM4, in file order.
    std::array<CommPort, CommPortCount> ports{};

    std::array<std::uint8_t, Size> toBytes() const;
    static CommRecord fromBytes(const std::array<std::uint8_t, Size>& bytes);
};

// All 48 bytes zero, then COM1 enabled with a 10000-byte input buffer, and
// every port with setup text "7030".
CommRecord newComm();

// The sum of the eight buffer sizes; up to 8 x 65535, so 32 bits.
std::uint32_t bufferTotal(const CommRecord& record);

// Reads the first 48 bytes of path, or makes a new record when the file is
// missing, unreadable, a directory or shorter. Creates nothing on disk.
// Returns how the read went, with the reason when the file could not be read.
RecordLoad loadComm(CommRecord& record, const std::string& path = CommFileName);

// Replaces path with the 48 bytes of record (atomically).
Outcome saveComm(const CommRecord& record, const std::string& path = CommFileName);

}  // namespace vosk
