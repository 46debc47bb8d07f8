// Fuzzes the shift planner's two input files with arbitrary bytes: a file
// is either refused with "name:line: why" or read into templates and a need
// the planner can rely on (every time on the grid, each break inside its
// shift and window, min at most max, a need for every interval of the
// day); never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plan/ShiftCsv.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckRefusal(const std::string& why, const std::string& name) {
    Check(why.rfind(name + ":", 0) == 0);
    Check(why.size() > name.size() + 1 && why[name.size() + 1] >= '0' && why[name.size() + 1] <= '9');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk;
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (int interval : {15, 60}) {
        std::vector<ShiftTemplate> shifts;
        std::string why = ReadShiftsCsv(text, "shifts.csv", interval, shifts).message;
        if (!why.empty()) {
            CheckRefusal(why, "shifts.csv");
        } else {
            Check(!shifts.empty());
            for (const ShiftTemplate& s : shifts) {
                Check(!s.name.empty());
                Check(s.start % interval == 0 && s.start >= 0 && s.start < kMinutesPerDay);
                Check(s.length > 0 && s.length <= kMinutesPerDay && s.length % interval == 0);
                Check(!s.max || s.min <= *s.max);
                Check(s.cost() >= 0);
                if (s.breakMinutes > 0) {
                    Check(s.breakMinutes < s.length && s.breakMinutes % interval == 0);
                    Check(s.breakEarliest >= 0 && s.breakEarliest + s.breakMinutes <= s.breakLatest);
                    Check(s.breakLatest <= s.length);
                    Check(!s.breakStarts(interval).empty());
                }
            }
        }
        std::vector<GroupNeed> needs;
        why = ReadNeedCsv(text, "need.csv", interval, needs).message;
        if (!why.empty()) {
            CheckRefusal(why, "need.csv");
        } else {
            Check(!needs.empty());
            for (const GroupNeed& n : needs) {
                Check(n.agents.size() == static_cast<std::size_t>(kMinutesPerDay / interval));
                for (int a : n.agents) Check(a >= 0 && a <= 100000);
            }
        }
    }
    return 0;
}
