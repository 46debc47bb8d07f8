#include "ccs/ErlangC.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "ccs/ErlangB.h"

namespace vosk {

namespace {

// C from R = 1 / B for the same traffic and agents.
double WaitFromReciprocal(double a, int n, double r) {
    if (a <= 0) return 0;
    if (n <= a) return 1;
    return n / (a + r * (n - a));
}

double SlFromWait(double a, int n, double c, double handleSeconds, double seconds) {
    if (n <= a) return 0;
    return 1 - c * std::exp(-(n - a) * seconds / handleSeconds);
}

// Rounds up, forgiving the last bits of a quotient that is whole on paper
// (10 / (1 - 0.5) must give 20, not 21). A count past the largest int is
// held at it, never wrapped to a negative one.
int CeilWhole(double x) {
    const double c = std::ceil(x - 1e-9);
    return c < static_cast<double>(INT_MAX) ? static_cast<int>(c) : INT_MAX;
}

}  // namespace

double ErlangC(double erlangs, int agents) {
    return WaitFromReciprocal(erlangs, agents, ErlangBReciprocal(erlangs, agents));
}

int ScheduledAgents(int agents, double shrinkage) { return CeilWhole(agents / (1 - shrinkage)); }

double ServiceLevel(double erlangs, int agents, double handleSeconds, double seconds) {
    if (erlangs <= 0) return 1;
    return SlFromWait(erlangs, agents, ErlangC(erlangs, agents), handleSeconds, seconds);
}

double AverageSpeedOfAnswer(double erlangs, int agents, double handleSeconds) {
    if (erlangs <= 0) return 0;
    if (agents <= erlangs) return INFINITY;
    return ErlangC(erlangs, agents) * handleSeconds / (agents - erlangs);
}

Staffing StaffForServiceLevel(double callsPerHour, double handleSeconds, const StaffingTarget& target) {
    Staffing s;
    s.erlangs = callsPerHour > 0 && handleSeconds > 0 ? callsPerHour * handleSeconds / 3600 : 0;
    const double a = s.erlangs;
    if (a <= 0) return s;  // no traffic: nobody needed, nobody waits

    // At least one agent more than the traffic (fewer never catch up) and
    // enough that none is busier than the cap.
    int n = static_cast<int>(std::floor(a)) + 1;
    if (target.maxOccupancy > 0 && target.maxOccupancy < 1) {
        int byOccupancy = CeilWhole(a / target.maxOccupancy);
        if (byOccupancy > n) n = byOccupancy;
    }
    double r = ErlangBReciprocal(a, n);
    const double wanted = target.percent / 100, perErlang = 1 / a;
    for (;;) {
        double c = WaitFromReciprocal(a, n, r);
        double sl = SlFromWait(a, n, c, handleSeconds, target.seconds);
        // The level rises towards 1 with every agent; at a level the last
        // bits of a double cannot tell from 1, more agents change nothing.
        if (sl >= wanted || c < 1e-15) {
            s.agents = n;
            s.waitProbability = c;
            s.serviceLevel = sl;
            s.averageSpeedOfAnswer = c * handleSeconds / (n - a);
            s.occupancy = a / n;
            break;
        }
        ++n;
        r = 1 + r * (n * perErlang);
    }
    s.scheduled = ScheduledAgents(s.agents, target.shrinkage);
    return s;
}

namespace {

// The figures of agents agents given R = 1 / B for them.
Staffing FiguresFrom(double a, int agents, double r, double handleSeconds, const StaffingTarget& target) {
    Staffing s;
    s.erlangs = a;
    s.agents = agents;
    if (a > 0) {
        s.waitProbability = WaitFromReciprocal(a, agents, r);
        s.serviceLevel = SlFromWait(a, agents, s.waitProbability, handleSeconds, target.seconds);
        s.averageSpeedOfAnswer = agents <= a ? INFINITY : s.waitProbability * handleSeconds / (agents - a);
    }
    s.occupancy = agents > 0 ? a / agents : INFINITY;
    s.scheduled = ScheduledAgents(agents, target.shrinkage);
    return s;
}

double Erlangs(double callsPerHour, double handleSeconds) {
    return callsPerHour > 0 && handleSeconds > 0 ? callsPerHour * handleSeconds / 3600 : 0;
}

}  // namespace

Staffing StaffingWithAgents(double callsPerHour, double handleSeconds, int agents, const StaffingTarget& target) {
    const double a = Erlangs(callsPerHour, handleSeconds);
    return FiguresFrom(a, agents, a > 0 ? ErlangBReciprocal(a, agents) : 1, handleSeconds, target);
}

std::vector<Staffing> StaffingForEachCount(double callsPerHour, double handleSeconds, int from, int to,
                                           const StaffingTarget& target) {
    std::vector<Staffing> out;
    const double a = Erlangs(callsPerHour, handleSeconds);
    from = std::max(from, 1);
    if (to < from) return out;
    out.reserve(static_cast<std::size_t>(to - from) + 1);
    double r = a > 0 ? ErlangBReciprocal(a, from) : 1;
    const double perErlang = a > 0 ? 1 / a : 0;
    for (int n = from;; ++n) {
        out.push_back(FiguresFrom(a, n, r, handleSeconds, target));
        if (n == to) break;
        r = 1 + r * ((n + 1) * perErlang);
    }
    return out;
}

}  // namespace vosk
