// Entry-screen benchmark: bytes the ncurses device writes to an 80 x 25
// pseudo-terminal (TERM=xterm-256color) per keystroke typed into an entry
// field, for plain text typing and for calculator-style numeric entry, where
// every digit shifts the whole field.
//
// The pty session is a small copy of the one in TerminalBench.cpp, which
// keeps its class to itself.
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/Bench.h"
#include "screen/EntryScreen.h"
#include "screen/NcursesDevice.h"
#include "screen/Screen.h"

namespace vosk::bench {
namespace {

class EntryTerminal {
public:
    EntryTerminal() {
        std::setlocale(LC_ALL, "C.UTF-8");
        winsize ws{};
        ws.ws_row = ScreenRows;
        ws.ws_col = ScreenCols;
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty failed");
        if (pipe(stop_) != 0) throw std::runtime_error("pipe failed");
        in_ = fdopen(slave_, "r");
        out_ = fdopen(dup(slave_), "w");
        reader_ = std::thread([this] { drain(); });
        std::string error;
        device_ = NcursesDevice::openOn(in_, out_, "xterm-256color", error);
        if (!device_) throw std::runtime_error(error);
        settle();
    }
    ~EntryTerminal() {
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
    void send(const std::string& bytes) { (void)!write(master_, bytes.data(), bytes.size()); }
    std::size_t bytesWritten() {
        settle();
        std::lock_guard<std::mutex> lock(mu_);
        return total_;
    }

private:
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

// Edits field 0 of a one-field screen, typing `keys` one by one (then Ctrl-J
// to finish), and returns the bytes written after each keystroke.
std::vector<std::size_t> BytesPerKeystroke(EntryTerminal& t, Screen& screen, EntryScreen& es,
                                           const std::string& keys) {
    std::vector<std::size_t> bytes;
    std::size_t next = 0, mark = 0;
    es.setKeyReader([&]() -> KeyWord {
        screen.refresh();  // the redraw of the key before
        std::size_t now = t.bytesWritten();
        if (next > 0) bytes.push_back(now - mark);
        t.send(next < keys.size() ? std::string(1, keys[next]) : std::string("\n"));
        ++next;
        KeyWord k = screen.waitKey();
        mark = t.bytesWritten();  // the show inside waitKey had nothing new
        return k;
    });
    es.edit(0);
    return bytes;
}

double Average(const std::vector<std::size_t>& v) {
    double sum = 0;
    for (std::size_t b : v) sum += static_cast<double>(b);
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
}

}  // namespace

VOSK_BENCH(entry_bytes_per_key) {
    EntryTerminal t;
    Screen screen(t.device());
    screen.clear(0x07);
    screen.fillRect(1, 1, 80, 24, 176, MakeAttr(15, 0));

    {
        EntryScreen es(screen);
        es.options().insertStart = InsertStart::Insert;
        std::string text;
        es.addText({" Dis. Code 1 ", 5, 17, "XXXXXXXXXX", 19, 17, 0}, text, 10);
        es.draw();
        screen.refresh();
        auto bytes = BytesPerKeystroke(t, screen, es, "abcdefgh");
        Report("text field, one character typed (average of 8)", Average(bytes), "bytes");
    }
    {
        EntryScreen es(screen);
        es.options().numeric = true;
        es.options().pad = '0';
        std::uint16_t size = 0;
        es.addWord({" In. Buffer-COM1 ", 6, 12, "99999", 24, 12, 0}, size, 0, 15000);
        es.draw();
        screen.refresh();
        auto bytes = BytesPerKeystroke(t, screen, es, "12345");
        Report("numeric field, one digit shifted in (average of 5)", Average(bytes), "bytes");
    }
}

}  // namespace vosk::bench
