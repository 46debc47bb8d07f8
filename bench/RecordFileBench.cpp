// RecordFile benchmarks on a real file in the current file system (/tmp):
// Next x 1,000 (reading consecutive records, as the editors step) on files
// of 10 and of 100,000 standard tables, and one save (write of one record,
// and an append) on files of 350 and of 100,000 tables. A save rebuilds the
// whole file beside it and renames it, so its cost grows with the file; a
// step reads one record and does not.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "rates/RateTable.h"
#include "rates/RecordFile.h"

namespace vosk::bench {

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// A temporary folder with a rates.dat of `records` distinct tables.
struct RatesFile {
    std::string dir;
    std::string path;

    explicit RatesFile(std::uint32_t records) {
        char name[] = "/tmp/vosk-bench-XXXXXX";
        if (!mkdtemp(name)) std::abort();
        dir = name;
        path = dir + "/rates.dat";
        std::vector<std::uint8_t> all(std::size_t{records} * RateTable::Size);
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i * 31 + i / 267);
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(all.data(), 1, all.size(), f) != all.size()) std::abort();
        std::fclose(f);
    }
    ~RatesFile() {
        std::string cmd = "rm -rf '" + dir + "'";
        [[maybe_unused]] int rc = std::system(cmd.c_str());
    }
};

void BenchNext(std::uint32_t records) {
    RatesFile file(records);
    RecordFile rates(file.path, RateTable::Size);
    RateTable buffer;
    double best = 1e300;
    for (int repeat = 0; repeat < 5; ++repeat) {
        auto t0 = Clock::now();
        for (std::uint32_t i = 0; i < 1000; ++i)
            if (!rates.read(1 + i % records, buffer.bytes).ok()) std::abort();
        best = std::min(best, Ms(t0, Clock::now()));
    }
    std::string what = "Next x 1,000 on " + std::to_string(records) + " records (best of 5)";
    Report(what, best, "ms");
    Report(what + ", one step", best, "us");
}

void BenchSave(std::uint32_t records) {
    RatesFile file(records);
    RecordFile rates(file.path, RateTable::Size);
    RateTable table;
    table.setName("BENCH");
    // Each save flushes twice (file and folder), so a busy disk shows: the
    // best of 10 is the figure.
    double bestWrite = 1e300, bestAppend = 1e300;
    for (int repeat = 0; repeat < 10; ++repeat) {
        auto t0 = Clock::now();
        if (!rates.write(records / 2, table.bytes).ok()) std::abort();
        bestWrite = std::min(bestWrite, Ms(t0, Clock::now()));
        t0 = Clock::now();
        if (!rates.append(table.bytes).ok()) std::abort();
        bestAppend = std::min(bestAppend, Ms(t0, Clock::now()));
    }
    std::string size =
        std::to_string(records) + " records (" + std::to_string(std::size_t{records} * RateTable::Size / 1000) + " kB)";
    Report("write one record of " + size + " (best of 10)", bestWrite, "ms");
    Report("append one record to " + size + " (best of 10)", bestAppend, "ms");
}

}  // namespace

VOSK_BENCH(recordfile_next) {
    BenchNext(10);
    BenchNext(100000);
}

VOSK_BENCH(recordfile_save) {
    BenchSave(350);
    BenchSave(100000);
}

}  // namespace vosk::bench
