// The Erlang B loss formula and the traffic table ccscalc reads. Entry n of
// the table is the traffic, in CCS (1 Erlang = 36 CCS), that n trunks carry
// at a given grade of service (the blocked fraction, 0.01 = 1 call in 100).
//
// The blocking is computed on its reciprocal, R = 1 / B: R(0) = 1,
// R(k) = 1 + R(k-1) k / A. Every step adds positive terms (no cancellation)
// and multiplies by the one reciprocal of A taken before the loop, so the
// loop divides nothing (k / A is its own product, off the chain of steps
// that each wait for the last R); R grows past the largest double only where B is
// below any representable blocking, and then reads as infinity (B = 0). The
// traffic for a grade is found by bisection: the blocking rises strictly
// with the traffic, so the bracket always holds the answer.
#pragma once

#include <string>

#include "ccs/Sizing.h"

namespace vosk {

inline constexpr double CcsPerErlang = 36.0;
inline constexpr int TrafficTableTrunks = 80;

// The blocking of trunks trunks offered erlangs of traffic.
double ErlangB(double erlangs, int trunks);

// 1 / ErlangB(erlangs, trunks), from 1 up, infinity where the blocking is
// too small for a double; infinity without traffic and with trunks.
double ErlangBReciprocal(double erlangs, int trunks);

// The traffic in Erlangs that trunks trunks carry at blocking grade
// (0 < grade < 1), to within 1e-9 Erlang.
double ErlangCapacity(int trunks, double grade);

// The trunks of a group sized by the formula at a grade, with no table and so
// no largest group: the smallest number of trunks whose blocking for the
// traffic is below the grade, and the traffic a number of trunks carries at
// it.
class ErlangBTrunks final : public TrunkSide {
public:
    explicit ErlangBTrunks(double grade) : grade_(grade) {}
    int findTrunks(double trafficCcs) const override;
    double capacity(int trunks) const override { return ErlangCapacity(trunks, grade_) * CcsPerErlang; }
    double grade() const override { return grade_; }
    int tableEnd() const override { return NoTableEnd; }

private:
    double grade_;
};

// The CCS.DAT text for grade: entries 1 to 80 in CCS, two decimals, one a
// line, each line ended by CR LF.
std::string TrafficTableText(double grade);

}  // namespace vosk
