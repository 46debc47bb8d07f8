// Editor frame benchmark: the CPU an entry field of the setup and comm
// editors uses while it waits 5 seconds for a key with the status clock
// ticking, and the bytes one clock tick writes to the terminal.
#include <chrono>
#include <thread>

#include "bench/Bench.h"
#include "bench/TerminalSession.h"
#include "screen/Screen.h"
#include "windows/EditorFrame.h"
#include "windows/StatusClock.h"

namespace vosk::bench {

VOSK_BENCH(frame_clock_wait) {
    TerminalSession t;
    Screen screen(t.device());
    screen.fillRect(1, 1, 80, 24, 176, MakeAttr(15, 0));
    StatusClock clock(screen);
    clock.moveTo(65, 2);

    std::thread typist([&] {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        t.send("x");
    });
    double before = ThreadCpuMs();
    auto start = std::chrono::steady_clock::now();
    KeyWord k = ReadEditorKey(screen, &clock);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = ThreadCpuMs() - before;
    typist.join();
    Report("key read after (s)", waited, "s");
    Report("CPU while the field waited with the clock ticking", cpu, "ms");
    Report("key returned", static_cast<double>(KeyChar(k)), "(char code)");

    std::size_t bytes = BytesForStep(t, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        clock.tick();
        screen.refresh();
    });
    Report("bytes written for one clock tick", static_cast<double>(bytes), "bytes");
}

}  // namespace vosk::bench
