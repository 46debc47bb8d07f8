// Entry-screen benchmark: bytes the ncurses device writes to an 80 x 25
// pseudo-terminal (TERM=xterm-256color) per keystroke typed into an entry
// field, for plain text typing and for calculator-style numeric entry, where
// every digit shifts the whole field.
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
#include "bench/TerminalSession.h"
#include "screen/EntryScreen.h"
#include "screen/NcursesDevice.h"
#include "screen/Screen.h"

namespace vosk::bench {
namespace {

// Edits field 0 of a one-field screen, typing `keys` one by one (then Ctrl-J
// to finish), and returns the bytes written after each keystroke.
std::vector<std::size_t> BytesPerKeystroke(TerminalSession& t, Screen& screen, EntryScreen& es,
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
    TerminalSession t;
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
