// A pseudo-terminal of 80 x 25 whose slave side runs an NcursesDevice,
// for the benchmarks that count what the device writes to a real terminal:
// a reader thread counts every byte, and settle() waits until the output has
// been quiet for 50 ms.
#pragma once

#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "screen/NcursesDevice.h"

namespace vosk::bench {

// A pseudo-terminal whose slave side runs an NcursesDevice; a thread reads
// and counts everything the device writes.
class TerminalSession {
public:
    explicit TerminalSession(const char* term = "xterm-256color", int rows = ScreenRows, int cols = ScreenCols) {
        std::setlocale(LC_ALL, "C.UTF-8");
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
        if (pipe(stop_) != 0) throw std::runtime_error("pipe failed");
        in_ = fdopen(slave_, "r");
        out_ = fdopen(dup(slave_), "w");
        reader_ = std::thread([this] { drain(); });
        OpenedTerminal opened = NcursesDevice::openOn(in_, out_, term);
        if (!opened.ok()) throw std::runtime_error(opened.message);
        device_ = std::move(opened.device);
        settle();
    }
    ~TerminalSession() {
        device_.reset();
        settle();
        (void)!write(stop_[1], "x", 1);
        reader_.join();
        std::fclose(in_);
        std::fclose(out_);
        close(master_);
        close(stop_[0]);
        close(stop_[1]);
    }

    NcursesDevice& device() { return *device_; }

    // What a terminal sends when a key is pressed.
    void send(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }

    std::size_t bytesWritten() {
        settle();
        std::lock_guard<std::mutex> lock(mu_);
        return total_;
    }

private:
    // Waits until the output has been quiet for 50 ms.
    void settle() {
        std::size_t before = SIZE_MAX;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(mu_);
                if (total_ == before) return;
                before = total_;
            }
            usleep(50000);
        }
    }
    void drain() {
        char buf[8192];
        for (;;) {
            pollfd p[2] = {{master_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (poll(p, 2, -1) <= 0) continue;
            if (p[1].revents) return;
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            std::lock_guard<std::mutex> lock(mu_);
            total_ += static_cast<std::size_t>(n);
        }
    }

    int master_ = -1, slave_ = -1;
    int stop_[2] = {-1, -1};
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    std::thread reader_;
    std::mutex mu_;
    std::size_t total_ = 0;
    std::unique_ptr<NcursesDevice> device_;
};

// Bytes the terminal received while step ran (step draws and shows).
inline std::size_t BytesForStep(TerminalSession& t, const std::function<void()>& step) {
    std::size_t before = t.bytesWritten();
    step();
    return t.bytesWritten() - before;
}

// Bytes written for one keystroke: the key's terminal bytes are sent, then
// handleOneKey reads it (through the device or a Screen) and redraws.
inline std::size_t BytesForKeystroke(TerminalSession& t, const std::string& keyBytes,
                                     const std::function<void()>& handleOneKey) {
    return BytesForStep(t, [&] {
        t.send(keyBytes);
        handleOneKey();
    });
}

// CPU time of the calling thread so far, in milliseconds.
inline double ThreadCpuMs() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

}  // namespace vosk::bench
