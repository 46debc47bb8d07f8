// The shift planner: a whole day of 96 quarter hours, with a morning and an
// afternoon peak and quiet nights, covered with 30 templates with breaks
// (sixteen 8.5-hour shifts with a 30-minute break, five 6-hour shifts with
// a 15-minute break, eight 4-hour shifts, and a night shift with an hour's
// break), timed to the proven optimum for each objective, with and without
// seats; then the same with a need that jumps from quarter to quarter.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "plan/ShiftCsv.h"
#include "plan/ShiftSolver.h"

namespace vosk::bench {
namespace {

using Clock = std::chrono::steady_clock;

std::string Clock2(int minutes) { return ClockText(minutes); }

std::string BenchShifts() {
    std::string csv = "name,start,end,break_minutes,break_earliest,break_latest\n";
    for (int i = 0; i < 16; ++i) {  // 06:00 to 13:30
        const int s = 360 + 30 * i;
        csv += "Full" + std::to_string(i) + "," + Clock2(s) + "," + Clock2(s + 510) + ",30," + Clock2(s + 180) + "," +
               Clock2(s + 360) + "\n";
    }
    for (int i = 0; i < 5; ++i) {  // 08:00 to 16:00
        const int s = 480 + 120 * i;
        csv += "Six" + std::to_string(i) + "," + Clock2(s) + "," + Clock2(s + 360) + ",15," + Clock2(s + 120) + "," +
               Clock2(s + 270) + "\n";
    }
    for (int i = 0; i < 8; ++i) {  // 10:00 to 17:00
        const int s = 600 + 60 * i;
        csv += "Four" + std::to_string(i) + "," + Clock2(s) + "," + Clock2(s + 240) + ",,,\n";
    }
    csv += "Night,22:00,07:00,60,01:00,05:00\n";
    return csv;
}

// Agents per interval: 2 at night, peaks of about 30 at 11:00 and 20 at
// 15:30.
GroupNeed BenchNeed(int interval, bool jumpy) {
    std::mt19937 random(96);
    GroupNeed n{"", {}};
    for (int m = 0; m < kMinutesPerDay; m += interval) {
        const double h = (m + interval / 2.0) / 60.0;
        double a = 2;
        if (h >= 7 && h < 22)
            a += 28 * std::exp(-std::pow((h - 11) / 3, 2)) + 18 * std::exp(-std::pow((h - 15.5) / 2.5, 2));
        if (jumpy && a > 4) a += static_cast<int>(random() % 7) - 3;
        n.agents.push_back(static_cast<int>(std::lround(a)));
    }
    return n;
}

VOSK_BENCH(shift_plan_day) {
    constexpr int interval = 15;
    for (bool jumpy : {false, true}) {
        std::vector<ShiftTemplate> templates;
        if (std::string why = ReadShiftsCsv(BenchShifts(), "bench", interval, templates).message; !why.empty()) {
            std::printf("  (unexpected: %s)\n", why.c_str());
            return;
        }
        const GroupNeed need = BenchNeed(interval, jumpy);
        const int peak = *std::max_element(need.agents.begin(), need.agents.end());
        struct Run {
            const char* what;
            ShiftObjective objective;
            std::optional<int> seats;
        };
        for (const Run& r :
             {Run{"cost", ShiftObjective::Cost, {}}, Run{"cost, seats = peak need", ShiftObjective::Cost, peak},
              Run{"mismatch, 26 seats", ShiftObjective::Mismatch, 26}}) {
            ShiftSettings settings;
            settings.intervalMinutes = interval;
            settings.objective = r.objective;
            settings.seats = r.seats;
            const auto start = Clock::now();
            const GroupShiftPlan p = PlanGroupShifts(templates, need, settings);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            char what[160];
            std::snprintf(what, sizeof what, "%d x %d min%s, %zu templates, %s: %s", kMinutesPerDay / interval,
                          interval, jumpy ? " jumpy" : "", templates.size(), r.what, ShiftStatusWord(p.status));
            char figures[160];
            std::snprintf(figures, sizeof figures, "ms (%d people, cost %lld.%02lld, mismatch %d)", p.totalPeople(),
                          p.totalCostCents(templates) / 100, p.totalCostCents(templates) % 100, p.mismatch());
            Report(what, ms, figures);
        }
    }
}

}  // namespace
}  // namespace vosk::bench
