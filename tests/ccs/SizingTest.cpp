// The three sizings against the planners' worked cases, and the cases with no
// meaningful figure (beyond the table, a zero divisor, a rounding out of
// range), which must come back marked instead of dividing by zero or wrapping.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "ccs/Sizing.h"

namespace vosk {
namespace {

// Entry n = 40 n: easy to read off by hand.
CcsTable Linear() {
    CcsTable t;
    for (int n = 1; n <= CcsEntries; ++n) t.setEntry(n, 40.0 * n);
    return t;
}

// Entries 1 to 6 below 277, entry 7 exactly 277, entry 8 = 301.
CcsTable EqualAtSeven() {
    CcsTable t = Linear();
    t.setEntry(7, 277);
    t.setEntry(8, 301);
    return t;
}

// Entry 10 = 288 and entry 80 = 2880; the rest as Linear.
CcsTable Worked() {
    CcsTable t = Linear();
    t.setEntry(10, 288);
    t.setEntry(80, 2880);
    return t;
}

// A short file: only 12 entries, the rest 0.
CcsTable Short() {
    CcsTable t;
    for (int n = 1; n <= 12; ++n) t.setEntry(n, 40.0 * n);
    return t;
}

SizingInputs In(SizingKind kind, int count, int dm, int ds, int wm, int ws, int lost) {
    SizingInputs in;
    auto u = [](int v) { return static_cast<std::uint16_t>(v); };
    if (kind == SizingKind::GivenAgents) in.agents = u(count);
    if (kind == SizingKind::GivenTrunks) in.trunks = u(count);
    if (kind == SizingKind::GivenCalls) in.calls = u(count);
    in.durationMinutes = u(dm);
    in.durationSeconds = u(ds);
    in.wrapMinutes = u(wm);
    in.wrapSeconds = u(ws);
    in.percentLost = u(lost);
    return in;
}

struct SizingCase {
    const char* name;
    CcsTable (*table)();
    SizingKind kind;
    SizingInputs inputs;
    double agents, trunks, calls;
    SizingOutcome outcome = SizingOutcome::Sized;
};

void PrintTo(const SizingCase& c, std::ostream* os) { *os << c.name; }

class Sizings : public ::testing::TestWithParam<SizingCase> {};

TEST_P(Sizings, GiveTheWorkedFigures) {
    const SizingCase& c = GetParam();
    SizingResult r = RunSizing(c.kind, c.table(), c.inputs);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_DOUBLE_EQ(r.agents, c.agents);
    EXPECT_DOUBLE_EQ(r.trunks, c.trunks);
    EXPECT_NEAR(r.calls, c.calls, 1e-9);
}

constexpr auto A = SizingKind::GivenAgents;
constexpr auto T = SizingKind::GivenTrunks;
constexpr auto C = SizingKind::GivenCalls;
constexpr auto Beyond = SizingOutcome::BeyondTable;
constexpr auto Zero = SizingOutcome::ZeroDivisor;

INSTANTIATE_TEST_SUITE_P(
    Worked, Sizings,
    ::testing::Values(
        // X = 3600, 3600 / 2400 = 1.5 rounds up to 2 calls; T = 48 -> entry 2 = 80.
        SizingCase{"OneAgentFortyMinutes", Linear, A, In(A, 1, 40, 0, 0, 0, 0), 1, 2, 2},
        // C = Round(32400 / 210) = 154, T = Round(277.2) = 277 -> entry 7 = 280.
        SizingCase{"TenAgentsThreeMinutes", Linear, A, In(A, 10, 3, 0, 0, 30, 10), 10, 7, 154},
        // The entry equal to 277 is passed over.
        SizingCase{"EntryEqualToTrafficPassedOver", EqualAtSeven, A, In(A, 10, 3, 0, 0, 30, 10), 10, 8, 154},
        // A typed duration of 0:00 with a wrap time is accepted: no traffic, 1 trunk.
        SizingCase{"AgentsZeroDurationWithWrap", Linear, A, In(A, 1, 0, 0, 0, 30, 0), 1, 1, 120},
        // 99 % lost: one hundredth of the agent time, X = 360, C = 2, T = 4.
        SizingCase{"AgentsNinetyNineLost", Linear, A, In(A, 10, 3, 0, 0, 30, 99), 10, 1, 2},
        // K = 28800, C = 160, Y = 210 x 160 / 0.9, A = Round(10.37).
        SizingCase{"TenTrunksEntry288", Worked, T, In(T, 10, 3, 0, 0, 30, 10), 10, 10, 160},
        // 95 trunks are sized as 80 (entry 2880): C = 1600, A = Round(103.7); 95 reported.
        SizingCase{"NinetyFiveTrunksUseEntry80", Worked, T, In(T, 95, 3, 0, 0, 30, 10), 104, 95, 1600},
        // A hundred times the 0 % agents (9.33) before rounding.
        SizingCase{"TrunksNinetyNineLost", Worked, T, In(T, 10, 3, 0, 0, 30, 99), 933, 10, 160},
        SizingCase{"TrunksZeroLost", Worked, T, In(T, 10, 3, 0, 0, 30, 0), 9, 10, 160},
        // Beyond a short table's last entry (12 = 480 CCS) the trunks are
        // sized as that entry: C = 48000 / 180, A = Round(15.56); 13 reported.
        SizingCase{"TrunksBeyondAShortTableUseItsLastEntry", Short, T, In(T, 13, 3, 0, 0, 30, 0), 16, 13,
                   48000.0 / 180},
        // E = 180 CCS, V = 3000, Y = 21000, A = Round(5.83); entry 5 = 200 > 180.
        SizingCase{"HundredCallsThreeMinutes", Linear, C, In(C, 100, 3, 0, 0, 30, 0), 6, 5, 100},
        // E = 60, Y = 6000 + 12000 = 18000, A = 5; entry 2 = 80 > 60.
        SizingCase{"HundredCallsOneMinuteWrapTwo", Linear, C, In(C, 100, 1, 0, 2, 0, 0), 5, 2, 100},
        SizingCase{"CallsNinetyNineLost", Linear, C, In(C, 100, 3, 0, 0, 30, 99), 583, 5, 100},
        // Unrounded traffic: E = 40.2 passes entry 1 = 40 although it rounds to 40.
        SizingCase{"CallsSearchUnroundedTraffic", Linear, C, In(C, 67, 1, 0, 0, 0, 0), 1, 2, 67},
        // The largest wrap product, 3660 x 9999, is exact.
        SizingCase{"CallsLargestWrapProduct", Linear, C, In(C, 9999, 1, 0, 60, 60, 0), 10332, 0, 9999, Beyond},
        // 99 agents, no wrap, no loss offer 3564 CCS: more than entry 80 (3200).
        SizingCase{"AgentsBeyondTheTable", Linear, A, In(A, 99, 3, 0, 0, 0, 0), 99, 0, 1980, Beyond},
        // A short table ends early: entries 13 on are 0 and never exceed.
        SizingCase{"CallsBeyondAShortTable", Short, C, In(C, 500, 3, 0, 0, 0, 0), 25, 0, 500, Beyond},
        // Zero divisors are reported, not divided by; the given count is kept.
        SizingCase{"AgentsDurationAndWrapZero", Linear, A, In(A, 5, 0, 0, 0, 0, 0), 5, 0, 0, Zero},
        SizingCase{"TrunksDurationNeverEntered", Linear, T, In(T, 5, 0, 0, 0, 30, 0), 0, 5, 0, Zero}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Round, HalvesGoAwayFromZeroAndOutOfRangeIsReported) {
    // clang-format off
    struct { double x; std::optional<std::int32_t> want; } cases[] = {
        {1.5, 2}, {2.5, 3}, {-2.5, -3}, {2.4999999, 2}, {154.2857, 154}, {0.0, 0},
        {2147483647.4, 2147483647}, {-2147483648.4, std::numeric_limits<std::int32_t>::min()},
        {2147483647.5, std::nullopt}, {-2147483648.5, std::nullopt}, {1e30, std::nullopt},
        {std::nan(""), std::nullopt}, {INFINITY, std::nullopt},
    };
    // clang-format on
    for (const auto& c : cases) EXPECT_EQ(Round(c.x), c.want) << c.x;
}

TEST(Sizing, RoundingOutsideThe32BitRangeIsReportedNotWrapped) {
    CcsTable huge = Linear();
    huge.setEntry(10, 1e30);
    SizingResult r = SizeGivenTrunks(huge, In(T, 10, 3, 0, 0, 30, 0));
    EXPECT_EQ(r.outcome, SizingOutcome::OutOfRange);
    EXPECT_DOUBLE_EQ(r.trunks, 10);
    EXPECT_DOUBLE_EQ(r.agents, 0);
}

TEST(Sizing, FindTrunksAndTrunkCapacityAtTheTableEdges) {
    CcsTable t = Linear();
    EXPECT_EQ(FindTrunks(t, -1), 1);
    EXPECT_EQ(FindTrunks(t, 39.99), 1);
    EXPECT_EQ(FindTrunks(t, 40), 2);
    EXPECT_EQ(FindTrunks(t, 3199.9), 80);
    EXPECT_EQ(FindTrunks(t, 3200), TrunksBeyondTable);
    EXPECT_EQ(FindTrunks(CcsTable{}, 0), TrunksBeyondTable);
    EXPECT_DOUBLE_EQ(TrunkCapacity(t, 1), 40);
    EXPECT_DOUBLE_EQ(TrunkCapacity(t, 80), 3200);
    EXPECT_DOUBLE_EQ(TrunkCapacity(t, 81), 3200);
    EXPECT_DOUBLE_EQ(TrunkCapacity(t, 99), 3200);
    EXPECT_DOUBLE_EQ(TrunkCapacity(t, 0), 0);
    // A short table ends at its last entry, which also sizes every larger
    // count; an empty one ends at 0 and carries nothing.
    EXPECT_EQ(t.lastEntry(), 80);
    EXPECT_EQ(Short().lastEntry(), 12);
    EXPECT_EQ(CcsTable{}.lastEntry(), 0);
    EXPECT_DOUBLE_EQ(TrunkCapacity(Short(), 12), 480);
    EXPECT_DOUBLE_EQ(TrunkCapacity(Short(), 13), 480);
    EXPECT_DOUBLE_EQ(TrunkCapacity(CcsTable{}, 5), 0);
    // The results say what they were sized with.
    SizingResult r = RunSizing(C, Short(), In(C, 500, 3, 0, 0, 0, 0));
    EXPECT_EQ(r.tableEnd, 12);
    EXPECT_DOUBLE_EQ(r.grade, 0.01);
}

}  // namespace
}  // namespace vosk
