// Erlang A (M/M/n+M) against figures computed apart from it, against a
// direct solution of its birth-death chain and of a waiting caller's own
// chain, against Erlang C as the patience grows without bound, and at
// thousands of agents; and the staffing search.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

#include "ccs/ErlangA.h"
#include "ccs/ErlangC.h"

namespace vosk {
namespace {

// The chain itself: states 0..K, births lambda, deaths k mu up to n and
// n mu + (k - n) theta above, weights built state by state in logarithms
// and normalised (K far enough that the rest weighs nothing). A waiting
// caller's chance to be answered within s seconds from j waiting ahead is
// found by uniformising that caller's own chain: from place m (m - 1 ahead)
// to m - 1 at n mu + (m - 1) theta, answered from place 1 at n mu, hanging
// up at theta from every place.
struct Direct {
    double wait = 0, abandoned = 0, averageWait = 0, serviceLevel = 0;
};

Direct SolveChain(double a, int n, double handle, double patience, double s) {
    const double mu = 1 / handle, theta = 1 / patience, lambda = a * mu;
    const int K = n + 4000;
    std::vector<long double> logw(K + 1);
    logw[0] = 0;
    for (int k = 1; k <= K; ++k) {
        const long double death = k <= n ? k * mu : n * mu + (k - n) * theta;
        logw[k] = logw[k - 1] + std::log(static_cast<long double>(lambda) / death);
    }
    long double top = logw[0];
    for (long double l : logw) top = std::max(top, l);
    long double total = 0;
    std::vector<long double> pi(K + 1);
    for (int k = 0; k <= K; ++k) total += pi[k] = std::exp(logw[k] - top);
    for (long double& p : pi) p /= total;
    Direct d;
    long double queue = 0;
    for (int k = n; k <= K; ++k) {
        d.wait += static_cast<double>(pi[k]);
        queue += (k - n) * pi[k];
    }
    d.abandoned = static_cast<double>(theta * queue / lambda);
    d.averageWait = static_cast<double>(queue / lambda);

    // The waiting caller, places 1..M; uniformised at rate u.
    int M = 1;
    while (M < K - n && pi[n + M] > 1e-18L) ++M;
    const double u = n * mu + M * theta;
    std::vector<long double> place(M + 1, 0), next(M + 1);
    // Start: the chance of each place among arrivals that wait (PASTA),
    // j ahead -> place j + 1.
    for (int m = 1; m <= M; ++m) place[m] = pi[n + m - 1];
    long double answered = 0, poisson = std::exp(-static_cast<long double>(u * s)), reached = 0;
    // After each jump, the mass answered at that jump; the chance to be
    // answered by s is sum over r of P(N(s) >= r) times the mass answered at jump r.
    std::vector<long double> answeredAt;
    for (int r = 0; r < 20000; ++r) {
        std::fill(next.begin(), next.end(), 0);
        long double now = 0;
        for (int m = 1; m <= M; ++m) {
            if (place[m] == 0) continue;
            const long double forward = (m == 1 ? n * mu : n * mu + (m - 1) * theta) / u;
            const long double stay = 1 - forward - theta / u;
            if (m == 1) now += place[m] * forward;
            else next[m - 1] += place[m] * forward;
            next[m] += place[m] * stay;
        }
        answeredAt.push_back(now);
        place.swap(next);
    }
    // P(N(s) >= r + 1) for the jump r + 1.
    long double cdf = 0;
    for (std::size_t r = 0; r < answeredAt.size(); ++r) {
        cdf += poisson;  // P(N <= r)
        poisson *= u * s / (r + 1);
        reached = 1 - cdf;
        answered += answeredAt[r] * reached;
    }
    d.serviceLevel = static_cast<double>((1 - d.wait) + answered);
    return d;
}

// Figures computed apart from this code, with mpmath at 30 digits, from the
// same two chains solved exactly as SolveChain solves them (tests/ccs/
// erlang_a_reference.py prints them): traffic, agents, handle seconds,
// patience seconds, service level seconds -> wait %, abandoned %, service
// level %, average wait s.
struct Reference {
    double a;
    int n;
    double handle, patience, seconds;
    double wait, abandoned, level, averageWait;
};

TEST(ErlangA, MatchesFiguresComputedApart) {
    const Reference cases[] = {
#include "tests/ccs/ErlangAReference.inc"
    };
    for (const Reference& r : cases) {
        ErlangAFigures f = ErlangA(r.a, r.n, r.handle, r.patience, r.seconds);
        SCOPED_TRACE(testing::Message() << r.a << " Erlangs, " << r.n << " agents, patience " << r.patience);
        EXPECT_NEAR(f.waitProbability * 100, r.wait, 1e-7);
        EXPECT_NEAR(f.abandoned * 100, r.abandoned, 1e-7);
        EXPECT_NEAR(f.serviceLevel * 100, r.level, 1e-7);
        EXPECT_NEAR(f.averageWait, r.averageWait, 1e-7 * std::max(1.0, r.averageWait));
    }
}

TEST(ErlangA, AgreesWithItsBirthDeathChain) {
    struct {
        double a;
        int n;
        double handle, patience, seconds;
    } cases[] = {
        {10, 14, 180, 120, 20}, {10, 10, 180, 120, 20}, {10, 8, 180, 60, 20},  // above, at, below the traffic
        {0.5, 1, 240, 30, 10},  {30, 25, 300, 600, 30}, {50, 60, 200, 90, 0},  // s = 0: answered at once only
        {4, 5, 60, 5, 15},      {80, 70, 180, 240, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " Erlangs, " << c.n << " agents, patience " << c.patience);
        ErlangAFigures f = ErlangA(c.a, c.n, c.handle, c.patience, c.seconds);
        Direct d = SolveChain(c.a, c.n, c.handle, c.patience, c.seconds);
        EXPECT_NEAR(f.waitProbability, d.wait, 1e-9);
        EXPECT_NEAR(f.abandoned, d.abandoned, 1e-9);
        EXPECT_NEAR(f.averageWait, d.averageWait, 1e-7);
        EXPECT_NEAR(f.serviceLevel, d.serviceLevel, 1e-9);
        EXPECT_NEAR(f.occupancy, c.a * (1 - d.abandoned) / c.n, 1e-9);
    }
}

TEST(ErlangA, TendsToErlangCAsPatienceGrows) {
    // 10 Erlangs of 180 s calls, 80 % in 20 s: the published Erlang C case
    // (tests/ccs/ErlangCTest.cpp). The gap closes as the patience grows.
    double lastGap = 1;
    for (double patience : {1e3, 1e4, 1e5, 1e6, 1e8}) {
        ErlangAFigures f = ErlangA(10, 14, 180, patience, 20);
        const double gap = std::fabs(f.serviceLevel - ServiceLevel(10, 14, 180, 20));
        EXPECT_LT(gap, lastGap) << patience;
        lastGap = gap;
    }
    ErlangAFigures f = ErlangA(10, 14, 180, 1e8, 20);
    EXPECT_NEAR(f.waitProbability, ErlangC(10, 14), 1e-6);
    EXPECT_NEAR(f.serviceLevel, ServiceLevel(10, 14, 180, 20), 1e-6);
    EXPECT_NEAR(f.averageWait, AverageSpeedOfAnswer(10, 14, 180), 1e-4);
    EXPECT_LT(f.abandoned, 1e-7);
    // At a thousand agents too.
    f = ErlangA(1000, 1030, 200, 1e9, 20);
    EXPECT_NEAR(f.serviceLevel, ServiceLevel(1000, 1030, 200, 20), 1e-6);
    EXPECT_NEAR(f.waitProbability, ErlangC(1000, 1030), 1e-6);
}

TEST(ErlangA, ThousandsOfAgentsStayFinite) {
    for (auto [a, n] : {std::pair{1000.0, 1000}, {10000.0, 9900}, {10000.0, 10100}, {50000.0, 40000}}) {
        ErlangAFigures f = ErlangA(a, n, 180, 120, 20);
        SCOPED_TRACE(testing::Message() << a << " Erlangs, " << n << " agents");
        for (double v : {f.waitProbability, f.abandoned, f.serviceLevel, f.averageWait, f.occupancy}) {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_GE(v, 0);
        }
        EXPECT_LE(f.waitProbability, 1);
        EXPECT_LE(f.serviceLevel, 1);
        EXPECT_LE(f.occupancy, 1);
    }
    // Overloaded by a fifth: the agents are all busy and the surplus hangs
    // up, about (a - n) / a of the calls.
    ErlangAFigures f = ErlangA(50000, 40000, 180, 120, 20);
    EXPECT_NEAR(f.abandoned, 0.2, 0.01);
    EXPECT_NEAR(f.occupancy, 1, 1e-3);
}

TEST(ErlangA, AWaitFarPastThePatienceCountsEveryAnsweredCall) {
    // Seconds far beyond the patience: every call that is answered is
    // answered in time, so the level is the share not abandoned; and the
    // work does not grow with the seconds.
    for (auto [a, n, patience, seconds] : {std::tuple{10.0, 8, 1.0, 600.0},
                                           {10.0, 12, 5.0, 86400.0},
                                           {1000.0, 990, 0.5, 3600.0},
                                           {20.0, 25, 60.0, 1e6}}) {
        ErlangAFigures f = ErlangA(a, n, 180, patience, seconds);
        EXPECT_NEAR(f.serviceLevel, 1 - f.abandoned, 1e-9) << a << " " << n << " " << patience;
    }
}

TEST(ErlangA, StaffingFindsTheFewestAgentsAndAbandonmentFallsWithEach) {
    StaffingTarget t;  // 80 % of calls offered within 20 s
    Staffing s = ErlangAStaffing(200, 180, 120, t);
    ASSERT_GT(s.agents, 1);
    EXPECT_GE(s.serviceLevel, 0.8);
    EXPECT_LT(ErlangA(10, s.agents - 1, 180, 120, 20).serviceLevel, 0.8);
    // Erlang C with no one hanging up asks at least as many (14).
    EXPECT_LE(s.agents, StaffForServiceLevel(200, 180, t).agents);
    double last = 1;
    for (int n = 6; n <= 20; ++n) {
        Staffing w = ErlangAWithAgents(200, 180, 120, n, t);
        EXPECT_LT(w.abandoned, last) << n;
        last = w.abandoned;
    }
    // The occupancy cap adds agents, the shrinkage schedules more.
    t.maxOccupancy = 0.6;
    t.shrinkage = 0.3;
    s = ErlangAStaffing(200, 180, 120, t);
    EXPECT_LE(s.occupancy, 0.6);
    EXPECT_GT(ErlangA(10, s.agents - 1, 180, 120, 20).occupancy, 0.6);
    EXPECT_EQ(s.scheduled, ScheduledAgents(s.agents, 0.3));
    EXPECT_EQ(ErlangAStaffing(0, 180, 120, t).agents, 0);
}

// The search starts from Erlang C's answer and goes down or up from it: it
// must find the fewest agents that meet the target in both directions.
// Each answer is checked on fresh figures (the count meets the target, one
// fewer does not); small groups also by trying every count from 1.
TEST(ErlangA, StaffingFindsTheFewestAgentsAboveAndBelowErlangC) {
    struct Case {
        double calls, handle, patience, percent, seconds, maxOccupancy;
        int erlangC;  // Erlang C's answer, 0: not written out
        int erlangA;  // 0: not written out
    };
    const Case cases[] = {
        {120, 30, 5, 95, 120, 1, 2, 3},  // those who hang up count as not answered: A needs more
        {200, 180, 120, 80, 20, 1, 14, 12},
        {60000, 10 * 60, 120, 80, 20, 1, 0, 0},  // 10,000 Erlangs
        {200000, 180, 120, 80, 20, 1, 10013, 8629},
        {200, 180, 120, 80, 20, 0.6, 0, 0},  // the occupancy cap decides
        {5000, 240, 30, 90, 10, 0.85, 0, 0},
        {3, 180, 60, 50, 20, 1, 0, 0},  // a fraction of an Erlang
        {1000, 300, 600, 99, 5, 1, 0, 0},
        {36000, 180, 10, 20, 20, 1, 0, 0},  // a low target: far below the traffic
    };
    for (const Case& c : cases) {
        StaffingTarget t;
        t.percent = c.percent;
        t.seconds = c.seconds;
        t.maxOccupancy = c.maxOccupancy;
        const double a = c.calls * c.handle / 3600;
        SCOPED_TRACE(testing::Message() << a << " Erlangs, patience " << c.patience << ", " << c.percent << "/"
                                        << c.seconds << ", occupancy cap " << c.maxOccupancy);
        const Staffing s = ErlangAStaffing(c.calls, c.handle, c.patience, t);
        if (c.erlangC) {
            EXPECT_EQ(StaffForServiceLevel(c.calls, c.handle, t).agents, c.erlangC);
        }
        if (c.erlangA) {
            EXPECT_EQ(s.agents, c.erlangA);
        }
        auto meets = [&](int n) {
            const ErlangAFigures f = ErlangA(a, n, c.handle, c.patience, c.seconds);
            return (f.serviceLevel >= c.percent / 100 || f.waitProbability < 1e-15) &&
                   f.occupancy <= c.maxOccupancy + 1e-12;
        };
        ASSERT_GE(s.agents, 1);
        EXPECT_TRUE(meets(s.agents)) << s.agents;
        if (s.agents > 1) {
            EXPECT_FALSE(meets(s.agents - 1)) << s.agents;
        }
        const ErlangAFigures f = ErlangA(a, s.agents, c.handle, c.patience, c.seconds);
        EXPECT_NEAR(s.serviceLevel, f.serviceLevel, 1e-12);
        EXPECT_NEAR(s.abandoned, f.abandoned, 1e-12);
        if (a < 200) {
            int first = 1;
            while (!meets(first)) ++first;
            EXPECT_EQ(s.agents, first);
        }
    }
}

// A range's figures, the recursion carried from count to count, are each
// count's own, below, at and above the traffic, in both models.
TEST(ErlangA, EveryCountOfARangeHasItsOwnFigures) {
    StaffingTarget t;
    t.shrinkage = 0.25;
    struct Range {
        double calls, handle;
        int from, to;
    };
    for (const Range& r : {Range{400, 180, 1, 40}, Range{200000, 180, 9950, 10090}, Range{7, 3600, 3, 12}}) {
        SCOPED_TRACE(testing::Message() << r.calls << " calls of " << r.handle << " s, " << r.from << "-" << r.to);
        const std::vector<Staffing> a = ErlangAForEachCount(r.calls, r.handle, 120, r.from, r.to, t);
        const std::vector<Staffing> c = StaffingForEachCount(r.calls, r.handle, r.from, r.to, t);
        ASSERT_EQ(a.size(), static_cast<std::size_t>(r.to - r.from + 1));
        ASSERT_EQ(c.size(), a.size());
        for (int n = r.from; n <= r.to; ++n) {
            const Staffing& ga = a[static_cast<std::size_t>(n - r.from)];
            const Staffing& gc = c[static_cast<std::size_t>(n - r.from)];
            const Staffing wa = ErlangAWithAgents(r.calls, r.handle, 120, n, t);
            const Staffing wc = StaffingWithAgents(r.calls, r.handle, n, t);
            for (auto [got, want] : {std::pair{&ga, &wa}, {&gc, &wc}}) {
                EXPECT_EQ(got->agents, n);
                EXPECT_EQ(got->scheduled, want->scheduled) << n;
                EXPECT_NEAR(got->waitProbability, want->waitProbability, 1e-12) << n;
                EXPECT_NEAR(got->serviceLevel, want->serviceLevel, 1e-12) << n;
                EXPECT_NEAR(got->abandoned, want->abandoned, 1e-12) << n;
                EXPECT_NEAR(got->occupancy, want->occupancy, 1e-12) << n;
                if (std::isinf(want->averageSpeedOfAnswer)) {
                    EXPECT_TRUE(std::isinf(got->averageSpeedOfAnswer)) << n;
                } else {
                    EXPECT_NEAR(got->averageSpeedOfAnswer, want->averageSpeedOfAnswer,
                                1e-9 * std::max(1.0, want->averageSpeedOfAnswer))
                        << n;
                }
            }
        }
    }
    EXPECT_TRUE(ErlangAForEachCount(400, 180, 120, 5, 4, t).empty());
    EXPECT_EQ(StaffingForEachCount(0, 180, 1, 3, t)[2].waitProbability, 0);
}

}  // namespace
}  // namespace vosk
