// The arithmetic of ccscalc: three sizings of a call-centre group at 1
// blocked call in 100 in the busy hour. The trunk side is a look-up in the
// traffic table; the agent side is workload arithmetic (each call holds an
// agent for its talk plus wrap time, and an agent is available for
// 100 - percent lost of the hour).
//
// Every step after the whole-second durations is done in double precision in
// the order the recorder's planners worked it by hand, so results can be
// checked against their worked figures. Nothing here changes the table or any
// other state. The cases that have no meaningful figure (a group beyond the
// table, a zero divisor, a rounding outside the 32-bit range) never divide by
// zero or wrap: the result says which case it is, for the report to say so.
#pragma once

#include <cstdint>
#include <optional>

#include "ccs/CcsTable.h"

namespace vosk {

enum class SizingKind { GivenAgents = 1, GivenTrunks = 2, GivenCalls = 3 };

// The numbers of one input screen; only the count of the chosen kind is set.
struct SizingInputs {
    std::uint16_t agents = 0;           // 1..99
    std::uint16_t trunks = 0;           // 1..99
    std::uint16_t calls = 0;            // 1..9999
    std::uint16_t durationMinutes = 0;  // 0..60 (GivenAgents), 1..60 otherwise
    std::uint16_t durationSeconds = 0;  // 0..60
    std::uint16_t wrapMinutes = 0;      // 0..60
    std::uint16_t wrapSeconds = 0;      // 0..60
    std::uint16_t percentLost = 0;      // 0..99
};

enum class SizingOutcome {
    Sized,
    BeyondTable,  // no table entry exceeds the traffic: more than 80 trunks
    ZeroDivisor,  // the duration (plus wrap) is 0 seconds
    OutOfRange,   // a rounded figure lies outside the 32-bit range
};

struct SizingResult {
    double agents = 0;
    double trunks = 0;  // 0 when BeyondTable
    double calls = 0;   // GivenTrunks: not a whole number
    SizingOutcome outcome = SizingOutcome::Sized;
};

// To the nearest whole number, halves away from zero; nothing when the result
// does not fit a 32-bit signed integer (or x is not a number).
std::optional<std::int32_t> Round(double x);

// FindTrunks's answer when no entry exceeds the traffic.
inline constexpr int TrunksBeyondTable = 0;

// The smallest n in 1..80 whose entry is strictly greater than trafficCcs,
// searched from 1 upwards; TrunksBeyondTable when there is none.
int FindTrunks(const CcsTable& table, double trafficCcs);

// Entry n for 1 <= n <= 80, entry 80 above that, 0 below 1.
double TrunkCapacity(const CcsTable& table, int trunks);

SizingResult SizeGivenAgents(const CcsTable& table, const SizingInputs& in);
SizingResult SizeGivenTrunks(const CcsTable& table, const SizingInputs& in);
SizingResult SizeGivenCalls(const CcsTable& table, const SizingInputs& in);

// The sizing of kind.
SizingResult RunSizing(SizingKind kind, const CcsTable& table, const SizingInputs& in);

}  // namespace vosk
