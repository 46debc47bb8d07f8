// Pick list benchmarks: a list of 10,000 items in the rate-file maker's
// window, through the in-memory device, timing the opening (to the first key
// wait), End, and Down 10,000 times, with the number of item texts asked for.
#include <chrono>
#include <string>

#include "bench/Bench.h"
#include "screen/MemoryDevice.h"
#include "screen/PickList.h"
#include "screen/Screen.h"

namespace vosk::bench {

namespace {

constexpr int kItems = 10000;
constexpr int kRepeats = 20;

struct PickRun {
    double microseconds;
    long asked;
};

// One pick list over kItems items, reading the keys that keys() types;
// timed from the call to its return.
template <class TypeKeys>
PickRun TimePick(TypeKeys typeKeys) {
    MemoryDevice dev;
    Screen screen(dev);
    long asked = 0;
    PickList list;
    list.header = "For Intra Lata, Intra State  Rate1: ";
    list.itemCount = kItems;
    list.itemText = [&asked](int n) {
        ++asked;
        return "TABLE" + std::to_string(n) + "                standard rates for item " + std::to_string(n);
    };
    typeKeys(dev);
    const auto t0 = std::chrono::steady_clock::now();
    PickFromList(screen, list);
    const auto t1 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double, std::micro>(t1 - t0).count(), asked};
}

template <class TypeKeys>
void ReportBest(const std::string& what, TypeKeys typeKeys) {
    PickRun best{1e300, 0};
    for (int i = 0; i < kRepeats; ++i) {
        PickRun r = TimePick(typeKeys);
        if (r.microseconds < best.microseconds) best = r;
    }
    Report(what + " (best of 20)", best.microseconds, "us");
    Report(what + ": item texts asked for", static_cast<double>(best.asked), "texts");
}

}  // namespace

VOSK_BENCH(picklist_10000) {
    ReportBest("open and Esc", [](MemoryDevice& d) { d.type(Key::Esc); });
    ReportBest("open, End, Enter", [](MemoryDevice& d) { d.type({Key::End, Key::Enter}); });
    ReportBest("open, Down x 10000, Enter", [](MemoryDevice& d) {
        for (int i = 0; i < kItems; ++i) d.type(Key::Down);
        d.type(Key::Enter);
    });
}

}  // namespace vosk::bench
