// What the two rate editor tests share: records of known bytes, files made
// of them, and the screen's help band as a test reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "help/HelpCompiler.h"
#include "tests/support/EditorTestKit.h"

namespace vosk::testkit {

using Bytes = std::vector<std::uint8_t>;

// size bytes of a fixed pseudo-random pattern (the same for the same seed),
// so that a test sees every byte that should not change.
inline Bytes PatternBytes(std::size_t size, std::uint32_t seed) {
    Bytes b(size);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& byte : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<std::uint8_t>(x >> 8);
    }
    return b;
}

// A record of pattern bytes whose name (offset 0, 20 at most) is `name`;
// the bytes after the name stay pattern.
inline Bytes NamedRecord(std::size_t size, const std::string& name, std::uint32_t seed) {
    Bytes b = PatternBytes(size, seed);
    b[0] = static_cast<std::uint8_t>(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) b[1 + i] = static_cast<std::uint8_t>(name[i]);
    return b;
}

// A file of the named records "TABLE 1", "TABLE 2", ... one after the other.
inline Bytes NamedRecords(std::size_t size, int count) {
    Bytes all;
    for (int n = 1; n <= count; ++n) {
        Bytes r = NamedRecord(size, "TABLE " + std::to_string(n), static_cast<std::uint32_t>(n));
        all.insert(all.end(), r.begin(), r.end());
    }
    return all;
}

inline void WriteFileBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A V.HLP whose topic 111, "Rate help", has one line of text.
inline void WriteHelpWithTopic111() {
    HelpCompileResult help = CompileHelp("@topic 111 Rate help\nThe name and description of a table.\n");
    ASSERT_TRUE(help.ok()) << help.message;
    WriteFileBytes("V.HLP", help.bytes);
}

// True when the shot shows the rate editors' help window (column 8, rows 7
// to 19, frame in light magenta on blue) with topic 111.
inline bool ShowsRateHelp(const RecordingDevice::Shot& s) {
    return s.cells[6 * 80 + 7].ch == 201 && s.attr(8, 7) == 0x1D && s.cells[18 * 80 + 7].ch == 200 &&
           s.text(8, 7, 72).find(" Rate help ") != std::string::npos;
}

// The help band as shown: the 70 columns 5 to 74 of row 23.
inline std::string HelpBand(const RecordingDevice::Shot& s) { return s.text(5, 23, 70); }

// A help text centred on the band, as the frame writes it.
inline std::string BandWith(const std::string& text) {
    std::string band(70, ' ');
    int col = 40 - static_cast<int>(text.size()) / 2;
    band.replace(static_cast<std::size_t>(col - 5), text.size(), text);
    return band;
}

}  // namespace vosk::testkit
