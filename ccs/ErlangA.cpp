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

// The figures of n agents given R(n - 1) = 1 / B(n - 1), Erlang B's
// reciprocal one agent short, which the callers carry from count to count.
ErlangAFigures FiguresFrom(double a, int n, double reciprocalBelow, double handleSeconds, double patienceSeconds,
                           double seconds) {
    ErlangAFigures f;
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
    const double belowN = reciprocalBelow * n / a;
    const double ratioBelow = std::isinf(belowN) ? INFINITY : std::exp(std::log(belowN) - logWaiting);
    f.waitProbability = 1 / (1 + ratioBelow);
    f.abandoned = f.waitProbability * (queued / t.sum) / y;
    f.averageWait = f.abandoned * patienceSeconds;
    f.occupancy = a * (1 - f.abandoned) / n;

    // Answered within the seconds: a caller who finds j waiting, with the
    // chance x / (x+j+1) I(p; j+1, x+1) = (x / y) t(j+1) / t(j) I(...).
    // Summed over j as (x / y) sum over m >= 1 of t(m) I(p; m, x+1), the
    // incomplete beta once by its continued fraction and then from m to
    // m + 1 by the negative binomial term it loses,
    // NB(m) = C(m + b - 1, m) p^m q^b, whose ratio p (m + b) / (m + 1) falls
    // with m. Below a double's range that term is 0 to a double and is only
    // followed in logarithms, skipping the steps that cannot bring it back;
    // within the range it is carried by its ratio, with no exp or log a step.
    double answeredInTime = 0;  // of those who wait
    const double logQ = -seconds / patienceSeconds;
    const double p = -std::expm1(logQ), q = std::exp(logQ);
    if (p > 0) {
        const double b = x + 1;
        const long long m0 = std::max<long long>(1, t.first);
        const long long tLast = t.first + static_cast<long long>(t.v.size()) - 1;
        double survival = RegularizedBeta(static_cast<double>(m0), b, p, q, logQ);
        const double logP = std::log(p), logGammaB = std::lgamma(b);
        auto logTermAt = [&](long long m) {
            const double dm = static_cast<double>(m);
            return std::lgamma(dm + b) - std::lgamma(dm + 1) - logGammaB + dm * logP + b * logQ;
        };
        auto weight = [&](long long m) { return t.v[static_cast<std::size_t>(m - t.first)]; };
        // Within this many logarithms of the smallest normal double the term
        // is taken into the range; below it, what it takes from the survival
        // is lost in the survival's last bits.
        constexpr double kLogInRange = -700;
        double logTerm = logTermAt(m0), term = logTerm >= kLogInRange ? std::exp(logTerm) : 0;
        bool spent = false;  // past its mode and below the range: every later term is 0
        double sum = 0;
        for (long long m = m0; m <= tLast; ++m) {
            const double level = std::clamp(survival, 0.0, 1.0);
            sum += weight(m) * level;
            const double dm = static_cast<double>(m);
            if (term > 0) {
                survival -= term;
                term *= p * (dm + b) / (dm + 1);
                spent = !(term > 0);  // underflow happens only on the way down
                continue;
            }
            if (spent) continue;
            const double rise = logP + std::log((dm + b) / (dm + 1));  // log NB(m+1) / NB(m)
            if (!(rise > 0)) {
                spent = true;
                continue;
            }
            // The rise falls with m: the next steps terms stay below the range.
            const long long steps = static_cast<long long>(std::ceil((kLogInRange - logTerm) / rise)) - 1;
            if (steps > 0) {
                const long long last = std::min(tLast, m + steps);
                for (long long k = m + 1; k <= last; ++k) sum += weight(k) * level;
                m = last;
                if (m < tLast) logTerm = logTermAt(m + 1);
            } else {
                logTerm += rise;
            }
            if (logTerm >= kLogInRange) term = std::exp(logTerm);
        }
        answeredInTime = (static_cast<double>(n) / a) * sum / t.sum;
    }
    f.serviceLevel = (1 - f.waitProbability) + f.waitProbability * answeredInTime;
    if (f.serviceLevel > 1) f.serviceLevel = 1;
    return f;
}

bool ValidInputs(double erlangs, double handleSeconds, double patienceSeconds) {
    return erlangs > 0 && handleSeconds > 0 && patienceSeconds > 0;
}

}  // namespace

ErlangAFigures ErlangA(double erlangs, int agents, double handleSeconds, double patienceSeconds, double seconds) {
    if (!ValidInputs(erlangs, handleSeconds, patienceSeconds) || agents < 1) return {};
    return FiguresFrom(erlangs, agents, ErlangBReciprocal(erlangs, agents - 1), handleSeconds, patienceSeconds,
                       seconds);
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

// Erlang B's reciprocal R(k) for k = 0, 1, 2, ..., carried forward a count
// at a time and kept, so that no count a search or a range visits costs a
// recursion of its own.
class CarriedReciprocal {
public:
    explicit CarriedReciprocal(double erlangs) : erlangs_(erlangs), perErlang_(1 / erlangs) { r_.push_back(1); }
    double at(int k) {
        if (k <= 0) return 1;
        if (k >= kMostKept) return ErlangBReciprocal(erlangs_, k);  // no group comes near
        while (static_cast<int>(r_.size()) <= k)
            r_.push_back(1 + r_.back() * (static_cast<double>(r_.size()) * perErlang_));
        return r_[static_cast<std::size_t>(k)];
    }

private:
    static constexpr int kMostKept = 1 << 22;
    double erlangs_, perErlang_;
    std::vector<double> r_;
};

}  // namespace

