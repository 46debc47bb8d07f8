// The Erlang B loss formula: against published values, the capacity search,
// and the generated CCS.DAT read back by the loader.
#include <gtest/gtest.h>

#include "ccs/CcsTable.h"
#include "ccs/ErlangB.h"

namespace vosk {
namespace {

TEST(ErlangB, MatchesPublishedTableAtOneInHundred) {
    // Traffic in Erlangs that a number of trunks carries at 1 % blocking,
    // each as printed where it is named, so within half its last digit:
    // - the erlang.com Erlang B calculator manual, "How much traffic can a
    //   trunk group handle?": 15 lines at blocking 0.01 carry 8.108 Erlangs;
    // - D. Collins, Carrier Grade Voice over IP, 2nd ed., Appendix A "Table
    //   of Erlang B" (one decimal), 1.0 % column: 2 -> 0.2, 5 -> 1.4, 9 -> 3.8;
    // - the four-figure 1 % column of the usual Erlang B tables, which
    //   agrees with both: 1 -> 0.0101, 2 -> 0.153, 5 -> 1.36, 10 -> 4.46,
    //   20 -> 12.03, 50 -> 37.90, 80 -> 65.36, 100 -> 84.06.
    struct {
        int trunks;
        double erlangs, halfDigit;
    } published[] = {
        {15, 8.108, 0.0005},  {2, 0.2, 0.05},     {5, 1.4, 0.05},     {9, 3.8, 0.05},
        {1, 0.0101, 0.00005}, {2, 0.153, 0.0005}, {5, 1.36, 0.005},   {10, 4.46, 0.005},
        {20, 12.03, 0.005},   {50, 37.90, 0.005}, {80, 65.36, 0.005}, {100, 84.06, 0.005},
    };
    for (const auto& p : published) {
        double a = ErlangCapacity(p.trunks, 0.01);
        EXPECT_NEAR(a, p.erlangs, p.halfDigit) << p.trunks << " trunks";
        EXPECT_NEAR(ErlangB(a, p.trunks), 0.01, 1e-9) << p.trunks << " trunks";
    }
    // Other grades from the same tables: 2 % and 0.5 % for 10 trunks.
    EXPECT_NEAR(ErlangCapacity(10, 0.02), 5.08, 0.006);
    EXPECT_NEAR(ErlangCapacity(10, 0.005), 3.96, 0.006);
    // One trunk has the closed form g / (1 - g).
    EXPECT_NEAR(ErlangCapacity(1, 0.01), 0.01 / 0.99, 1e-9);
}

TEST(ErlangB, RecursionStaysStableForLargeGroupsAndHeavyTraffic) {
    EXPECT_DOUBLE_EQ(ErlangB(0, 80), 0.0);
    EXPECT_NEAR(ErlangB(1e6, 80), 1.0, 1e-3);
    double b = ErlangB(500, 80);
    EXPECT_TRUE(b > 0.8 && b < 1.0) << b;
    EXPECT_GT(ErlangCapacity(80, 0.99), 80.0);  // terminates for a grade near 1
}

// A large group's search starts near the traffic, not at one trunk: its
// answer must still be the first count whose blocking is below the grade
// by the recursion run from one trunk (here dividing at every step), with
// grades whose answer lies above the traffic and one (0.3) below it.
TEST(ErlangB, LargeGroupsGetTheTrunksOfTheRecursionFromOneTrunk) {
    for (double grade : {0.01, 0.001, 0.05, 0.3}) {
        ErlangBTrunks side(grade);
        for (double erlangs = 300; erlangs < 300000; erlangs *= 1.37) {
            double r = 1;
            int first = 1;
            for (;; ++first) {
                r = 1 + r * first / erlangs;
                if (r > 1 / grade) break;
            }
            EXPECT_EQ(side.findTrunks(erlangs * CcsPerErlang), first) << grade << " " << erlangs;
        }
    }
}

TEST(ErlangB, TrunksByFormulaAnswerEveryGroupSize) {
    // The search gives n exactly when n trunks carry more than the traffic
    // and n - 1 do not, far beyond the table's 80 entries.
    for (double grade : {0.01, 0.02, 0.001}) {
        ErlangBTrunks side(grade);
        for (int n : {1, 2, 10, 80, 81, 500, 1000}) {
            double cap = side.capacity(n);
            EXPECT_EQ(side.findTrunks(cap * (1 - 1e-7)), n) << grade << " " << n;
            EXPECT_EQ(side.findTrunks(cap * (1 + 1e-7)), n + 1) << grade << " " << n;
        }
        EXPECT_EQ(side.findTrunks(0), 1);
        EXPECT_EQ(side.tableEnd(), NoTableEnd);
    }
    // 9,999 calls of 3:00 are 499.95 Erlangs: a group of over 500 trunks.
    SizingInputs in;
    in.calls = 9999;
    in.durationMinutes = 3;
    SizingResult r = RunSizing(SizingKind::GivenCalls, ErlangBTrunks(0.01), in);
    EXPECT_EQ(r.outcome, SizingOutcome::Sized);
    EXPECT_GT(r.trunks, 500);
    const int n = static_cast<int>(r.trunks);
    EXPECT_LT(ErlangB(499.95, n), 0.01);
    EXPECT_GE(ErlangB(499.95, n - 1), 0.01);
    // And 500 trunks given: what they carry at the grade, no entry 80 cap.
    in = SizingInputs{};
    in.trunks = 500;
    in.durationMinutes = 3;
    r = RunSizing(SizingKind::GivenTrunks, ErlangBTrunks(0.01), in);
    EXPECT_NEAR(r.calls, ErlangCapacity(500, 0.01) * 3600 / 180, 1e-6);
    EXPECT_GT(r.calls, 5 * ErlangCapacity(80, 0.01) * 3600 / 180);  // far more than 80 trunks carry
}

TEST(ErlangB, GeneratedTableIsReadBackByTheLoader) {
    std::string text = TrafficTableText(0.01);
    EXPECT_EQ(text.substr(0, 6), "0.36\r\n");
    CcsLoadResult r = ParseCcsTable(text);
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_EQ(r.entriesRead, 80);
    for (int n = 1; n <= 80; ++n) {
        EXPECT_NEAR(r.table.entry(n), ErlangCapacity(n, 0.01) * 36, 0.005) << n;
        if (n > 1) {
            EXPECT_GT(r.table.entry(n), r.table.entry(n - 1)) << "rising at " << n;
        }
    }
    EXPECT_NEAR(r.table.entry(10), 160.6, 0.05);  // 4.46 Erlangs
}

}  // namespace
}  // namespace vosk
