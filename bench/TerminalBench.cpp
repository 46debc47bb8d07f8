// Terminal benchmarks: the ncurses device on a pseudo-terminal of 80 x 25
// (TERM=xterm-256color), counting the bytes it writes for a first full screen
// (the voskutil main menu on its background) and for one highlight move, and
// the CPU time it uses while it waits for a key.
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/Bench.h"
#include "bench/TerminalSession.h"
#include "programs/Voskutil.h"
#include "screen/MainMenu.h"
#include "screen/NcursesDevice.h"
#include "screen/Screen.h"

namespace vosk::bench {

VOSK_BENCH(terminal_bytes) {
    TerminalSession t;
    Screen screen(t.device());
    const MainMenu menu = VoskutilMenu(false);
    std::size_t first = BytesForStep(t, [&] {
        DrawVoskutilBackground(screen);
        DrawMainMenu(screen, menu, 1);
        screen.showCursor(false);
        screen.refresh();
    });
    Report("first full screen (main menu on its background)", static_cast<double>(first), "bytes");
    std::size_t move = BytesForStep(t, [&] {
        DrawMainMenu(screen, menu, 2);
        screen.refresh();
    });
    Report("one highlight move (two entry rows change)", static_cast<double>(move), "bytes");
    std::size_t same = BytesForStep(t, [&] { screen.refresh(); });
    Report("a show with nothing changed", static_cast<double>(same), "bytes");
    // The same move driven by a key: Down read by the device, then redrawn.
    std::size_t key = BytesForKeystroke(t, "\x1bOB", [&] {
        screen.readKey(2000);
        DrawMainMenu(screen, menu, 3);
        screen.refresh();
    });
    Report("Down key read and highlight moved", static_cast<double>(key), "bytes");
}

VOSK_BENCH(terminal_idle_cpu) {
    TerminalSession t;
    Screen screen(t.device());
    DrawVoskutilBackground(screen);
    screen.refresh();

    std::thread typist([&] {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        t.send("x");
    });
    double cpu = ThreadCpuMs();
    auto wall = std::chrono::steady_clock::now();
    auto k = t.device().readKey(-1);
    double used = ThreadCpuMs() - cpu;
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    typist.join();
    Report("readKey(-1): CPU while waiting " + std::to_string(waited).substr(0, 4) + " s for a key" +
               (k ? "" : " (no key!)"),
           used, "ms");

    cpu = ThreadCpuMs();
    for (int i = 0; i < 5; ++i) t.device().readKey(1000);
    Report("readKey(1000) five times with no key: CPU", ThreadCpuMs() - cpu, "ms");

    cpu = ThreadCpuMs();
    t.device().pause(2000);
    Report("pause(2000): CPU", ThreadCpuMs() - cpu, "ms");
}

}  // namespace vosk::bench
