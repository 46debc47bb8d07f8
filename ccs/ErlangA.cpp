#include "ccs/ErlangA.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "ccs/ErlangB.h"

namespace vosk {

namespace {

// Terms below this share of the largest (or, above the mode, a tail below
// this share of the sum) are left out: far below a double's precision.
constexpr double kNegligible = 1e-18;

// A unimodal sequence of positive terms term(0), term(1), ..., each given by
// the ratio term(k+1) / term(k) = ratio(k), which falls with k. Kept
// relative to the largest term (1 at the mode), from where the terms below
// the mode become negligible to where the tail above it does.
struct Terms {
    long long first = 0;  // the index of v[0]
    std::vector<double> v;
    long long mode = 0;
    double sum = 0;
};

template <typename Ratio>
Terms UnimodalTerms(long long mode, Ratio ratio) {
    Terms t;
    t.mode = mode;
    std::vector<double> below;  // mode - 1, mode - 2, ... while it counts
    double term = 1;
    for (long long k = mode; k > 0;) {
        term /= ratio(k - 1);
        if (!(term >= kNegligible)) break;
        below.push_back(term);
        --k;
    }
    t.first = mode - static_cast<long long>(below.size());
    t.v.assign(below.rbegin(), below.rend());
    for (double b : below) t.sum += b;
    term = 1;
    for (long long k = mode;; ++k) {
        t.v.push_back(term);
        t.sum += term;
        const double r = ratio(k);
        term *= r;
        // Past the mode the ratios fall, so the tail is below a geometric
        // series from this term.
        if (r < 1 && term / (1 - r) < kNegligible * t.sum) break;
        if (!(term > 0)) break;
    }
    return t;
}

// The regularized incomplete beta I(x; a, b) for 0 < x < 1, given also
// 1 - x and log(1 - x) exactly, by its continued fraction (modified Lentz),
// on the side of x where it converges fast.
double BetaFraction(double a, double b, double x) {
    constexpr double kTiny = 1e-300;
    const double qab = a + b, qap = a + 1, qam = a - 1;
    double c = 1, d = 1 - qab * x / qap;
    if (std::fabs(d) < kTiny) d = kTiny;
    d = 1 / d;
    double h = d;
    const int most = 1000 + static_cast<int>(std::fmin(20 * std::sqrt(std::fmax(a, b)), 1e7));
    for (int m = 1; m <= most; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < kTiny) d = kTiny;
        c = 1 + aa / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < kTiny) d = kTiny;
        c = 1 + aa / c;
        if (std::fabs(c) < kTiny) c = kTiny;
        d = 1 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1) < 1e-16) break;
    }
    return h;
}

double RegularizedBeta(double a, double b, double x, double oneLessX, double logOneLessX) {
    const double logFront = std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * logOneLessX;
    const double front = std::exp(logFront);
    if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
    return 1 - front * BetaFraction(b, a, oneLessX) / b;
}

}  // namespace

