// Calculator benchmarks: the time to load a CCS.DAT of 80 entries from disk,
// and the time to run all three sizings over every input of a coarse grid
// (1 to 99 agents x 10 durations x 5 wrap times x 5 percentages lost; the
// same counts serve as trunks, and as calls x 10). The planner's: the
// Erlang B recursion in its reciprocal form against the dividing one, one
// sizing per model (Erlang B, C and A) at 10, 1,000 and 10,000 Erlangs, and
// ccsplan's CSV path over 10,000 groups and over a 10,000-interval day plan.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/Bench.h"
#include "ccs/CcsTable.h"
#include "ccs/ErlangA.h"
#include "ccs/ErlangB.h"
#include "ccs/ErlangC.h"
#include "ccs/Sizing.h"
#include "plan/CcsPlan.h"

namespace vosk::bench {
namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

VOSK_BENCH(ccs_load_table) {
    auto dir = std::filesystem::temp_directory_path() / ("vosk-ccs-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "CCS.DAT", std::ios::binary) << TrafficTableText(0.01);
    constexpr int runs = 2000;
    double checksum = 0;
    auto start = Clock::now();
    for (int i = 0; i < runs; ++i) checksum += LoadCcsTable(dir.string()).table.entry(80);
    double us = MicrosSince(start) / runs;
    std::filesystem::remove_all(dir);
    Report("LoadCcsTable, 80 entries (find, open, read, parse)", us, "us per load");
    if (checksum <= 0) std::printf("  (unexpected: empty table)\n");
}

VOSK_BENCH(ccs_sizing_grid) {
    CcsTable table = ParseCcsTable(TrafficTableText(0.01)).table;
    const int durations[10][2] = {{0, 30}, {1, 0}, {1, 30}, {2, 0}, {3, 0}, {4, 15}, {5, 0}, {8, 0}, {15, 0}, {60, 0}};
    const int wraps[5][2] = {{0, 0}, {0, 15}, {0, 30}, {1, 0}, {5, 0}};
    const int losses[5] = {0, 10, 25, 50, 99};
    long long sizings = 0;
    double checksum = 0;
    auto start = Clock::now();
    for (int count = 1; count <= 99; ++count)
        for (const auto& d : durations)
            for (const auto& w : wraps)
                for (int lost : losses) {
                    SizingInputs in;
                    in.durationMinutes = static_cast<std::uint16_t>(d[0]);
                    in.durationSeconds = static_cast<std::uint16_t>(d[1]);
                    in.wrapMinutes = static_cast<std::uint16_t>(w[0]);
                    in.wrapSeconds = static_cast<std::uint16_t>(w[1]);
                    in.percentLost = static_cast<std::uint16_t>(lost);
                    in.agents = in.trunks = static_cast<std::uint16_t>(count);
                    in.calls = static_cast<std::uint16_t>(count * 10);
                    checksum += SizeGivenAgents(table, in).trunks + SizeGivenTrunks(table, in).agents +
                                SizeGivenCalls(table, in).agents;
                    sizings += 3;
                }
    double us = MicrosSince(start);
    Report("three sizings over the grid (" + std::to_string(sizings) + " sizings)", us / 1000, "ms");
    Report("per sizing", us * 1000 / static_cast<double>(sizings), "ns");
    if (checksum <= 0) std::printf("  (unexpected: no figures)\n");
}

// Erlang B as it ran before its reciprocal form: one division a step.
double ErlangBDividing(double erlangs, int trunks) {
    double b = 1.0;
    for (int k = 1; k <= trunks; ++k) {
        double ab = erlangs * b;
        b = ab / (k + ab);
    }
    return b;
}

// A run of calls for at least a few milliseconds; the time per call.
template <typename F>
double MicrosPerCall(F&& f) {
    int runs = 1;
    for (;;) {
        auto start = Clock::now();
        for (int i = 0; i < runs; ++i) f();
        const double us = MicrosSince(start);
        if (us > 20000 || runs >= (1 << 24)) return us / runs;
        runs *= 4;
    }
}

volatile double gSink = 0;

VOSK_BENCH(plan_erlang_b_recursion) {
    // The recursion itself at 1,000 and 10,000 trunks, both forms.
    for (int trunks : {1000, 10000}) {
        const double a = trunks * 0.95;
        const double dividing = MicrosPerCall([&] { gSink = gSink + ErlangBDividing(a, trunks); });
        const double reciprocal = MicrosPerCall([&] { gSink = gSink + ErlangB(a, trunks); });
        Report("Erlang B, " + std::to_string(trunks) + " trunks, dividing form", dividing, "us");
        Report("Erlang B, " + std::to_string(trunks) + " trunks, reciprocal form", reciprocal, "us");
        Report("  reciprocal form faster by", dividing / reciprocal, "times");
    }
}

// One sizing per model at 10, 1,000 and 10,000 Erlangs (calls of 180 s,
// 80 % within 20 s; Erlang A with a mean patience of 120 s): Erlang B the
// trunks at 1 in 100, Erlang C and Erlang A the agents.
VOSK_BENCH(plan_sizing_per_model) {
    for (double erlangs : {10.0, 1000.0, 10000.0}) {
        const std::string at = std::to_string(static_cast<int>(erlangs)) + " Erlangs";
        const double calls = erlangs * 3600 / 180;
        ErlangBTrunks side(0.01);
        int trunks = 0, agents = 0;
        double us = MicrosPerCall([&] { trunks = side.findTrunks(erlangs * CcsPerErlang); });
        Report("Erlang B trunks, " + at, us, "us (" + std::to_string(trunks) + " trunks)");
        StaffingTarget t;
        us = MicrosPerCall([&] { agents = StaffForServiceLevel(calls, 180, t).agents; });
        Report("Erlang C staffing, " + at, us, "us (" + std::to_string(agents) + " agents)");
        us = MicrosPerCall([&] { agents = ErlangAStaffing(calls, 180, 120, t).agents; });
        Report("Erlang A staffing, " + at, us, "us (" + std::to_string(agents) + " agents)");
    }
}

// A group of 10,000 Erlangs (60,000 calls an hour of 10:00, trunks by Erlang
// B at 1 in 100) with --with-agents 5000-15000, every count's figures and
// its trunks with queue time, as ccsplan sizes it; and the picture's range
// of the same counts alone.
VOSK_BENCH(plan_with_agents_range) {
    PlanGroup group;
    group.kind = SizingKind::GivenCalls;
    group.inputs.calls = 60000;
    group.inputs.durationMinutes = 10;
    for (const bool erlangA : {false, true}) {
        PlanSettings settings;
        settings.grade = 0.01;
        settings.service = StaffingTarget{};
        settings.withAgents = AgentRange{5000, 15000};
        if (erlangA) settings.patience = 120;
        const std::string model = erlangA ? "Erlang A, patience 120 s" : "Erlang C";
        TableSource tables;
        auto start = Clock::now();
        const SizedGroup sized = SizeGroup(group, settings, tables);
        Report("--with-agents 5000-15000 at 10,000 Erlangs, " + model, MicrosSince(start) / 1000, "ms");
        if (!sized.ok() || sized.result.given.size() != 10001) {
            std::printf("  (unexpected: %s)\n", sized.message.c_str());
            continue;
        }
        const PlanResult* r = &sized.result;
        start = Clock::now();
        const std::vector<Staffing> range = StaffingRange(*r, 5000, 15000);
        Report("  the same counts' figures alone (the picture's range)", MicrosSince(start) / 1000, "ms");
        gSink = gSink + range.back().serviceLevel;
    }
}

VOSK_BENCH(plan_erlang_b_capacity) {
    for (int trunks : {80, 500, 5000}) {
        ErlangBTrunks side(0.01);
        double carried = 0;
        Report("what " + std::to_string(trunks) + " trunks carry (bisection)",
               MicrosPerCall([&] { carried += side.capacity(trunks); }), "us");
        if (carried <= 0) std::printf("  (unexpected: nothing carried)\n");
    }
}

// ccsplan's CSV path in memory, every row to CSV text.
void RunCsv(const std::vector<std::string>& lines, const PlanSettings& settings, const std::string& what, int rows) {
    TableSource tables;
    std::size_t next = 0, bytes = 0;
    PlanSink sink{[] {}, [&](const PlanRow& r) { bytes += CsvLine(r).size(); }, [](const std::string&) {}};
    auto start = Clock::now();
    int status = PlanCsv(
        [&] {
            InputLine got;
            if (next < lines.size()) got.line = lines[next++];
            return got;
        },
        "bench", settings, tables, sink);
    double us = MicrosSince(start);
    Report(what, us / 1000, "ms");
    Report("  per row", us / rows, "us");
    if (status != 0 || bytes == 0) std::printf("  (unexpected: status %d, %zu bytes)\n", status, bytes);
}

VOSK_BENCH(plan_csv_groups) {
    std::vector<std::string> lines{"group,sizing,count,duration,wrap,lost,service_level"};
    const char* kinds[] = {"agents", "trunks", "calls"};
    for (int i = 0; i < 10000; ++i)
        lines.push_back("g" + std::to_string(i) + "," + kinds[i % 3] + "," +
                        std::to_string(1 + i % 99 * (i % 3 == 2 ? 50 : 1)) + ",3:00,0:30,10,80/20");
    PlanSettings settings;
    settings.grade = 0.01;  // no table: every group sized by formula
    RunCsv(lines, settings, "CSV, 10,000 groups at 1 in 100 with Erlang C 80/20", 10000);
}

VOSK_BENCH(plan_day_plan) {
    // 10,000 half-hour intervals (a long run of days, each day a group of
    // its own) of 20 to 2,000 calls, with a mean patience of 120 s: Erlang A
    // for each, then the totals.
    std::vector<std::string> lines{"group,start,sizing,count,duration,wrap,lost"};
    for (int i = 0; i < 10000; ++i) {
        char line[112];
        std::snprintf(line, sizeof line, "day %d,%02d:%02d,calls,%d,3:00,0:30,10", i / 48, (i / 2) % 24, i % 2 ? 30 : 0,
                      20 + (i * 37) % 1981);
        lines.push_back(line);
    }
    PlanSettings settings;
    settings.grade = 0.01;
    settings.service = StaffingTarget{};
    settings.intervalMinutes = 30;
    RunCsv(lines, settings, "day plan, 10,000 intervals of 30 minutes, Erlang C 80/20", 10001);
    settings.patience = 120;
    RunCsv(lines, settings, "day plan, 10,000 intervals of 30 minutes, Erlang A 80/20, patience 120 s", 10001);
}

}  // namespace
}  // namespace vosk::bench
