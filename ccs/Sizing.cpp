#include "ccs/Sizing.h"

#include <cmath>
#include <limits>

namespace vosk {

namespace {

int DurationSeconds(const SizingInputs& in) { return in.durationMinutes * 60 + in.durationSeconds; }
int WrapSeconds(const SizingInputs& in) { return in.wrapMinutes * 60 + in.wrapSeconds; }
// At least 0.01 for every percentage the screens accept.
double Availability(const SizingInputs& in) { return 1 - in.percentLost * 0.01; }

// A result that says what its trunks are sized with.
SizingResult ResultOn(const TrunkSide& side) {
    SizingResult r;
    r.grade = side.grade();
    r.tableEnd = side.tableEnd();
    return r;
}

// No figures, only the given count (for the report) and why.
SizingResult Failed(const TrunkSide& side, SizingOutcome why, double agents, double trunks, double calls) {
    SizingResult r = ResultOn(side);
    r.agents = agents;
    r.trunks = trunks;
    r.calls = calls;
    r.outcome = why;
    return r;
}

}  // namespace

std::optional<std::int32_t> Round(double x) {
    double r = std::round(x);  // halves away from zero
    if (!(r >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
          r <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

int FindTrunks(const CcsTable& table, double trafficCcs) {
    for (int n = 1; n <= CcsEntries; ++n)
        if (table.entry(n) > trafficCcs) return n;
    return TrunksBeyondTable;
}

double TrunkCapacity(const CcsTable& table, int trunks) {
    if (trunks < 1) return 0;
    const int last = table.lastEntry();
    return table.entry(trunks > last ? last : trunks);
}

SizingResult SizeGivenAgents(const TrunkSide& side, const SizingInputs& in) {
    const int d = DurationSeconds(in), w = WrapSeconds(in);
    if (d + w == 0) return Failed(side, SizingOutcome::ZeroDivisor, in.agents, 0, 0);
    const double f = Availability(in);
    auto x = Round(in.agents * 60.0 * f * 60);  // agent-seconds available in the hour
    if (!x) return Failed(side, SizingOutcome::OutOfRange, in.agents, 0, 0);
    auto c = Round(*x / static_cast<double>(d + w));  // calls the agents handle
    if (!c) return Failed(side, SizingOutcome::OutOfRange, in.agents, 0, 0);
    auto t = Round(static_cast<double>(*c) * d / 100);  // offered traffic, whole CCS
    if (!t) return Failed(side, SizingOutcome::OutOfRange, in.agents, 0, 0);
    SizingResult r = ResultOn(side);
    r.agents = in.agents;
    r.calls = *c;
    int n = side.findTrunks(*t);
    r.trunks = n;
    if (n == TrunksBeyondTable) r.outcome = SizingOutcome::BeyondTable;
    return r;
}

SizingResult SizeGivenTrunks(const TrunkSide& side, const SizingInputs& in) {
    const int d = DurationSeconds(in), w = WrapSeconds(in);
    if (d == 0) return Failed(side, SizingOutcome::ZeroDivisor, 0, in.trunks, 0);
    const double f = Availability(in);
    double k = side.capacity(in.trunks) * 100;  // call-seconds the trunks carry
    double c = k / d;                           // calls they carry, unrounded
    double y = (d + w) * c;                     // agent-seconds of work
    y = y / f;
    auto a = Round(y / 3600);
    if (!a || !std::isfinite(c)) return Failed(side, SizingOutcome::OutOfRange, 0, in.trunks, 0);
    SizingResult r = ResultOn(side);
    r.agents = *a;
    r.trunks = in.trunks;  // as entered, also beyond the table
    r.calls = c;
    return r;
}

SizingResult SizeGivenCalls(const TrunkSide& side, const SizingInputs& in) {
    const int d = DurationSeconds(in), w = WrapSeconds(in);
    const double f = Availability(in);
    double e = (d / 100.0) * in.calls;  // offered traffic in CCS, unrounded
    int n = side.findTrunks(e);
    std::int32_t v = static_cast<std::int32_t>(w) * in.calls;  // at most 36 596 340
    double y = e * 100 + v;
    y = y / f;
    auto a = Round(y / 3600);
    if (!a) return Failed(side, SizingOutcome::OutOfRange, 0, 0, in.calls);
    SizingResult r = ResultOn(side);
    r.agents = *a;
    r.trunks = n;
    r.calls = in.calls;
    if (n == TrunksBeyondTable) r.outcome = SizingOutcome::BeyondTable;
    return r;
}

SizingResult RunSizing(SizingKind kind, const TrunkSide& side, const SizingInputs& in) {
    switch (kind) {
        case SizingKind::GivenAgents: return SizeGivenAgents(side, in);
        case SizingKind::GivenTrunks: return SizeGivenTrunks(side, in);
        case SizingKind::GivenCalls: return SizeGivenCalls(side, in);
    }
    return Failed(side, SizingOutcome::OutOfRange, 0, 0, 0);
}

}  // namespace vosk
