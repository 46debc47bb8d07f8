// Rate editor benchmark: 1,000 steps (Next and Previous in turn) through
// the whole standard and band type editors (the bar's key, the read of one record, the screen drawn
// again), driven through the in-memory device on files of 10 records and of
// many. A step reads only its own record, so the cost per step must not grow
// with the file.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "printing/ListPrinter.h"
#include "printing/Printer.h"
#include "process/Settings.h"
#include "rates/BandRateEditor.h"
#include "rates/BandRateTable.h"
#include "rates/RateTable.h"
#include "rates/StandardRateEditor.h"
#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "windows/StatusClock.h"
#include "windows/UtilityContext.h"

namespace vosk::bench {

namespace {

using Clock = std::chrono::steady_clock;

// A printer nothing is sent to: the editors never print.
class NoPrinter : public Printer {
public:
    NoPrinter() : Printer("none") {}

protected:
    Outcome deliver(std::string_view) override { return Outcome::Done(); }
};

// A folder with a one-topic V.HLP and `records` records of `size` bytes
// under `name`, the current directory while it lives.
struct Site {
    std::string dir, oldDir;

    Site(const char* name, std::size_t size, std::uint32_t records) {
        char path[] = "/tmp/vosk-bench-XXXXXX";
        if (!mkdtemp(path)) std::abort();
        dir = path;
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) std::abort();
        oldDir = cwd;
        if (chdir(dir.c_str()) != 0) std::abort();
        static const unsigned char help[] = {'T', 'P', 'H', '2', 1,   0,   16,  0,   0,   0,   0,   40,
                                             ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                             ' ', ' ', ' ', 0,   255, 255, 255, 255, 0,   0,   1,   0};
        writeFile("V.HLP", help, sizeof help);
        std::vector<std::uint8_t> all(size * records);
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i % size < 18 ? 9 : i * 7);
        writeFile(name, all.data(), all.size());
    }
    ~Site() {
        if (chdir(oldDir.c_str()) != 0) std::abort();
        std::string cmd = "rm -rf '" + dir + "'";
        [[maybe_unused]] int rc = std::system(cmd.c_str());
    }
    static void writeFile(const char* name, const void* bytes, std::size_t n) {
        FILE* f = std::fopen(name, "wb");
        if (!f || std::fwrite(bytes, 1, n, f) != n) std::abort();
        std::fclose(f);
    }
};

// Runs the editor with Next and Previous pressed in turn, `steps` keys in
// all (each reads one record), then Esc; the time of the whole run,
// start-up included, in milliseconds.
double RunWithNext(const std::function<void(UtilityContext&)>& editor, int steps) {
    MemoryDevice dev;
    Screen screen(dev);
    StatusClock clock(screen);
    NoPrinter printer;
    ListPrinter lists(PrintDate{22, 12, 2026}, printer);
    InstallationSettings settings;
    UtilityContext ctx{screen, clock, printer, lists, settings};
    for (int i = 0; i < steps; ++i) dev.type(CharKey(i % 2 ? 'P' : 'N'));
    dev.type(Key::Esc);
    auto t0 = Clock::now();
    editor(ctx);
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

void BenchEditorNext(const char* what, const char* name, std::size_t size, std::uint32_t records,
                     const std::function<void(UtilityContext&)>& editor) {
    Site site(name, size, records);
    double best = 1e300;
    for (int repeat = 0; repeat < 3; ++repeat)
        best = std::min(best, RunWithNext(editor, 1000) - RunWithNext(editor, 0));
    std::string label = std::string(what) + ": 1,000 steps (Next, Previous in turn) on " + std::to_string(records) +
                        " records (best of 3)";
    Report(label, best, "ms");
    Report(label + ", one step", best, "us");
}

}  // namespace

VOSK_BENCH(rate_editor_next) {
    BenchEditorNext("standard editor", "rates.dat", RateTable::Size, 10, runStandardRateEditor);
    BenchEditorNext("standard editor", "rates.dat", RateTable::Size, 100000, runStandardRateEditor);
    BenchEditorNext("band type editor", "rates2.dat", BandRateTable::Size, 10, runBandRateEditor);
    BenchEditorNext("band type editor", "rates2.dat", BandRateTable::Size, 100000, runBandRateEditor);
}

}  // namespace vosk::bench
