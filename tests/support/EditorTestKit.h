// What the editor tests share: a device that keeps the screen as it stood at
// every key wait, a printer that keeps what it was sent, a tiny V.HLP, a
// temporary site folder that the test runs in, and one run of an editor with
// the context voskutil hands its actions.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "printing/ListPrinter.h"
#include "printing/Printer.h"
#include "process/Settings.h"
#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "tests/support/CapturePrinter.h"
#include "windows/StatusClock.h"
#include "windows/UtilityContext.h"

namespace vosk::testkit {

namespace fs = std::filesystem;

// Keeps what was shown each time a key was asked for, so a test can look at
// the screen at any step of its script (with no idle steps in the script,
// step n is read by the n-th key wait).
class RecordingDevice : public MemoryDevice {
public:
    using MemoryDevice::MemoryDevice;  // RecordingDevice(true): a monochrome display
    struct Shot {
        CellGrid cells;
        CursorState cursor;
        std::string text(int col, int row, int width) const {
            std::string s;
            for (int c = col; c < col + width; ++c) s += static_cast<char>(cells[(row - 1) * 80 + (c - 1)].ch);
            return s;
        }
        std::uint8_t attr(int col, int row) const { return cells[(row - 1) * 80 + (col - 1)].attr; }
    };
    std::vector<Shot> shots;
    // Run when the step of that number is about to be read (e.g. to look at
    // the folder while the editor waits).
    std::map<std::size_t, std::function<void()>> probes;

    std::optional<KeyWord> readKey(int timeoutMs) override {
        auto probe = probes.find(shots.size());
        if (probe != probes.end()) probe->second();
        shots.push_back({cells(), cursor()});
        return MemoryDevice::readKey(timeoutMs);
    }
};

// A help file with one topic and no text: enough for an editor to open it.
inline void WriteTinyHelp(const fs::path& path) {
    std::string b = "TPH2";
    auto u16 = [&](int v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    u16(1);                      // topics
    u16(16);                     // text buffer size
    u16(0);                      // index list entries
    b += '\0';                   // no names
    b += static_cast<char>(40);  // window width
    b += std::string(15, ' ');   // packing table
    b += '\0';
    b += std::string(4, '\xFF');  // topic 1: no text
    u16(0);
    u16(1);
    std::ofstream(path, std::ios::binary) << b;
}

inline std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder holding the tiny V.HLP, made the current directory for the
// test and removed after it.
struct SiteFolderTest : ::testing::Test {
    fs::path dir, oldDir;

    void SetUp() override {
        oldDir = fs::current_path();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              ("vosk-" + std::string(info->test_suite_name()) + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        WriteTinyHelp(dir / "V.HLP");
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(oldDir);
        fs::remove_all(dir);
    }
};

// One run of an editor: a device with its script, and the context voskutil
// hands its actions.
struct EditorRun {
    explicit EditorRun(std::function<void(UtilityContext&)> editor, bool mono = false)
        : editor(std::move(editor)), dev(mono) {
        dev.setTime(10 * 3600);
    }
    std::function<void(UtilityContext&)> editor;
    RecordingDevice dev;
    Screen screen{dev};
    StatusClock clock{screen};
    CapturePrinter printer;
    ListPrinter lists{PrintDate{22, 12, 2026}, printer};
    InstallationSettings settings{"", "quindort", "Tin Marvel"};
    UtilityContext ctx{screen, clock, printer, lists, settings};

    // The number of the next step typed; shot(mark) is the screen as it
    // stood when that step was read.
    std::size_t mark() const { return dev.pending(); }
    const RecordingDevice::Shot& shot(std::size_t step) const { return dev.shots.at(step); }
    // Rows 11 to 17, columns 10 to 70 of a step's screen, a line each: where
    // the editors' small windows ("ERROR", "WARNING") open.
    std::string windowText(std::size_t step) const {
        std::string text;
        for (int row = 11; row <= 17; ++row) text += shot(step).text(10, row, 61) + "\n";
        return text;
    }
    void type(std::initializer_list<KeyWord> keys) { dev.type(keys); }
    void text(const std::string& t) { dev.typeText(t); }
    void tabs(int n) {
        for (int i = 0; i < n; ++i) dev.type(Key::Tab);
    }
    void run() { editor(ctx); }
};

}  // namespace vosk::testkit
