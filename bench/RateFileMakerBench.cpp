// Rate-file maker benchmarks: making the standard list over a rates.dat of
// 10,000 tables and opening the first question on it (to its first key wait,
// then Esc), End and Enter on the same list, Down through all of it, one whole run that copies the
// last table into Rate1.dat (an atomic, flushed save), and the same opening
// over a 64 GiB sparse rates.dat (257 million tables).
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "rates/RateFileMaker.h"
#include "screen/MemoryDevice.h"
#include "screen/PickList.h"
#include "screen/Screen.h"

namespace vosk::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kTables = 10000;
constexpr int kRepeats = 20;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void WriteRatesFile(const fs::path& path, int tables) {
    std::vector<char> all(static_cast<std::size_t>(tables) * 267, 0);
    for (int n = 0; n < tables; ++n) {
        char* t = all.data() + static_cast<std::size_t>(n) * 267;
        std::string name = "TABLE " + std::to_string(n + 1), desc = "standard rates, set " + std::to_string(n + 1);
        t[0] = static_cast<char>(name.size());
        name.copy(t + 1, name.size());
        t[21] = static_cast<char>(desc.size());
        desc.copy(t + 22, desc.size());
    }
    std::ofstream(path, std::ios::binary).write(all.data(), static_cast<std::streamsize>(all.size()));
}

// The list made from rates.dat and the first question shown on it, keys
// typed by typeKeys; the best of kRepeats, and the line texts asked for (the
// list reads a record only for a line it does not hold yet).
template <class TypeKeys>
void ReportOpening(const std::string& what, TypeKeys typeKeys) {
    double best = 1e300;
    long lines = 0;
    for (int i = 0; i < kRepeats; ++i) {
        MemoryDevice dev;
        Screen screen(dev);
        typeKeys(dev);
        long asked = 0;
        const auto t0 = Clock::now();
        const RateTableList list("rates.dat", 267);
        PickList pick;
        pick.header = std::string(RateFileQuestions[0].header);
        pick.itemCount = list.size();
        pick.itemText = [&](int n) {
            ++asked;
            return list.line(n);
        };
        PickFromList(screen, pick);
        const double us = MicrosSince(t0);
        if (us < best) best = us, lines = asked;
    }
    Report(what + " (best of 20)", best, "us");
    Report(what + ": line texts asked of the list", static_cast<double>(lines), "texts");
}

}  // namespace

VOSK_BENCH(ratemaker_10000) {
    const fs::path dir = fs::temp_directory_path() / ("vosk-ratemaker-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    WriteRatesFile("rates.dat", kTables);

    ReportOpening("10,000 tables: make the list, open the question, Esc", [](MemoryDevice& d) { d.type(Key::Esc); });
    ReportOpening("10,000 tables: make the list, open, End, Enter", [](MemoryDevice& d) {
        d.type({Key::End, Key::Enter});
    });
    ReportOpening("10,000 tables: make the list, open, Down x 10,000, Enter", [](MemoryDevice& d) {
        for (int i = 0; i < kTables; ++i) d.type(Key::Down);
        d.type(Key::Enter);
    });

    // A whole run: the last table into Rate1.dat, Esc at Rate2 and Rate3
    // (no rates2.dat: no band question).
    double best = 1e300;
    for (int i = 0; i < kRepeats; ++i) {
        MemoryDevice dev;
        Screen screen(dev);
        dev.type({Key::End, Key::Enter, Key::Esc, Key::Esc});
        RateFileMaker maker;
        const auto t0 = Clock::now();
        maker.run(screen);
        best = std::min(best, MicrosSince(t0));
    }
    Report("10,000 tables: whole run, copy the last into Rate1.dat (best of 20)", best, "us");

    // 64 GiB of holes.
    fs::remove("rates.dat");
    const int fd = ::open("rates.dat", O_WRONLY | O_CREAT, 0644);
    if (fd >= 0 && ::ftruncate(fd, off_t{64} << 30) == 0) {
        ::close(fd);
        ReportOpening("64 GiB sparse rates.dat: make the list, open, End, Enter", [](MemoryDevice& d) {
            d.type({Key::End, Key::Enter});
        });
    } else if (fd >= 0) {
        ::close(fd);
    }

    fs::current_path(old);
    fs::remove_all(dir);
}

}  // namespace vosk::bench
