// Erlang C, the queueing formula of a call-centre group: calls that find
// every agent busy wait in line (none is lost), and the group is staffed so
// that a share of the calls is answered within a number of seconds.
//
// The waiting probability comes from Erlang B's reciprocal recursion
// (R = 1 / B): C = N B / (N - A (1 - B)) = N / (A + R (N - A)), which stays
// between 0 and 1 at any size, so a group of thousands of agents neither
// overflows nor loses precision (no powers or factorials). The staffing
// search then adds one agent at a time, carrying the recursion on, until the
// service level and the occupancy cap are both met.
#pragma once

#include <vector>

namespace vosk {

// The chance that a call waits when agents agents answer erlangs of traffic;
// 1 when agents <= erlangs (the queue then grows without end), 0 without
// traffic.
double ErlangC(double erlangs, int agents);

// The share of calls answered within seconds, for calls of handleSeconds.
double ServiceLevel(double erlangs, int agents, double handleSeconds, double seconds);

// The average wait of all calls (waiting or not), in seconds.
double AverageSpeedOfAnswer(double erlangs, int agents, double handleSeconds);

// What a planner asks of the group.
struct StaffingTarget {
    double percent = 80;  // share of calls answered within ...
    double seconds = 20;  // ... this many seconds; 0 < percent < 100
    // The agents are counted in an int, and a cap or a shrinkage near its
    // end multiplies them without bound: ccsplan takes 0 <= s <= 0.99 and
    // 0.01 <= o <= 1, so its largest group (133,255 Erlangs) schedules
    // about 1.3 billion at most. Past the largest int a count is held at it.
    double shrinkage = 0;     // share of paid time off the phones, 0 <= s < 1
    double maxOccupancy = 1;  // highest share of time busy, 0 < o <= 1
};

struct Staffing {
    double erlangs = 0;               // the traffic the agents answer
    int agents = 0;                   // on the phones (0 without traffic)
    double waitProbability = 0;       // 0..1
    double serviceLevel = 1;          // share answered within the target's seconds
    double averageSpeedOfAnswer = 0;  // seconds
    double occupancy = 0;             // share of the agents' time busy
    int scheduled = 0;                // agents / (1 - shrinkage), rounded up
    double abandoned = 0;             // share of calls that hang up (Erlang A; 0 in Erlang C)
};

// The agents to schedule for agents on the phones: agents / (1 - shrinkage),
// rounded up, forgiving the last bits of a quotient that is whole on paper
// (10 / (1 - 0.5) gives 20, not 21); held at the largest int.
int ScheduledAgents(int agents, double shrinkage);

// The fewest agents that answer callsPerHour calls of handleSeconds each
// (talk plus wrap) at the target, with the occupancy at most its cap, and
// the agents to schedule once shrinkage takes its share.
Staffing StaffForServiceLevel(double callsPerHour, double handleSeconds, const StaffingTarget& target);

// The figures of exactly agents agents on the phones (at least 1) for the
// same calls: with no more agents than the traffic (occupancy 100 % or more)
// the queue never clears, the service level is 0 and the wait infinite.
Staffing StaffingWithAgents(double callsPerHour, double handleSeconds, int agents, const StaffingTarget& target);

// StaffingWithAgents for every count from `from` (at least 1) to `to`, in
// order, the recursion carried from count to count.
std::vector<Staffing> StaffingForEachCount(double callsPerHour, double handleSeconds, int from, int to,
                                           const StaffingTarget& target);

}  // namespace vosk
