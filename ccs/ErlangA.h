// Erlang A, the queue of a call-centre group whose callers hang up: calls
// arrive at random (rate lambda), each holds an agent for an exponential
// time with the mean handle time (rate mu), and a caller who waits gives up
// after an exponential time with the mean patience (rate theta): the M/M/n+M
// queue (Palm's), as Mandelbaum and Zeltyn give its measures.
//
// With n agents the chain of calls in the group is a birth-death chain: k
// calls present leave at k mu up to n, at n mu + (k - n) theta above. Below
// n its weights relative to state n sum to 1 / B (Erlang B, on its
// reciprocal recursion); above n they are t(j) = y^j / ((x+1)...(x+j)) with
// x = n mu / theta and y = lambda / theta, a unimodal sequence summed from
// its mode outwards in ratios of neighbours, so nothing overflows and no
// factorial or power is formed, at any size. A caller who finds j calls
// waiting before them is answered within s seconds with the chance
// x / (x+j+1) I(p; j+1, x+1), p = 1 - exp(-theta s) (the regularized
// incomplete beta: the wait to an agent is a sum of exponentials at rates
// n mu + i theta, weighted by the chance of staying that long), found once
// by its continued fraction and then from j to j + 1 by the one negative
// binomial term it loses (carried by its ratio, and followed in logarithms
// only while it lies below what a double holds), so neither a long wait nor
// a short patience makes the work grow.
//
// The measures: the share of calls that wait (find every agent busy), the
// share that hang up before an answer, the service level as the share of
// all calls offered that are answered within the seconds (a call that hangs
// up counts as not answered in time), the average wait of all calls offered
// (answered or not, a caller who hangs up counted until then: E[queue] /
// lambda), and the occupancy of the agents (the answered traffic / n).
#pragma once

#include <vector>

#include "ccs/ErlangC.h"

namespace vosk {

struct ErlangAFigures {
    double waitProbability = 0;  // 0..1
    double abandoned = 0;        // share of calls offered that hang up, 0..1
    double serviceLevel = 1;     // share of calls offered answered within the seconds
    double averageWait = 0;      // seconds, over all calls offered
    double occupancy = 0;        // answered traffic / agents
};

// The measures of agents agents (at least 1) answering erlangs of traffic
// (calls of handleSeconds each), callers of mean patience patienceSeconds,
// service level within seconds. Without traffic: nobody waits.
ErlangAFigures ErlangA(double erlangs, int agents, double handleSeconds, double patienceSeconds, double seconds);

// As StaffingWithAgents and StaffForServiceLevel (ErlangC.h), by Erlang A:
// the figures of exactly agents on the phones, and the fewest agents whose
// service level reaches the target with the occupancy at most its cap (the
// level rises and the occupancy falls with every agent added, so the answer
// ends a bracket: the search starts from Erlang C's answer, goes down or up
// from it, and closes in by interpolation guarded by halving, Erlang B's
// recursion carried from probe to probe). averageSpeedOfAnswer holds the
// average wait of all calls offered, abandoned the share that hang up.
Staffing ErlangAWithAgents(double callsPerHour, double handleSeconds, double patienceSeconds, int agents,
                           const StaffingTarget& target);
Staffing ErlangAStaffing(double callsPerHour, double handleSeconds, double patienceSeconds,
                         const StaffingTarget& target);

// ErlangAWithAgents for every count from `from` (at least 1) to `to`, in
// order, Erlang B's recursion carried from count to count.
std::vector<Staffing> ErlangAForEachCount(double callsPerHour, double handleSeconds, double patienceSeconds, int from,
                                          int to, const StaffingTarget& target);

}  // namespace vosk
