// vosktool benchmarks: dump and load of the largest rate files a site keeps
// (350 standard tables, 50 band tables, of random bytes, so every record has
// odd bytes for its raw line), the size of their texts, and the check of a
// whole site folder; and the peak memory of the real vosktool (the one beside
// the benchmarks) dumping, loading, diffing and checking 350 and 100,000
// tables, which stays flat because each goes record by record, and of its
// CSV dump and load.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "ccs/ErlangB.h"
#include "sitefiles/FileDump.h"
#include "sitefiles/FileLoad.h"
#include "sitefiles/SiteCheck.h"

namespace vosk::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t RateTableBytes = 267;

double MillisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

FileBytes Random(std::size_t n) {
    std::mt19937 gen(7);
    FileBytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(gen());
    return b;
}

void DumpAndLoad(const char* what, FileKind kind, std::size_t records) {
    const FileBytes file = Random(records * KindRecordSize(kind));
    auto start = Clock::now();
    const std::string text = DumpFileText(kind, file, what, false);
    Report(std::string(what) + " dump", MillisSince(start), "ms");
    start = Clock::now();
    const TextLoad load = LoadFileText(kind, text, &file);
    Report(std::string(what) + " load", MillisSince(start), "ms");
    Report(std::string(what) + " text", static_cast<double>(text.size()) / 1024.0, "KB");
    if (!load.ok() || *load.bytes != file) Report(std::string(what) + " LOAD DIFFERS", 1, "");
}

VOSK_BENCH(vosktool_dump_load) {
    DumpAndLoad("rates.dat 350 tables", FileKind::Rates, 350);
    DumpAndLoad("rates2.dat 50 tables", FileKind::BandRates, 50);
}

namespace fs = std::filesystem;