ErlangAFigures ErlangA(double erlangs, int agents, double handleSeconds, double patienceSeconds, double seconds) {
    ErlangAFigures f;
    if (!(erlangs > 0) || agents < 1 || !(handleSeconds > 0) || !(patienceSeconds > 0)) return f;
    const double a = erlangs;
    const int n = agents;
    const double x = n * patienceSeconds / handleSeconds;  // n mu / theta
    const double y = a * patienceSeconds / handleSeconds;  // lambda / theta

    // The waiting states n + j, relative to state n: t(j+1) / t(j) = y / (x + j + 1).
    const double peak = std::floor(y - x);
    const long long tMode = peak > 0 ? static_cast<long long>(peak) : 0;
    const Terms t = UnimodalTerms(tMode, [&](long long j) { return y / (x + static_cast<double>(j) + 1); });
    double queued = 0;  // sum of j t(j), relative
    for (std::size_t i = 0; i < t.v.size(); ++i)
        queued += static_cast<double>(t.first + static_cast<long long>(i)) * t.v[i];

    // The true size of the waiting states' sum, in logarithms: the mode's
    // term is y^m / ((x+1)...(x+m)).
    const double logModeTerm = tMode > 0 ? static_cast<double>(tMode) * std::log(y) + std::lgamma(x + 1) -
                                               std::lgamma(x + static_cast<double>(tMode) + 1)
                                         : 0;
    const double logWaiting = std::log(t.sum) + logModeTerm;
    // The states below n sum to 1 / B - 1 relative to state n: (1 / B(n-1)) n / A.
    const double belowN = ErlangBReciprocal(a, n - 1) * n / a;
    const double ratioBelow = std::isinf(belowN) ? INFINITY : std::exp(std::log(belowN) - logWaiting);
    f.waitProbability = 1 / (1 + ratioBelow);
    f.abandoned = f.waitProbability * (queued / t.sum) / y;
    f.averageWait = f.abandoned * patienceSeconds;
    f.occupancy = a * (1 - f.abandoned) / n;

    // Answered within the seconds: a caller who finds j waiting, with the
    // chance x / (x+j+1) I(p; j+1, x+1) = (x / y) t(j+1) / t(j) I(...).
    // Summed over j as (x / y) sum over m >= 1 of t(m) I(p; m, x+1), the
    // incomplete beta once by its continued fraction and then from m to
    // m + 1 by the negative binomial term it loses.
    double answeredInTime = 0;  // of those who wait
    const double p = -std::expm1(-seconds / patienceSeconds), q = std::exp(-seconds / patienceSeconds);
    if (p > 0) {
        const double b = x + 1;
        const long long m0 = std::max<long long>(1, t.first);
        const long long tLast = t.first + static_cast<long long>(t.v.size()) - 1;
        double survival = RegularizedBeta(static_cast<double>(m0), b, p, q, -seconds / patienceSeconds);
        // log of the term lost from m0 to m0 + 1: C(m0 + b - 1, m0) p^m0 q^b.
        double logTerm = std::lgamma(static_cast<double>(m0) + b) - std::lgamma(static_cast<double>(m0) + 1) -
                         std::lgamma(b) + static_cast<double>(m0) * std::log(p) - b * seconds / patienceSeconds;
        const double logP = std::log(p);
        double sum = 0;
        for (long long m = m0; m <= tLast; ++m) {
            sum += t.v[static_cast<std::size_t>(m - t.first)] * std::clamp(survival, 0.0, 1.0);
            survival -= std::exp(logTerm);
            logTerm += logP + std::log((static_cast<double>(m) + b) / (static_cast<double>(m) + 1));
        }
        answeredInTime = (static_cast<double>(n) / a) * sum / t.sum;
    }
    f.serviceLevel = (1 - f.waitProbability) + f.waitProbability * answeredInTime;
    if (f.serviceLevel > 1) f.serviceLevel = 1;
    return f;
}

namespace {

Staffing FromFigures(double erlangs, int agents, const ErlangAFigures& f, const StaffingTarget& target) {
    Staffing s;
    s.erlangs = erlangs;
    s.agents = agents;
    s.waitProbability = f.waitProbability;
    s.serviceLevel = f.serviceLevel;
    s.averageSpeedOfAnswer = f.averageWait;
    s.occupancy = f.occupancy;
    s.abandoned = f.abandoned;
    s.scheduled = ScheduledAgents(agents, target.shrinkage);
    return s;
}

double Erlangs(double callsPerHour, double handleSeconds) {
    return callsPerHour > 0 && handleSeconds > 0 ? callsPerHour * handleSeconds / 3600 : 0;
}

}  // namespace

Staffing ErlangAWithAgents(double callsPerHour, double handleSeconds, double patienceSeconds, int agents,
                           const StaffingTarget& target) {
    const double a = Erlangs(callsPerHour, handleSeconds);
    return FromFigures(a, agents, ErlangA(a, agents, handleSeconds, patienceSeconds, target.seconds), target);
}

Staffing ErlangAStaffing(double callsPerHour, double handleSeconds, double patienceSeconds,
                         const StaffingTarget& target) {
    const double a = Erlangs(callsPerHour, handleSeconds);
    if (a <= 0) {
        Staffing none;
        return none;
    }
    const double wanted = target.percent / 100;
    const double cap = target.maxOccupancy > 0 && target.maxOccupancy < 1 ? target.maxOccupancy : 1;
    auto meets = [&](int n, ErlangAFigures& f) {
        f = ErlangA(a, n, handleSeconds, patienceSeconds, target.seconds);
        // At a level the last bits of a double cannot tell from 1, more
        // agents change nothing.
        return (f.serviceLevel >= wanted || f.waitProbability < 1e-15) && f.occupancy <= cap + 1e-12;
    };
    ErlangAFigures f, best;
    int lo = 0, hi = 1;  // meets(lo) is false (no agents), meets(hi) to be found
    while (!meets(hi, f)) {
        lo = hi;
        if (hi > INT_MAX / 2) return FromFigures(a, INT_MAX, f, target);  // no count holds the group
        hi *= 2;
    }
    best = f;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (meets(mid, f)) {
            hi = mid;
            best = f;
        } else {
            lo = mid;
        }
    }
    return FromFigures(a, hi, best, target);
}

}  // namespace vosk
