#include "ccs/ErlangB.h"

#include <cmath>
#include <cstdio>

namespace vosk {

double ErlangBReciprocal(double erlangs, int trunks) {
    if (trunks < 1) return 1;
    if (!(erlangs > 0)) return INFINITY;
    const double perErlang = 1 / erlangs;
    double r = 1;
    // Two steps at a time: R(k+1) = (1 + a') + R(k-1) a a' with a = k / A,
    // a' = (k + 1) / A, so each pair waits for one product and one sum of
    // the last R, and every term stays positive.
    int k = 1;
    for (; k < trunks; k += 2) {
        const double a1 = k * perErlang, a2 = (k + 1) * perErlang;
        r = (1 + a2) + r * (a1 * a2);
        // Past the traffic R only grows: once beyond any blocking a double
        // holds, the rest of the loop would change nothing.
        if (r > 1e300) return INFINITY;
    }
    if (k == trunks) r = 1 + r * (k * perErlang);
    return r;
}

double ErlangB(double erlangs, int trunks) { return 1 / ErlangBReciprocal(erlangs, trunks); }

double ErlangCapacity(int trunks, double grade) {
    if (trunks < 1 || !(grade > 0 && grade < 1)) return 0;
    // The blocking rises from 0 towards 1 with the traffic: double the upper
    // end until it blocks at least the grade, then halve the bracket.
    double lo = 0, hi = trunks + 1.0;
    while (ErlangB(hi, trunks) < grade) hi *= 2;
    for (int i = 0; i < 200 && hi - lo > 1e-10; ++i) {
        double mid = (lo + hi) / 2;
        if (ErlangB(mid, trunks) < grade) lo = mid;
        else hi = mid;
    }
    return (lo + hi) / 2;
}

int ErlangBTrunks::findTrunks(double trafficCcs) const {
    // entry n > traffic exactly when n trunks block that traffic less than
    // the grade, so the search runs the recursion up to the first such n.
    // Traffic from any inputs the sizings take needs far fewer trunks than
    // the bound, which only keeps a nonsense grade from running for ever.
    constexpr int kMostTrunks = 10'000'000;
    // B < grade exactly when 1 / B > 1 / grade: the reciprocal recursion.
    if (!(trafficCcs > 0)) return 1;
    const double erlangs = trafficCcs / CcsPerErlang;
    const double perErlang = CcsPerErlang / trafficCcs, enough = 1 / grade_;
    // A large group need not start from one trunk. Below the traffic A,
    // R(k) <= A / (A - k) (B(A, k) >= 1 - k / A), so the recursion may start
    // at s = A - 16 sqrt(A) from that bound: the start's error, never
    // negative and at most sqrt(A) / 16, is multiplied by k / A at each step
    // k, by less than e^-96 by A - 8 sqrt(A), and R is exact to a double from
    // there on (past A, R grows by at least as much as the error). The
    // search may start there when enough lies beyond what R with that error
    // can be short of A - 8 sqrt(A) (sqrt(A) / 8 + sqrt(A) / 16).
    int n = 1;
    double r = 1;  // R(n - 1)
    const double root = std::sqrt(erlangs);
    if (erlangs - 16 * root >= 1 && enough > 0.1875 * root + 1) {
        const int s = static_cast<int>(std::floor(erlangs - 16 * root));
        r = erlangs / (erlangs - s);
        n = s + 1;
    }
    for (; n <= kMostTrunks; ++n) {
        r = 1 + r * (n * perErlang);
        if (r > enough) return n;
    }
    return TrunksBeyondTable;
}

std::string TrafficTableText(double grade) {
    std::string out;
    char line[64];
    for (int n = 1; n <= TrafficTableTrunks; ++n) {
        std::snprintf(line, sizeof line, "%.2f\r\n", ErlangCapacity(n, grade) * CcsPerErlang);
        out += line;
    }
    return out;
}

}  // namespace vosk