// Runs vosktool with args in dir, its standard output into out (or nowhere),
// and gives its peak resident memory in KB (-1 when it failed, or ended
// with another status than expected). The kernel
// counts the pages a forked child shares with this process as its own until
// it execs, so this process keeps its own memory small: its figure is the
// floor below which no measure here can go.
long PeakKilobytes(const fs::path& dir, const std::vector<std::string>& args, const char* out, int expected = 0) {
    const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "vosktool";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(127);
        const int fd = open(out ? out : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(127);
        std::vector<char*> argv{const_cast<char*>(tool.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(tool.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != expected)
        return -1;
    return usage.ru_maxrss;
}

// This process's resident memory now, in KB.
double OwnKilobytes() {
    std::ifstream in("/proc/self/statm");
    long pages = 0, resident = 0;
    in >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// A file of random bytes written a piece at a time, so that it is never held.
void WriteRandomFile(const fs::path& path, std::size_t bytes, unsigned seed = 11) {
    std::mt19937 gen(seed);
    std::ofstream out(path, std::ios::binary);
    std::vector<char> piece(1 << 20);
    for (std::size_t done = 0; done < bytes; done += piece.size()) {
        piece.resize(std::min(piece.size(), bytes - done));
        for (char& c : piece) c = static_cast<char>(gen());
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    }
}

bool SameFiles(const fs::path& a, const fs::path& b) {
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    std::vector<char> pa(1 << 16), pb(1 << 16);
    for (;;) {
        fa.read(pa.data(), static_cast<std::streamsize>(pa.size()));
        fb.read(pb.data(), static_cast<std::streamsize>(pb.size()));
        if (fa.gcount() != fb.gcount()) return false;
        if (fa.gcount() == 0) return true;
        if (!std::equal(pa.begin(), pa.begin() + fa.gcount(), pb.begin())) return false;
    }
}

// Run alone (benchmarks vosktool_memory) for the lowest floor.
VOSK_BENCH(vosktool_memory) {
    const fs::path dir = fs::temp_directory_path() / ("vosk-tool-memory-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Report("this process (the floor of the figures below)", OwnKilobytes(), "KB");
    for (std::size_t tables : {350u, 100000u}) {
        WriteRandomFile(dir / "rates.dat", tables * RateTableBytes);
        fs::copy_file(dir / "rates.dat", dir / "rates.orig", fs::copy_options::overwrite_existing);
        const std::string what = "rates.dat " + std::to_string(tables) + " tables";
        auto start = Clock::now();
        const long dump = PeakKilobytes(dir, {"dump", "rates.dat"}, "rates.txt");
        Report(what + " dump: peak memory", static_cast<double>(dump), "KB");
        Report(what + " dump: time", MillisSince(start), "ms");
        Report(what + " text", static_cast<double>(fs::file_size(dir / "rates.txt")) / 1024.0, "KB");
        start = Clock::now();
        const long load = PeakKilobytes(dir, {"load", "rates.txt", "rates.dat"}, nullptr);
        Report(what + " load: peak memory", static_cast<double>(load), "KB");
        Report(what + " load: time", MillisSince(start), "ms");
        if (!SameFiles(dir / "rates.dat", dir / "rates.orig")) Report(what + " LOAD DIFFERS", 1, "");
        // Every table differs from its namesake: the most a diff writes.
        WriteRandomFile(dir / "rates.other", tables * RateTableBytes, 12);
        start = Clock::now();
        const long diff = PeakKilobytes(dir, {"--kind", "rates", "diff", "rates.orig", "rates.other"}, nullptr, 1);
        Report(what + " diff, every table differing: peak memory", static_cast<double>(diff), "KB");
        Report(what + " diff: time", MillisSince(start), "ms");
        // A site whose rates.dat holds that many random tables, each with
        // findings in most of its fields, then one of as many sound tables.
        fs::create_directories(dir / "site");
        fs::copy_file(dir / "rates.orig", dir / "site" / "rates.dat", fs::copy_options::overwrite_existing);
        for (const bool json : {false, true}) {
            const std::string how = json ? "check --json" : "check";
            start = Clock::now();
            const long found = PeakKilobytes(
                dir,
                json ? std::vector<std::string>{"check", "--json", "site"} : std::vector<std::string>{"check", "site"},
                nullptr, 1);
            Report(what + " " + how + " of random tables: peak memory", static_cast<double>(found), "KB");
            Report(what + " " + how + ": time", MillisSince(start), "ms");
        }
        fs::resize_file(dir / "rates.other", 0);
        fs::resize_file(dir / "rates.other", tables * RateTableBytes);
        fs::rename(dir / "rates.other", dir / "site" / "rates.dat");
        start = Clock::now();
        const long check = PeakKilobytes(dir, {"check", "site"}, nullptr, 1);
        Report(what + " check of its site: peak memory", static_cast<double>(check), "KB");
        Report(what + " check: time", MillisSince(start), "ms");
        fs::remove_all(dir / "site");
        start = Clock::now();
        const long dumpCsv = PeakKilobytes(dir, {"dump", "--csv", "rates.dat"}, "rates.csv");
        Report(what + " dump --csv: peak memory", static_cast<double>(dumpCsv), "KB");
        Report(what + " dump --csv: time", MillisSince(start), "ms");
        Report(what + " CSV", static_cast<double>(fs::file_size(dir / "rates.csv")) / 1024.0, "KB");
        start = Clock::now();
        const long loadCsv = PeakKilobytes(dir, {"load", "--csv", "rates.csv", "rates.dat"}, nullptr);
        Report(what + " load --csv: peak memory", static_cast<double>(loadCsv), "KB");
        Report(what + " load --csv: time", MillisSince(start), "ms");
        if (!SameFiles(dir / "rates.dat", dir / "rates.orig")) Report(what + " CSV LOAD DIFFERS", 1, "");
    }
    fs::remove_all(dir);
}

VOSK_BENCH(vosktool_check_site) {
    auto dir = std::filesystem::temp_directory_path() / ("vosk-tool-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name, const FileBytes& b) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    write("sup.dat", FileBytes(109, 1));
    write("vcomm.dat", FileBytes(48, 0));
    const FileBytes rates(350 * 267, 0), bands(50 * 1115, 0);
    write("rates.dat", rates);
    write("rates2.dat", bands);
    for (const char* r : {"Rate1.dat", "Rate2.dat", "Rate3.dat"}) write(r, FileBytes(267, 0));
    write("Rate5.dat", FileBytes(1115, 0));
    std::ofstream(dir / "CCS.DAT", std::ios::binary) << TrafficTableText(0.01);
    auto start = Clock::now();
    const SiteCheck check = CheckSite(dir.string());
    Report("check of a site with 350 + 50 tables", MillisSince(start), "ms");
    Report("  its findings", static_cast<double>(check.findings.size()), "lines");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vosk::bench
