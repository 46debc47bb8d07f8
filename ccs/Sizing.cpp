#include "ccs/Sizing.h"

#include <cmath>
#include <limits>

namespace vosk {

namespace {

int DurationSeconds(const SizingInputs& in) { return in.durationMinutes * 60 + in.durationSeconds; }
int WrapSeconds(const SizingInputs& in) { return in.wrapMinutes * 60 + in.wrapSeconds; }
// At least 0.01 for every percentage the screens accept.
double Availability(const SizingInputs& in) { return 1 - in.percentLost * 0.01; }

// No figures, only the given count (for the report) and why.
SizingResult Failed(SizingOutcome why, double agents, double trunks, double calls) {
    SizingResult r;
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
    return table.entry(trunks > CcsEntries ? CcsEntries : trunks);
}

SizingResult SizeGivenAgents(const CcsTable& table, const SizingInputs& in) {
    const int d = DurationSeconds(in), w = WrapSeconds(in);
    if (d + w == 0) return Failed(SizingOutcome::ZeroDivisor, in.agents, 0, 0);
    const double f = Availability(in);
    auto x = Round(in.agents * 60.0 * f * 60);  // agent-seconds available in the hour
    if (!x) return Failed(SizingOutcome::OutOfRange, in.agents, 0, 0);
    auto c = Round(*x / static_cast<double>(d + w));  // calls the agents handle
    if (!c) return Failed(SizingOutcome::OutOfRange, in.agents, 0, 0);
    auto t = Round(static_cast<double>(*c) * d / 100);  // offered traffic, whole CCS
    if (!t) return Failed(SizingOutcome::OutOfRange, in.agents, 0, 0);
    SizingResult r;
    r.agents = in.agents;
    r.calls = *c;
    int n = FindTrunks(table, *t);
    r.trunks = n;
    if (n == TrunksBeyondTable) r.outcome = SizingOutcome::BeyondTable;
    return r;
}

SizingResult SizeGivenTrunks(const CcsTable& table, const SizingInputs& in) {
    const int d = DurationSeconds(in), w = WrapSeconds(in);
    if (d == 0) return Failed(SizingOutcome::ZeroDivisor, 0, in.trunks, 0);
    const double f = Availability(in);
    double k = TrunkCapacity(table, in.trunks) * 100;  // call-seconds the trunks carry
    double c = k / d;                                  // calls they carry, unrounded
    double y = (d + w) * c;                            // agent-seconds of work
    y = y / f;
    auto a = Round(y / 3600);
    if (!a || !std::isfinite(c)) return Failed(SizingOutcome::OutOfRange, 0, in.trunks, 0);
    SizingResult r;
    r.agents = *a;
    r.trunks = in.trunks;  // as entered, also above 80
    r.calls = c;
    return r;
}

SizingResult SizeGivenCalls(const CcsTable& table, const SizingInputs& in) {
    const int d = DurationSeconds(in), w = WrapSeconds(in);
    const double f = Availability(in);
    double e = (d / 100.0) * in.calls;  // offered traffic in CCS, unrounded
    int n = FindTrunks(table, e);
    std::int32_t v = static_cast<std::int32_t>(w) * in.calls;  // at most 36 596 340
    double y = e * 100 + v;
    y = y / f;
    auto a = Round(y / 3600);
    if (!a) return Failed(SizingOutcome::OutOfRange, 0, 0, in.calls);
    SizingResult r;
    r.agents = *a;
    r.trunks = n;
    r.calls = in.calls;
    if (n == TrunksBeyondTable) r.outcome = SizingOutcome::BeyondTable;
    return r;
}

SizingResult RunSizing(SizingKind kind, const CcsTable& table, const SizingInputs& in) {
    switch (kind) {
        case SizingKind::GivenAgents: return SizeGivenAgents(table, in);
        case SizingKind::GivenTrunks: return SizeGivenTrunks(table, in);
        case SizingKind::GivenCalls: return SizeGivenCalls(table, in);
    }
    return Failed(SizingOutcome::OutOfRange, 0, 0, 0);
}

}  // namespace vosk