Staffing ErlangAWithAgents(double callsPerHour, double handleSeconds, double patienceSeconds, int agents,
                           const StaffingTarget& target) {
    const double a = Erlangs(callsPerHour, handleSeconds);
    return FromFigures(a, agents, ErlangA(a, agents, handleSeconds, patienceSeconds, target.seconds), target);
}

std::vector<Staffing> ErlangAForEachCount(double callsPerHour, double handleSeconds, double patienceSeconds, int from,
                                          int to, const StaffingTarget& target) {
    std::vector<Staffing> out;
    const double a = Erlangs(callsPerHour, handleSeconds);
    from = std::max(from, 1);
    if (to < from) return out;
    out.reserve(static_cast<std::size_t>(to - from) + 1);
    const bool valid = ValidInputs(a, handleSeconds, patienceSeconds);
    // R(n - 1) for the first count, then one step a count.
    double r = valid ? ErlangBReciprocal(a, from - 1) : 1;
    const double perErlang = valid ? 1 / a : 0;
    for (int n = from;; ++n) {
        const ErlangAFigures f =
            valid ? FiguresFrom(a, n, r, handleSeconds, patienceSeconds, target.seconds) : ErlangAFigures{};
        out.push_back(FromFigures(a, n, f, target));
        if (n == to) break;
        r = 1 + r * (n * perErlang);
    }
    return out;
}

namespace {

// One count's figures in a staffing search: whether they are enough, and
// how far from the target (the level's margin, or the occupancy's where
// that is smaller under a cap), a smooth measure of the count to close in by.
struct Probe {
    int n = 0;
    ErlangAFigures f;
    bool meets = false;
    double slack = 0;
};

}  // namespace

Staffing ErlangAStaffing(double callsPerHour, double handleSeconds, double patienceSeconds,
                         const StaffingTarget& target) {
    const double a = Erlangs(callsPerHour, handleSeconds);
    if (a <= 0) {
        Staffing none;
        return none;
    }
    if (!ValidInputs(a, handleSeconds, patienceSeconds)) return FromFigures(a, 1, ErlangAFigures{}, target);
    const double wanted = target.percent / 100;
    const double cap = target.maxOccupancy > 0 && target.maxOccupancy < 1 ? target.maxOccupancy : 1;
    CarriedReciprocal r(a);
    auto probe = [&](int n) {
        Probe p{n, FiguresFrom(a, n, r.at(n - 1), handleSeconds, patienceSeconds, target.seconds), false, 0};
        // At a level the last bits of a double cannot tell from 1, more
        // agents change nothing.
        const bool level = p.f.serviceLevel >= wanted || p.f.waitProbability < 1e-15;
        p.meets = level && p.f.occupancy <= cap + 1e-12;
        p.slack = p.f.waitProbability < 1e-15 ? 1 : p.f.serviceLevel - wanted;
        if (cap < 1) p.slack = std::min(p.slack, cap - p.f.occupancy);
        return p;
    };

    // The level rises and the occupancy falls with every agent added, so
    // the answer is the end of a bracket: lo short, hi enough. Erlang C's
    // answer for the same target starts it: callers who hang up shorten the
    // queue, so fewer agents usually do, but not always (those who hang up
    // count as not answered in time).
    Probe lo, hi = probe(std::max(1, StaffForServiceLevel(callsPerHour, handleSeconds, target).agents));
    if (hi.meets) {
        // n agents answer at most n / a of the calls, so fewer than
        // wanted * a never reach the level: the bracket's short end is the
        // first count past that bound (where short patience puts the answer).
        const int bound = std::max(0, static_cast<int>(std::floor(wanted * a)) - 1);
        if (bound + 1 >= hi.n) return FromFigures(a, hi.n, hi.f, target);  // hi is that count
        lo = probe(bound + 1);
        if (lo.meets) return FromFigures(a, lo.n, lo.f, target);
    } else {
        for (int step = 1;; step *= 2) {
            lo = hi;
            if (lo.n > INT_MAX / 4) return FromFigures(a, INT_MAX, lo.f, target);  // no count holds the group
            hi = probe(lo.n + step);
            if (hi.meets) break;
        }
    }
    // Within the bracket each probe goes where the line through the two
    // ends' slack crosses 0 (false position), the slack of an end kept twice
    // running halved so that the other end moves too (the Illinois rule);
    // a bracket that has not halved in four probes is halved.
    double loSlack = lo.slack, hiSlack = hi.slack;
    int kept = 0;  // the end the last probe left in place: -1 lo, +1 hi
    int width = hi.n - lo.n, probesSinceHalved = 0;
    while (hi.n - lo.n > 1) {
        int mid = lo.n + (hi.n - lo.n) / 2;
        if (probesSinceHalved < 4 && hiSlack > loSlack) {
            const double root = lo.n + (hi.n - lo.n) * (-loSlack / (hiSlack - loSlack));
            if (std::isfinite(root)) mid = static_cast<int>(std::clamp(std::ceil(root), lo.n + 1.0, hi.n - 1.0));
        }
        const Probe m = probe(mid);
        if (m.meets) {
            hi = m;
            hiSlack = m.slack;
            if (kept == -1) loSlack /= 2;
            kept = -1;
        } else {
            lo = m;
            loSlack = m.slack;
            if (kept == 1) hiSlack /= 2;
            kept = 1;
        }
        if (2 * (hi.n - lo.n) <= width) {
            width = hi.n - lo.n;
            probesSinceHalved = 0;
        } else {
            ++probesSinceHalved;
        }
    }
    return FromFigures(a, hi.n, hi.f, target);
}

}  // namespace vosk
