/*
 * Turns written sizing requests into agents, trunks and calls, and words the results as a report
 * or as CSV rows. The Read functions check text and fill a PlanGroup; SizeGroup sizes it on a
 * trunk side, by table or by formula, and adds the queue's staffing when a service level is set.
 * GroupReport and GroupRows both read the resulting PlanResult, the rows through the column list
 * that also gives the CSV header. PlanCsv takes a CSV file along the same path, reads a day plan
 * whole before any output and ends it with totals for each group. Refusals travel back as an
 * Outcome, and a Read function that refuses leaves its output argument as it was.
 */
#include "plan/CcsPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>

#include "ccs/ErlangA.h"
#include "ccs/ErlangB.h"
#include "ccs/ReportText.h"
#include "plan/CsvCells.h"
#include "text/ControlBytes.h"
#include "text/SpreadsheetCells.h"

namespace vosk {

using cells::ColumnKey;
using cells::Quoted;
using cells::Trimmed;
using cells::WholeNumber;

namespace {

// A reader's refusal: Malformed, with its words.
Outcome Refusal(std::string why) { return Outcome::With(Status::Malformed, std::move(why)); }

// A part's refusal said after what the part is ("the wrap time " ...), as
// the whole's; a part that is good gives Done.
Outcome About(const std::string& what, const Outcome& part) {
    // Only the message changes: the part's status and system error go through, so a caller can
    // still tell the kinds of failure apart.
    return part.ok() ? Outcome::Done() : Outcome::With(part.status, what + part.message, part.systemError);
}

}  // namespace

namespace {

// The whole trimmed text has to be the number, so "20s" is refused. With the default fixed format
// "1e3" is refused too, because the reading stops at the "e"; only a caller that passes the
// general format takes exponents. v may already be written when this gives false, which is why the
// callers read into a local first.
bool DecimalNumber(std::string_view s, double& v, std::chars_format format = std::chars_format::fixed) {
    s = Trimmed(s);
    if (s.empty() || s.front() == '+') return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, format);
    // from_chars also reads "inf" and "nan" as numbers; the isfinite test turns them away, so the
    // callers' range checks deal with finite values only.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// The format must take exactly one double. snprintf cuts the text at 63 characters, so the buffer
// cannot overrun whatever the value.
std::string Printed(const char* format, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// These words serve three ends at once: ReadSizingKind matches its input against them, ReadGroup
// names the count by them in a refusal, and the sizing column writes them. A changed word
// therefore changes what input files may say.
const char* KindWord(SizingKind kind) {
    switch (kind) {
        case SizingKind::GivenAgents: return "agents";
        case SizingKind::GivenTrunks: return "trunks";
        case SizingKind::GivenCalls: return "calls";
    }
    return "";
}

// The time one call occupies an agent, talk and wrap together, in seconds: a duration of 3:00 and
// a wrap of 0:30 give 210. With each part at most 60, as ReadMinSec allows, the sum stays at or
// below 7320.
int HandleSeconds(const SizingInputs& in) {
    return in.durationMinutes * 60 + in.durationSeconds + in.wrapMinutes * 60 + in.wrapSeconds;
}

}  // namespace

Outcome ReadSizingKind(std::string_view text, SizingKind& kind) {
    text = Trimmed(text);
    for (SizingKind k : {SizingKind::GivenAgents, SizingKind::GivenTrunks, SizingKind::GivenCalls}) {
        std::string_view word = KindWord(k);
        bool same = text.size() == word.size();
        // Setting bit 0x20 makes an ASCII capital small ('A' 0x41 becomes 'a' 0x61), so "Agents"
        // and "AGENTS" match as well. The words hold small letters only, so no other character can
        // be taken for one of theirs.
        for (std::size_t i = 0; same && i < text.size(); ++i) same = (text[i] | 0x20) == word[i];
        if (same) {
            kind = k;
            return Outcome::Done();
        }
    }
    return Refusal(Quoted(text) + " is not agents, trunks or calls");
}

// fewest is the lowest count taken: ReadGroup passes 0 for the calls of a day plan's interval and
// 1 otherwise. The value is held in 64 bits until the range is checked, so 65536 is refused and
// does not wrap to 0 in the cast.
Outcome ReadCount(std::string_view text, std::uint16_t& count, int fewest) {
    long long v = 0;
    if (!WholeNumber(text, v) || v < fewest || v > 65535)
        return Refusal(Quoted(text) + " is not a whole number from " + std::to_string(fewest) + " to 65535");
    count = static_cast<std::uint16_t>(v);
    return Outcome::Done();
}

// Both halves may be as high as 60, so "1:60" is accepted and kept as 1 and 60, which
// HandleSeconds counts as 120 seconds. The pair is not carried over into 2:00.
Outcome ReadMinSec(std::string_view text, std::uint16_t& minutes, std::uint16_t& seconds) {
    std::string_view t = Trimmed(text);
    std::size_t colon = t.find(':');
    long long m = 0, s = 0;
    if (colon == std::string_view::npos || !WholeNumber(t.substr(0, colon), m) || !WholeNumber(t.substr(colon + 1), s))
        return Refusal(Quoted(text) + " is not MIN:SEC (for instance 3:00)");
    // Only the upper end is tested here; the lower one rests on WholeNumber not giving a negative
    // value.
    if (m > 60 || s > 60) return Refusal(Quoted(text) + " is out of range (minutes and seconds 0 to 60 each)");
    minutes = static_cast<std::uint16_t>(m);
    seconds = static_cast<std::uint16_t>(s);
    return Outcome::Done();
}

Outcome ReadLost(std::string_view text, std::uint16_t& lost) {
    long long v = 0;
    // The cap of 99 keeps the share of time left to the agents above zero, and GroupReport divides
    // by that share when it works out the occupancy of given agents.
    if (!WholeNumber(text, v) || v > 99) return Refusal(Quoted(text) + " is not a whole percent from 0 to 99");
    lost = static_cast<std::uint16_t>(v);
    return Outcome::Done();
}

Outcome ReadGrade(std::string_view text, double& grade) {
    double v = 0;
    // The general format is asked for here so that small fractions can be written as 1e-3. Both
    // ends are left out: neither 0 nor 1 is a grade.
    if (!DecimalNumber(text, v, std::chars_format::general) || !(v > 0 && v < 1))
        return Refusal(Quoted(text) + " is not a blocked fraction between 0 and 1 (for instance 0.01 or 1e-3)");
    grade = v;
    return Outcome::Done();
}

Outcome ReadAgentRange(std::string_view text, AgentRange& range) {
    constexpr long long kMost = 100000;
    std::string_view t = Trimmed(text);
    // Without a dash the text is a single count, and the comma expression below copies it to the
    // upper end: "14" gives 14 to 14, "12-16" gives 12 to 16. A reversed range such as "16-12" is
    // refused, not swapped.
    std::size_t dash = t.find('-');
    long long from = 0, to = 0;
    bool ok = dash == std::string_view::npos
                  ? WholeNumber(t, from) && (to = from, true)
                  : WholeNumber(t.substr(0, dash), from) && WholeNumber(t.substr(dash + 1), to);
    // Tested while the numbers are still 64 bits wide, so that the casts to int that follow cannot
    // lose anything.
    if (!ok || from < 1 || to > kMost || from > to)
        return Refusal(Quoted(text) + " is not N or FROM-TO agents, 1 to 100000 (for instance 14 or 12-16)");
    range.from = static_cast<int>(from);
    range.to = static_cast<int>(to);
    return Outcome::Done();
}

Outcome ReadPatience(std::string_view text, double& seconds) {
    double v = 0;
    // Zero is refused because the patience is a mean time; a group without one has no patience set
    // at all, and that absence is what selects Erlang C.
    if (!DecimalNumber(text, v) || !(v > 0 && v <= 86400))
        return Refusal(Quoted(text) + " is not a mean patience in seconds, more than 0 and at most 86400");
    seconds = v;
    return Outcome::Done();
}

Outcome ReadInterval(std::string_view text, int& minutes) {
    long long v = 0;
    // Each accepted length divides 60, so the 60 / minutes elsewhere is exact: 4, 2 or 1 intervals
    // an hour.
    if (!WholeNumber(text, v) || (v != 15 && v != 30 && v != 60))
        return Refusal(Quoted(text) + " is not 15, 30 or 60 minutes");
    minutes = static_cast<int>(v);
    return Outcome::Done();
}

// Takes one or two digits for the hour and exactly two for the minute, and gives back the fixed
// form hh:mm: "8:30" becomes "08:30". StartMinute depends on that width, and PlanCsv on one
// spelling for each time when it looks for repeated starts.
Outcome ReadStart(std::string_view text, std::string& start) {
    std::string_view t = Trimmed(text);
    std::size_t colon = t.find(':');
    long long h = 0, m = 0;
    // The size test counts the colon and two minute digits: in "8:30" the colon is at 1 and 4 - 1
    // is 3, while "8:5" leaves 2 and is refused.
    if (colon == std::string_view::npos || colon == 0 || colon > 2 || t.size() - colon != 3 ||
        !WholeNumber(t.substr(0, colon), h) || !WholeNumber(t.substr(colon + 1), m) || h > 23 || m > 59)
        return Refusal(Quoted(text) + " is not a time of day hh:mm (for instance 08:30)");
    char buf[48];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", h, m);
    start = buf;
    return Outcome::Done();
}

// Minutes since midnight of a start in the form ReadStart gives: "08:30" is 8 * 60 + 30 = 510.
// Text of another shape gives -1, but the four digits themselves are not checked, so pass only
// what ReadStart has accepted.
int StartMinute(std::string_view start) {
    if (start.size() != 5 || start[2] != ':') return -1;
    return ((start[0] - '0') * 10 + (start[1] - '0')) * 60 + (start[3] - '0') * 10 + (start[4] - '0');
}

// Reads a start as ReadStart does and then asks that it lie on a multiple of the interval since
// midnight. With 30 minutes "08:30" passes, as 510 % 30 is 0, and "08:20" is refused, as 500 % 30
// is 20. An interval of 0 or less skips the grid test.
Outcome ReadGridStart(std::string_view text, int intervalMinutes, std::string& start) {
    std::string s;
    if (const Outcome why = ReadStart(text, s); !why.ok()) return Refusal(why.message);
    if (intervalMinutes > 0 && StartMinute(s) % intervalMinutes != 0) {
        std::string at;
        // Lists the minutes a start may have, with " or " before the last: "00, 15, 30 or 45" for
        // 15 minutes, "00 or 30" for 30, and just "00" for 60.
        for (int m = 0; m < 60; m += intervalMinutes)
            at += (at.empty() ? "" : m + intervalMinutes >= 60 ? " or " : ", ") + Printed("%02.0f", m);
        return Refusal(Quoted(text) + " is off the " + std::to_string(intervalMinutes) +
                       "-minute grid (intervals start at " + at + " minutes past the hour)");
    }
    start = s;
    return Outcome::Done();
}

// The bounds are in percent but the result is a fraction: "25" or "25 %" gives 0.25. The two flags
// say whether a bound itself is accepted, and the refusal names the same bounds and marks those
// left out.
Outcome ReadPercent(std::string_view text, double low, bool lowAllowed, double high, bool highAllowed,
                    double& fraction) {
    std::string_view t = Trimmed(text);
    // Takes off one sign only. A blank left before it does no harm, since DecimalNumber trims
    // again.
    if (!t.empty() && t.back() == '%') t.remove_suffix(1);
    double v = 0;
    bool ok = DecimalNumber(t, v) && (lowAllowed ? v >= low : v > low) && (highAllowed ? v <= high : v < high);
    if (!ok) {
        char range[96];
        std::snprintf(range, sizeof range, " is not a percent from %g%s to %g%s", low,
                      lowAllowed ? "" : " (not included)", high, highAllowed ? "" : " (not included)");
        return Refusal(Quoted(text) + range);
    }
    fraction = v / 100;
    return Outcome::Done();
}

Outcome ReadShrinkage(std::string_view text, double& fraction) {
    // At most 99 percent, so the share of agents left after shrinkage cannot fall to zero.
    return ReadPercent(text, 0, true, 99, true, fraction);
}

Outcome ReadMaxOccupancy(std::string_view text, double& fraction) {
    // The lower end of 1 percent also catches a cap written as a fraction: "0.85" is refused, not
    // taken as less than one percent. A cap of 100 gives 1, which SizeGroup treats as no cap.
    return ReadPercent(text, 1, true, 100, true, fraction);
}

// Reads "80/20" as 80 percent within 20 seconds. Zero seconds is allowed, 0 and 100 percent are
// not, and neither half may carry a percent sign. Only percent and seconds are written; the
// target's shrinkage and occupancy cap are filled in by SizeGroup.
Outcome ReadServiceLevel(std::string_view text, StaffingTarget& target) {
    std::string_view t = Trimmed(text);
    std::size_t slash = t.find('/');
    double percent = 0, seconds = 0;
    if (slash == std::string_view::npos || !DecimalNumber(t.substr(0, slash), percent) ||
        !DecimalNumber(t.substr(slash + 1), seconds) || !(percent > 0 && percent < 100) || seconds < 0)
        return Refusal(Quoted(text) +
                       " is not PERCENT/SECONDS (for instance 80/20: 80 % of calls answered within 20 s)");
    target.percent = percent;
    target.seconds = seconds;
    return Outcome::Done();
}

// Reads the five cells of a group and stops at the first fault, whose message names the cell. All
// goes into a local group that is copied out only at the end, so a refusal leaves the caller's
// group untouched. noCalls lets a count of calls be 0, but never a count of agents or trunks.
Outcome ReadGroup(std::string_view kind, std::string_view count, std::string_view duration, std::string_view wrap,
                  std::string_view lost, PlanGroup& group, bool noCalls) {
    PlanGroup g;
    // The kind comes first because the next step needs it, both to name the count in a refusal and
    // to choose the lowest count allowed.
    if (Outcome bad = About("the sizing ", ReadSizingKind(kind, g.kind)); !bad.ok()) return bad;
    std::uint16_t n = 0;
    if (Outcome bad = About(std::string("the number of ") + KindWord(g.kind) + " ",
                            ReadCount(count, n, noCalls && g.kind == SizingKind::GivenCalls ? 0 : 1));
        !bad.ok())
        return bad;
    // A reference into g, so the readers below write straight into the group being built. The
    // count goes into the one field of the three that the kind names; the other two keep their
    // defaults.
    SizingInputs& in = g.inputs;
    (g.kind == SizingKind::GivenAgents ? in.agents : g.kind == SizingKind::GivenTrunks ? in.trunks : in.calls) = n;
    if (Outcome bad = About("the average duration ", ReadMinSec(duration, in.durationMinutes, in.durationSeconds));
        !bad.ok())
        return bad;
    if (Outcome bad = About("the wrap time ", ReadMinSec(wrap, in.wrapMinutes, in.wrapSeconds)); !bad.ok()) return bad;
    if (Outcome bad = About("the percent lost ", ReadLost(lost, in.percentLost)); !bad.ok()) return bad;
    // As the calculator's screens refuse them: agents need some time per
    // call, trunks and calls a duration to carry.
    const int d = in.durationMinutes * 60 + in.durationSeconds;
    // A group given by its agents may have a duration of 0:00 as long as it has some wrap time;
    // the other two kinds may not, whatever their wrap.
    if (g.kind == SizingKind::GivenAgents && HandleSeconds(in) == 0)
        return Refusal("the average duration and the wrap time are both 0:00");
    if (g.kind != SizingKind::GivenAgents && d == 0) return Refusal("the average duration is 0:00");
    group = g;
    return Outcome::Done();
}

// Writes the pair as it is held, so what was read as 1:60 shows as "1:60" again. The seconds have
// two digits: 3 and 5 give "3:05".
std::string MinSecText(int minutes, int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", minutes, seconds);
    return buf;
}

// Finds and loads the table on the first call and gives the same answer from then on. Null means
// there is none, and loaded() then holds the reason. The pointer leads into this object, so it
// must not be used after the TableSource has gone.
const CcsTable* TableSource::table() {
    if (!tried_) {
        // Set before the attempt, so a failed load counts as tried too: a file of many groups
        // looks for the table once, not once for each group.
        tried_ = true;
        std::string path = path_;
        if (path.empty()) {
            // Without a name, where ccscalc looks and in its order.
            const std::vector<std::string> places = CcsSearchDirectories();
            path = FindCcsFileIn(places);
            if (path.empty()) {
                std::string why = "no traffic table CCS.DAT in the current folder";
                // Starts at 1 because the sentence above already names the first place as the
                // current folder. The last place is joined by " or ", those before it by commas.
                for (std::size_t i = 1; i < places.size(); ++i)
                    why += (i + 1 == places.size() ? " or " : ", ") + places[i];
                why += ": name one with --table FILE, or size the trunks by formula with --grade P";
                loaded_ = Outcome::With(Status::Missing, std::move(why));
                return nullptr;
            }
        }
        CcsLoadResult r = LoadCcsTableFile(path);
        if (r.ok()) table_ = r.table;
        else loaded_ = Outcome::With(r.status, path + ": " + r.message, r.systemError);
    }
    return table_ ? &*table_ : nullptr;
}

namespace {

// The talk without the wrap: a caller holds a trunk while talking, but not while the agent
// finishes the work after the call.
int DurationOnly(const SizingInputs& in) { return in.durationMinutes * 60 + in.durationSeconds; }

// The queue's figures of one count of agents, and the trunks its calls hold:
// every answered call its talk (the wrap holds no trunk), every call its
// wait, the abandoned ones until they hang up.
// A trunk side that gives its last answer again for the same traffic.
class LastTrunks final : public TrunkSide {
public:
    // Keeps a reference, not a copy, so the wrapped side has to outlive this object; in SizeGroup
    // both are locals and the side is made first.
    explicit LastTrunks(const TrunkSide& side) : side_(side) {}
    int findTrunks(double trafficCcs) const override {
        // Remembers one answer only, for exactly equal traffic. That pays where neighbouring rows
        // ask the same question, and a change of traffic simply asks the wrapped side again.
        if (!(trafficCcs == lastTraffic_)) {
            lastTraffic_ = trafficCcs;
            lastTrunks_ = side_.findTrunks(trafficCcs);
        }
        return lastTrunks_;
    }
    double capacity(int trunks) const override { return side_.capacity(trunks); }
    double grade() const override { return side_.grade(); }
    int tableEnd() const override { return side_.tableEnd(); }

private:
    const TrunkSide& side_;
    // NaN equals nothing, not even itself, so the first call reaches the wrapped side whatever its
    // traffic. The fields are mutable because findTrunks is const in the interface.
    mutable double lastTraffic_ = NAN;
    mutable int lastTrunks_ = 0;
};

// Adds to one staffing figure whether its queue clears and how many trunks carry its calls with
// their wait. The three trunk results exclude each other: a count, the mark for beyond the table,
// or neither when the queue never clears.
QueueRow MakeQueueRow(const Staffing& s, const SizingInputs& in, double callsPerHour, const TrunkSide& side,
                      bool erlangA) {
    QueueRow q;
    q.staffing = s;
    // Erlang C needs more agents than Erlangs: 10 agents against 10.0 Erlangs never catch up, 11
    // do. With Erlang A callers hang up, so the queue clears at any count. No traffic at all
    // clears as well.
    q.queueClears = erlangA || (s.erlangs <= 0 || s.agents > s.erlangs);
    // An endless wait would make the trunk traffic endless too, so the row is given back without
    // trunk figures before that sum is made.
    if (!q.queueClears || !std::isfinite(s.averageSpeedOfAnswer)) {
        q.queueClears = false;
        return q;
    }
    // Calls an hour times the seconds each holds a trunk, over 3600. With 100 calls, 180 seconds
    // of talk, 20 of wait and none abandoned it is 100 * 200 / 3600, about 5.56 Erlangs. Abandoned
    // calls drop out of the talk but not out of the wait, which is an average over all calls
    // offered.
    q.trunkErlangs = callsPerHour * ((1 - s.abandoned) * DurationOnly(in) + s.averageSpeedOfAnswer) / 3600;
    const int n = side.findTrunks(q.trunkErlangs * CcsPerErlang);
    // TrunksBeyondTable is a mark and not a number of trunks, so it must not get into
    // trunksWithQueue.
    if (n == TrunksBeyondTable) q.trunksBeyondTable = true;
    else q.trunksWithQueue = n;
    return q;
}

std::string Percent1(double fraction) { return Printed("%.1f", fraction * 100) + " %"; }

// A sentence of ours cut into lines of at most 72 characters at its blanks,
// each line after a blank and ended by LF.
std::string Wrapped(const std::string& text) {
    std::string out, line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        // 71 and not 72, because the leading blank is added when the line goes out. A single word
        // longer than that is not cut: it gets a line to itself.
        if (!line.empty() && line.size() + 1 + word.size() > 71) {
            out += " " + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = end + 1;
    }
    if (!line.empty()) out += " " + line + "\n";
    return out;
}

const char* ModelName(const PlanResult& r) { return r.patience ? "Erlang A" : "Erlang C"; }

std::string TargetWords(const StaffingTarget& t) {
    return Printed("%g", t.percent) + " % of the calls within " + Printed("%g", t.seconds) + " seconds";
}

}  // namespace

bool PlanResult::fullySized() const { return notSizedInFull().empty(); }

// Says why a result is short of the full answer, in words that follow "it" or "its", or gives an
// empty text when nothing is lacking. The causes are tried from the gravest down and only the
// first is told: the sizing itself, then a given trunk count above the table, then the trunks with
// queue time.
std::string PlanResult::notSizedInFull() const {
    const std::string table =
        sizing.tableEnd == 0 ? std::string("the traffic table holds (it holds no entries)")
                             : "the traffic table holds (it ends at entry " + std::to_string(sizing.tableEnd) + ")";
    switch (sizing.outcome) {
        case SizingOutcome::Sized: break;
        case SizingOutcome::BeyondTable: return "it needs more trunks than " + table;
        case SizingOutcome::ZeroDivisor:
        case SizingOutcome::OutOfRange: return "its figures are out of range";
    }
    // A given trunk count above the table does not show in the outcome, so it is found by
    // comparing it with the table's end. NoTableEnd is ruled out first, since it is a mark and not
    // an entry to compare with.
    if (kind == SizingKind::GivenTrunks && sizing.tableEnd != NoTableEnd && sizing.trunks > sizing.tableEnd)
        return "its " + Whole(sizing.trunks) + " trunks are more than " + table + ", and were sized as " +
               std::to_string(sizing.tableEnd);
    // One queue row beyond the table is enough, whether it is the staffing for the target or one
    // of the counts asked for.
    bool queueBeyond = staffing && staffing->trunksBeyondTable;
    for (const QueueRow& q : given) queueBeyond = queueBeyond || q.trunksBeyondTable;
    if (queueBeyond) return "its trunks with queue time are more than " + table;
    return {};
}

// Calls are sized by the hour but kept in 16 bits. This refuses an interval whose hourly number
// would not fit: 20000 calls in 15 minutes are 80000 an hour. Groups given by agents or trunks
// pass, as their counts are not multiplied.
Outcome IntervalCallsOutOfRange(const PlanGroup& group, int intervalMinutes) {
    const int perHour = intervalMinutes > 0 ? 60 / intervalMinutes : 1;
    const long hourly = static_cast<long>(group.inputs.calls) * perHour;
    if (group.kind != SizingKind::GivenCalls || hourly <= 65535) return Outcome::Done();
    return Refusal("the " + std::to_string(group.inputs.calls) + " calls in " + std::to_string(intervalMinutes) +
                   " minutes are " + std::to_string(hourly) + " calls an hour, more than 65535");
}

// Sizes one group: the calls are brought to an hour, a trunk side is chosen, the sizing is run,
// and with a service level the queue's staffing follows. A refusal is put in the Outcome part of
// the returned value, and the result is then only partly filled, so look at ok() before reading
// it.
SizedGroup SizeGroup(const PlanGroup& group, const PlanSettings& settings, TableSource& tables) {
    SizedGroup sized;
    PlanResult& r = sized.result;
    r.kind = group.kind;
    r.inputs = group.inputs;
    r.intervalMinutes = settings.intervalMinutes;
    const int perHour = settings.intervalMinutes > 0 ? 60 / settings.intervalMinutes : 1;
    if (group.kind == SizingKind::GivenCalls && perHour > 1) {
        if (const Outcome why = IntervalCallsOutOfRange(group, settings.intervalMinutes); !why.ok()) {
            static_cast<Outcome&>(sized) = why;
            return sized;
        }
        // The cast cannot wrap, as the check above has limited the product to 65535. Only the
        // result's copy becomes hourly, 50 calls in 30 minutes turning into 100; the caller's
        // group keeps the interval's own count.
        r.inputs.calls = static_cast<std::uint16_t>(group.inputs.calls * perHour);
    }
    std::unique_ptr<TrunkSide> side;
    // With a grade the trunks come from the formula and the table is not even looked for, so such
    // a group can be sized where there is no CCS.DAT.
    if (settings.grade) {
        side = std::make_unique<ErlangBTrunks>(*settings.grade);
    } else {
        const CcsTable* table = tables.table();
        if (!table) {
            static_cast<Outcome&>(sized) = tables.loaded();
            return sized;
        }
        side = std::make_unique<TableTrunks>(*table);
    }
    r.sizing = RunSizing(group.kind, *side, r.inputs);
    // Normally the trunks of the sizing; for a given count above the table, the table's last
    // entry, because that is the number the calls were worked out for. The trunks column shows
    // this one.
    r.trunksSized = static_cast<int>(r.sizing.trunks);
    if (group.kind == SizingKind::GivenTrunks && r.sizing.tableEnd != NoTableEnd && r.sizing.trunks > r.sizing.tableEnd)
        r.trunksSized = r.sizing.tableEnd;
    r.callsPerHour = r.sizing.calls;
    if (settings.service) {
        r.target = *settings.service;
        // Without a shrinkage of its own the target takes the group's percent lost, so a lost of
        // 10 becomes 0.10.
        r.target.shrinkage = settings.shrinkage ? *settings.shrinkage : r.inputs.percentLost / 100.0;
        r.target.maxOccupancy = settings.maxOccupancy;
        // A cap of 1 limits nothing, so the report mentions the cap only when it is lower.
        r.maxOccupancySet = settings.maxOccupancy < 1;
        r.patience = settings.patience;
        const SizingOutcome o = r.sizing.outcome;
        // Beyond the table the calls are still known, so the agents can be staffed and only the
        // trunk count is lacking. With the other outcomes staffing stays empty, and that is what
        // the report and the rows test for.
        if (o == SizingOutcome::Sized || o == SizingOutcome::BeyondTable) {
            const double handle = HandleSeconds(r.inputs);
            const bool a = r.patience.has_value();
            auto row = [&](const Staffing& s) { return MakeQueueRow(s, r.inputs, r.callsPerHour, *side, a); };
            r.staffing = row(a ? ErlangAStaffing(r.callsPerHour, handle, *r.patience, r.target)
                               : StaffForServiceLevel(r.callsPerHour, handle, r.target));
            if (settings.withAgents) {
                // Far above the traffic the counts queue no one, and row
                // after row asks for the trunks of the same traffic.
                const LastTrunks remembered(*side);
                // StaffingRange takes the calls, inputs, target and patience from r, so all of
                // them have to be set before this loop.
                for (const Staffing& s : StaffingRange(r, settings.withAgents->from, settings.withAgents->to))
                    r.given.push_back(MakeQueueRow(s, r.inputs, r.callsPerHour, remembered, a));
            }
        }
    }
    return sized;
}

// Works out every count from..to with the model the result was staffed by. It relies on the hourly
// calls and on the target as SizeGroup has completed it, so it fits a result that came from there
// with a service level.
std::vector<Staffing> StaffingRange(const PlanResult& r, int from, int to) {
    const double handle = HandleSeconds(r.inputs);
    return r.patience ? ErlangAForEachCount(r.callsPerHour, handle, *r.patience, from, to, r.target)
                      : StaffingForEachCount(r.callsPerHour, handle, from, to, r.target);
}

namespace {

// The aligned figures of one count of agents.
std::string QueueBlock(const PlanResult& result, const QueueRow& q) {
    const Staffing& s = q.staffing;
    const StaffingTarget& t = result.target;
    std::string out;
    out += " Agents on the phones    = " + std::to_string(s.agents) + "\n";
    out += " Probability of waiting  = " + Percent1(s.waitProbability) + "\n";
    // A queue that never clears has no wait to print, so fixed words stand in for the figures. A
    // result with patience takes the other branch in every case.
    if (!q.queueClears && !result.patience) {
        out += " Service level reached   = 0.0 % within " + Printed("%g", t.seconds) + " seconds\n";
        out += " Average speed of answer = none: the queue never clears\n";
    } else {
        out += " Service level reached   = " + Percent1(s.serviceLevel) + " within " + Printed("%g", t.seconds) +
               " seconds\n";
        if (result.patience)
            out += " Average wait            = " + Printed("%.1f", s.averageSpeedOfAnswer) +
                   " seconds (all calls offered)\n";
        else out += " Average speed of answer = " + Printed("%.1f", s.averageSpeedOfAnswer) + " seconds\n";
    }
    out += " Occupancy               = " + Percent1(s.occupancy);
    if (result.maxOccupancySet) out += "   (at most " + Printed("%g", t.maxOccupancy * 100) + " %)";
    out += "\n Agents to schedule      = " + std::to_string(s.scheduled) + "   (" + Printed("%g", t.shrinkage * 100) +
           " % shrinkage)\n";
    // Gathered apart from the rest so that the blank line before it is written only when something
    // follows.
    std::string extra;
    if (result.patience) extra += " Abandoned = " + Percent1(s.abandoned) + "\n";
    if (q.trunksWithQueue || q.trunksBeyondTable || !q.queueClears) {
        // The trunks for the talk alone are set beside the others for comparison, but only where
        // the sizing found such a number.
        const std::string calculators = result.sizing.outcome == SizingOutcome::Sized
                                            ? "   (" + std::to_string(result.trunksSized) + " for the talk alone)"
                                            : "";
        if (q.trunksWithQueue)
            extra += " Trunks with queue time = " + std::to_string(*q.trunksWithQueue) + calculators + "\n";
        else if (q.trunksBeyondTable)
            extra += " Trunks with queue time = more than the table holds" + calculators + "\n";
    }
    if (!extra.empty()) out += "\n" + extra;
    return out;
}

std::string NeverClears(const QueueRow& q) {
    return Wrapped("With " + std::to_string(q.staffing.agents) + " agents on the phones the queue never clears: the " +
                   Printed("%.2f", q.staffing.erlangs) + " Erlangs of traffic keep them busy all the time (occupancy " +
                   Percent1(q.staffing.occupancy) + ").");
}

// Reads the staffing without testing it, so call it only for a result that has one; GroupReport
// returns earlier when there is none.
std::string Needs(const PlanResult& result) {
    const Staffing& s = result.staffing->staffing;
    return Wrapped(std::string(ModelName(result)) + " needs " + std::to_string(s.agents) + " agents on the phones (" +
                   std::to_string(s.scheduled) + " to schedule) for " + TargetWords(result.target) + ".");
}

}  // namespace

// Words one result: the calculator's own report first, then the queue's part if a service level
// was set. That part takes one of three forms by the number of counts asked for: none shows the
// fewest agents that meet the target, one shows a block for that count, and more give a table.
std::string GroupReport(const PlanGroup& group, const PlanResult& result) {
    std::string out;
    // The report below speaks of an hour, so this sentence ties its calls to the interval's: 100
    // calls an hour are 50 calls in 30 minutes.
    if (result.intervalMinutes != 60)
        out += Wrapped(Whole(result.sizing.calls) + " calls an hour are " +
                       Whole(result.sizing.calls * result.intervalMinutes / 60) + " calls in " +
                       std::to_string(result.intervalMinutes) + " minutes.") +
               "\n";
    out += ReportPlainText(MakeReportTexts(group.kind, result.sizing, result.inputs));
    if (!result.staffing) return out;
    const StaffingTarget& t = result.target;
    out += "\n\n " + std::string(ModelName(result)) + " : " + Printed("%g", t.percent) + " % of the calls " +
           (result.patience ? "offered " : "") + "answered within " + Printed("%g", t.seconds) + " seconds";
    if (result.patience)
        out += ",\n callers hanging up after " + Printed("%g", *result.patience) + " seconds on average";
    out += "\n\n";

    if (result.given.empty()) {
        // The calculator's calls for given agents are those that fill them.
        if (group.kind == SizingKind::GivenAgents && !result.patience) {
            // Only the time not lost counts: 20 agents with 10 percent lost are 18 on the phones,
            // and 17.1 Erlangs then keep them 95.0 % busy. From 100 % upward the sentence says
            // that the queue never clears.
            const double onPhones = result.inputs.agents * (1 - result.inputs.percentLost * 0.01);
            const double occupancy = result.staffing->staffing.erlangs / onPhones;
            out += Wrapped("The " + Whole(result.sizing.calls) + " calls keep the " + Whole(result.sizing.agents) +
                           " agents busy " + Percent1(occupancy) + " of their time on the phones" +
                           (occupancy >= 1 ? ": with so few agents the queue never clears."
                                           : ", so nearly every call waits.") +
                           " " + ModelName(result) + " needs " + std::to_string(result.staffing->staffing.agents) +
                           " agents on the phones for " + TargetWords(t) + ":") +
                   "\n";
        }
        return out + QueueBlock(result, *result.staffing);
    }
    if (result.given.size() == 1) {
        const QueueRow& q = result.given.front();
        out += QueueBlock(result, q);
        // The sentence about a queue that never clears belongs to Erlang C. The need for the
        // target follows in either case, so the count asked for can be set against it.
        out += "\n" + (q.queueClears || result.patience ? std::string() : NeverClears(q)) + Needs(result);
        return out;
    }
    // A row for each count, the fewest that meet the target marked.
    const bool a = result.patience.has_value();
    // The headings are spaced by hand to stand over the widths in the three formats below; change
    // them together.
    out += std::string(" Agents  Waiting  Service level  ") + (a ? "    Wait  Abandoned" : "     ASA") +
           "  Occupancy  Schedule  Trunks\n";
    for (const QueueRow& q : result.given) {
        const Staffing& s = q.staffing;
        char line[200];
        // A row without a wait still has to keep the columns in line: the "-" fills 8 places, as
        // much as "%6.1f s" does in a row that has one.
        if (!q.queueClears && !a) {
            std::snprintf(line, sizeof line, " %6d  %7s  %13s  %8s  %9s  %8d  %6s   never clears", s.agents,
                          Percent1(s.waitProbability).c_str(), "0.0 %", "-", Percent1(s.occupancy).c_str(), s.scheduled,
                          "-");
        } else {
            // An Erlang C row gets here only if its queue clears, so a trunk count it lacks means
            // that the table ended first; ">" stands for that.
            const std::string trunks = q.trunksWithQueue ? std::to_string(*q.trunksWithQueue) : std::string(">");
            if (a)
                std::snprintf(line, sizeof line, " %6d  %7s  %13s  %6.1f s  %9s  %9s  %8d  %6s", s.agents,
                              Percent1(s.waitProbability).c_str(), Percent1(s.serviceLevel).c_str(),
                              s.averageSpeedOfAnswer, Percent1(s.abandoned).c_str(), Percent1(s.occupancy).c_str(),
                              s.scheduled, trunks.c_str());
            else
                std::snprintf(line, sizeof line, " %6d  %7s  %13s  %6.1f s  %9s  %8d  %6s", s.agents,
                              Percent1(s.waitProbability).c_str(), Percent1(s.serviceLevel).c_str(),
                              s.averageSpeedOfAnswer, Percent1(s.occupancy).c_str(), s.scheduled, trunks.c_str());
        }
        out += line;
        // If the range asked for does not include the target's count, no row is marked; the
        // closing sentence names the count all the same.
        if (s.agents == result.staffing->staffing.agents) out += "   <- the fewest that meet the target";
        out += "\n";
    }
    out += "\n Trunks: the trunks with queue time, which carry the talk and the wait.\n";
    out += Needs(result);
    return out;
}

// ---- Result rows ----------------------------------------------------------

namespace {

std::string Hours(double h) { return Printed("%.2f", h); }

// Reads a finished cell back as a number. An empty cell, one whose column does not apply to the
// row, counts as 0 in the sums.
double Number(const std::string& s) { return s.empty() ? 0 : std::strtod(s.c_str(), nullptr); }

}  // namespace

// A day plan's totals for one group, over its intervals in order, and how
// many of them are not in the sums (refused) or not in full (not fully sized).
struct DayTotals {
    std::string group;
    double calls = 0, hours = 0;
    // -1 stands for no peak yet. A day of nothing but quiet intervals then still has a peak, of 0,
    // at its first start, while a group whose intervals were all refused leaves the peak columns
    // empty.
    long long peakAgents = -1, peakTrunks = -1;
    std::string peakAgentsStart, peakTrunksStart;
    int intervals = 0, missing = 0, partial = 0;

    // A refused interval adds nothing to the sums but counts among the intervals, so that error()
    // can say "1 of 48".
    void missed() {
        ++intervals;
        ++missing;
    }
    // Adds up the cells as written and not the figures behind them, so the totals agree with the
    // rows a reader can add up, rounding included. A row that is not fully sized is added and also
    // counted as partial.
    void add(const PlanRow& row, bool fullySized) {
        ++intervals;
        if (!fullySized) ++partial;
        calls += Number(row["calls"]);
        hours += Number(row["agent_hours"]);
        // The agents to schedule go before the calculator's agents, and the trunks with queue time
        // before those for the talk; the plainer figure serves only where the other cell is empty.
        const std::string& agents = !row["scheduled_agents"].empty() ? row["scheduled_agents"] : row["agents"];
        const std::string& trunks = !row["trunks_with_queue"].empty() ? row["trunks_with_queue"] : row["trunks"];
        // Strictly greater, so when several intervals share the peak the earliest keeps its start.
        if (!agents.empty() && std::llround(Number(agents)) > peakAgents) {
            peakAgents = std::llround(Number(agents));
            peakAgentsStart = row["start"];
        }
        if (!trunks.empty() && std::llround(Number(trunks)) > peakTrunks) {
            peakTrunks = std::llround(Number(trunks));
            peakTrunksStart = row["start"];
        }
    }
    // The totals row's error column: how many intervals the sums leave out
    // or hold short; empty when none. The row is written either way.
    std::string error() const {
        auto of = [&](int n, const char* one, const char* many) {
            return std::to_string(n) + " of " + std::to_string(intervals) + " intervals " + (n == 1 ? one : many);
        };
        std::string e;
        if (missing > 0)
            e = of(missing, "is missing from these sums (it could not be sized)",
                   "are missing from these sums (they could not be sized)");
        if (partial > 0)
            e += (e.empty() ? "" : "; ") +
                 of(partial, "was not fully sized (see its line)", "were not fully sized (see their lines)");
        return e;
    }
    // A totals row sets neither plan nor settings nor result, so a column that applies to it must
    // not reach for them. The pointer to this object is used only while MakeRow runs.
    PlanRow row() const {
        RowSource source;
        source.kind = RowKind::Totals;
        source.group = group;
        source.start = "total";
        source.totals = this;
        return MakeRow(source);
    }
};

namespace {

// Which rows have a value in a column.
bool Always(const RowSource&) { return true; }
// The two kinds of row that carry a plan and settings. Predicates that look into either go through
// this test or test the kind themselves.
bool OfAGroup(const RowSource& r) { return r.kind == RowKind::Sized || r.kind == RowKind::NoCalls; }
// Refused rows are included: their inputs are shown from the text as read, not from a plan.
bool Inputs(const RowSource& r) { return r.kind != RowKind::Totals; }
// The order matters: settings is not set for refused and totals rows, so the kind has to be ruled
// on before the pointer is followed.
bool WithService(const RowSource& r) { return OfAGroup(r) && r.settings->service; }
bool WithPatience(const RowSource& r) { return WithService(r) && r.settings->patience; }
// A group sized in figures: the table held it, or it was sized beyond the table.
bool Figures(const RowSource& r) {
    if (r.kind != RowKind::Sized) return false;
    const SizingOutcome o = r.result->sizing.outcome;
    return o == SizingOutcome::Sized || o == SizingOutcome::BeyondTable;
}
// A sized row of one count of agents, with a service level.
bool Queue(const RowSource& r) { return r.kind == RowKind::Sized && r.queue; }
// A queue figure: a row of one count of agents, or 0 for an interval without calls.
bool QueueCount(const RowSource& r) { return Queue(r) || (r.kind == RowKind::NoCalls && r.settings->service); }
bool Total(const RowSource& r) { return r.kind == RowKind::Totals; }

// The share of an hour an interval covers, 0.25 for 15 minutes, which brings hourly calls and
// agents back to the interval.
double PerInterval(const RowSource& r) { return r.result->intervalMinutes / 60.0; }
const Staffing& QueueFigures(const RowSource& r) { return r.queue->staffing; }

// An input column: as the sizing read it, or as a refused line gave it.
template <int Field, std::string (*Read)(const PlanGroup&)>
std::string Input(const RowSource& r) {
    // Field is the place of the cell in asRead, which PlanCsv fills in the order sizing, count,
    // duration, wrap, lost; the numbers 0 to 4 in the column list must follow that order.
    return OfAGroup(r) ? Read(*r.plan) : r.asRead[Field];
}
std::string SizingWord(const PlanGroup& g) { return KindWord(g.kind); }
std::string GivenCount(const PlanGroup& g) {
    const SizingInputs& in = g.inputs;
    return std::to_string(g.kind == SizingKind::GivenAgents   ? in.agents
                          : g.kind == SizingKind::GivenTrunks ? in.trunks
                                                              : in.calls);
}
std::string Duration(const PlanGroup& g) { return MinSecText(g.inputs.durationMinutes, g.inputs.durationSeconds); }
std::string Wrap(const PlanGroup& g) { return MinSecText(g.inputs.wrapMinutes, g.inputs.wrapSeconds); }
std::string Lost(const PlanGroup& g) { return std::to_string(g.inputs.percentLost); }

// A sized row's counts: 0 for an interval without calls.
std::string Calls(const RowSource& r) {
    if (r.kind == RowKind::NoCalls) return "0";
    if (r.kind == RowKind::Totals) return Whole(r.totals->calls);
    // The sizing's calls are hourly and are scaled down: 100 an hour make 25 in 15 minutes.
    // Without figures the plan's own count is shown, and that one is the interval's already.
    return Figures(r) ? Whole(r.result->sizing.calls * PerInterval(r)) : std::to_string(r.plan->inputs.calls);
}

std::string Finding(const RowSource& r) {
    if (r.kind == RowKind::NoCalls) return "No calls in this interval: it needs no agents and no trunks.";
    std::string f =
        std::string(Trimmed(FindingLine(MakeReportTexts(r.plan->kind, r.result->sizing, r.result->inputs))));
    // The finding answers the calls of an hour; an interval's own follow them.
    if (Figures(r) && r.result->intervalMinutes != 60) {
        // The search for " calls" starts at " to answer ", so an earlier mention of calls is
        // passed over. If either phrase is not found the sentence stays as it is.
        const std::size_t answer = f.find(" to answer ");
        const std::size_t calls = answer == std::string::npos ? answer : f.find(" calls", answer);
        // 6 is the length of " calls", so the interval's number goes in right after the word.
        if (calls != std::string::npos) f.insert(calls + 6, " (" + Calls(r) + " in this interval)");
    }
    return f;
}

}  // namespace

const std::vector<PlanColumn>& PlanColumns() {
    using R = const RowSource&;
    // The order here is the order of the CSV columns, and a column's place is also its cell's
    // index in a PlanRow. fill runs only after present has said yes, which is why the fills follow
    // pointers without testing them: a wider present needs a fill that can cope with the added
    // rows.
    static const std::vector<PlanColumn> columns = {
        {.name = "group", .number = false, .present = Always, .fill = [](R r) { return r.group; }},
        {.name = "start", .number = false, .present = Always, .fill = [](R r) { return r.start; }},
        {.name = "sizing", .number = false, .present = Inputs, .fill = Input<0, SizingWord>},
        {.name = "count",
         .number = true,
         .present = Inputs,
         .fill = [](R r) { return r.kind == RowKind::NoCalls ? "0" : Input<1, GivenCount>(r); }},
        {.name = "duration", .number = false, .present = Inputs, .fill = Input<2, Duration>},
        {.name = "wrap", .number = false, .present = Inputs, .fill = Input<3, Wrap>},
        {.name = "lost", .number = true, .present = Inputs, .fill = Input<4, Lost>},
        {.name = "agents",
         .number = true,
         .present =
             [](R r) {
                 // Given agents are shown even if the sizing came to no figures, because they are
                 // an input; agents that were worked out need a sizing that succeeded.
                 return r.kind == RowKind::NoCalls || Figures(r) ||
                        (r.kind == RowKind::Sized && r.plan->kind == SizingKind::GivenAgents);
             },
         .fill = [](R r) { return r.kind == RowKind::NoCalls ? "0" : Whole(r.result->sizing.agents); }},
        // The trunks that were sized: a given count beyond the table is
        // sized as its last entry, and the calls are that many trunks' calls.
        {.name = "trunks",
         .number = true,
         .present =
             [](R r) {
                 // Beyond the table there is no number of trunks to show, so the cell stays empty
                 // unless the trunks were the input.
                 return r.kind == RowKind::NoCalls ||
                        (Figures(r) && r.result->sizing.outcome != SizingOutcome::BeyondTable) ||
                        (r.kind == RowKind::Sized && r.plan->kind == SizingKind::GivenTrunks);
             },
         .fill = [](R r) { return r.kind == RowKind::NoCalls ? "0" : std::to_string(r.result->trunksSized); }},
        {.name = "calls",
         .number = true,
         .present =
             [](R r) {
                 return r.kind == RowKind::NoCalls || Total(r) || Figures(r) ||
                        (r.kind == RowKind::Sized && r.plan->kind == SizingKind::GivenCalls);
             },
         .fill = Calls},
        {.name = "grade",
         .number = true,
         .present = OfAGroup,
         .fill = [](R r) { return r.settings->grade ? Printed("%g", *r.settings->grade) : "table"; }},
        {.name = "service_level",
         .number = false,
         .present = WithService,
         .fill =
             [](R r) {
                 return Printed("%g", r.settings->service->percent) + "/" + Printed("%g", r.settings->service->seconds);
             }},
        {.name = "patience_seconds",
         .number = true,
         .present = WithPatience,
         .fill = [](R r) { return Printed("%g", *r.settings->patience); }},
        // Which queue the agents columns answer by: a caller who hangs up is
        // Erlang A's.
        {.name = "model",
         .number = false,
         .present = WithService,
         .fill = [](R r) { return std::string(r.settings->patience ? "erlang_a" : "erlang_c"); }},
        {.name = "erlang_c_agents",
         .number = true,
         .present = QueueCount,
         .fill = [](R r) { return Queue(r) ? std::to_string(QueueFigures(r).agents) : "0"; }},
        {.name = "waiting_percent",
         .number = true,
         .present = Queue,
         .fill = [](R r) { return Printed("%.2f", QueueFigures(r).waitProbability * 100); }},
        {.name = "service_level_percent",
         .number = true,
         .present = Queue,
         .fill =
             [](R r) {
                 // An Erlang C queue that never clears answers nobody in time, so 0.00 is written
                 // in place of the staffing's figure, as in the report.
                 return Printed("%.2f",
                                (r.queue->queueClears || r.result->patience ? QueueFigures(r).serviceLevel : 0) * 100);
             }},
        {.name = "asa_seconds",
         .number = true,
         .present = [](R r) { return Queue(r) && (r.queue->queueClears || r.result->patience); },
         .fill = [](R r) { return Printed("%.1f", QueueFigures(r).averageSpeedOfAnswer); }},
        {.name = "abandoned_percent",
         .number = true,
         .present = [](R r) { return Queue(r) && r.result->patience; },
         .fill = [](R r) { return Printed("%.2f", QueueFigures(r).abandoned * 100); }},
        {.name = "occupancy_percent",
         .number = true,
         .present = Queue,
         .fill = [](R r) { return Printed("%.2f", QueueFigures(r).occupancy * 100); }},
        {.name = "scheduled_agents",
         .number = true,
         .present = QueueCount,
         .fill = [](R r) { return Queue(r) ? std::to_string(QueueFigures(r).scheduled) : "0"; }},
        {.name = "trunks_with_queue",
         .number = true,
         .present = [](R r) { return (Queue(r) && r.queue->trunksWithQueue) || (QueueCount(r) && !Queue(r)); },
         .fill = [](R r) { return Queue(r) ? std::to_string(*r.queue->trunksWithQueue) : "0"; }},
        // The agents to schedule, or without a service level the calculator's
        // agents, for the interval's hours.
        {.name = "agent_hours",
         .number = true,
         .present = [](R r) { return r.kind == RowKind::NoCalls || Total(r) || Figures(r) || Queue(r); },
         .fill =
             [](R r) {
                 // The two kinds without a result are dealt with first, since PerInterval reads
                 // it. For a sized row, 12 agents to schedule over 30 minutes are 6.00 hours.
                 if (r.kind == RowKind::NoCalls) return Hours(0);
                 if (Total(r)) return Hours(r.totals->hours);
                 return Hours((Queue(r) ? QueueFigures(r).scheduled : r.result->sizing.agents) * PerInterval(r));
             }},
        {.name = "peak_agents",
         .number = true,
         .present = [](R r) { return Total(r) && r.totals->peakAgents >= 0; },
         .fill = [](R r) { return std::to_string(r.totals->peakAgents); }},
        {.name = "peak_agents_start",
         .number = false,
         .present = [](R r) { return Total(r) && r.totals->peakAgents >= 0; },
         .fill = [](R r) { return r.totals->peakAgentsStart; }},
        {.name = "peak_trunks",
         .number = true,
         .present = [](R r) { return Total(r) && r.totals->peakTrunks >= 0; },
         .fill = [](R r) { return std::to_string(r.totals->peakTrunks); }},
        {.name = "peak_trunks_start",
         .number = false,
         .present = [](R r) { return Total(r) && r.totals->peakTrunks >= 0; },
         .fill = [](R r) { return r.totals->peakTrunksStart; }},
        {.name = "finding", .number = false, .present = OfAGroup, .fill = Finding},
        {.name = "error",
         .number = false,
         .present = [](R r) { return r.kind == RowKind::Refused || Total(r); },
         .fill = [](R r) { return Total(r) ? r.totals->error() : r.error; }},
    };
    return columns;
}

// Looks a column up by its exact name. An unknown name throws, so a misspelt one cannot quietly
// read some other cell.
std::size_t PlanColumnIndex(std::string_view name) {
    const std::vector<PlanColumn>& columns = PlanColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (name == columns[i].name) return i;
    throw std::out_of_range("no result column " + std::string(name));
}

// Fills cell i from column i. A column that does not apply leaves its cell empty, which DayTotals
// and the CSV both take as no value.
PlanRow MakeRow(const RowSource& source) {
    PlanRow row;
    const std::vector<PlanColumn>& columns = PlanColumns();
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].present(source)) row.cells[i] = columns[i].fill(source);
    return row;
}

// One row for each count of agents asked for, or else a single row: with the staffing for the
// target if there is one, without queue figures if not. The source only points at its arguments,
// and the finished rows hold text of their own. The group and start cells are left for the caller
// to fill.
std::vector<PlanRow> GroupRows(const PlanGroup& group, const PlanResult& r, const PlanSettings& settings) {
    RowSource source;
    source.kind = RowKind::Sized;
    source.plan = &group;
    source.settings = &settings;
    source.result = &r;
    std::vector<PlanRow> rows;
    for (const QueueRow& q : r.given) {
        source.queue = &q;
        rows.push_back(MakeRow(source));
    }
    if (r.given.empty()) {
        source.queue = r.staffing ? &*r.staffing : nullptr;
        rows.push_back(MakeRow(source));
    }
    return rows;
}

std::string CsvResultHeader() {
    std::string h;
    for (const PlanColumn& c : PlanColumns()) h += (h.empty() ? "" : ",") + std::string(c.name);
    return h + "\n";
}

std::string CsvLine(const PlanRow& row) {
    std::string l;
    // The guard against formulas comes first and the quoting after it, so that whatever the guard
    // adds ends up inside the quotes.
    for (std::size_t i = 0; i < row.cells.size(); ++i) l += (i ? "," : "") + CsvField(FormulaGuarded(row.cells[i]));
    return l + "\n";
}

// ---- CSV input ------------------------------------------------------------

namespace {

// The columns a CSV file may name; the first four must be there.
constexpr const char* kInputColumns[] = {"sizing",    "count",         "duration", "wrap",  "lost",  "service_level",
                                         "shrinkage", "max_occupancy", "grade",    "group", "start", "patience"};

// One record of fields; quoted fields may hold commas, doubled quotes and
// line ends. Failed, saying why, when malformed.
Outcome SplitCsv(const std::string& line, std::vector<std::string>& fields) {
    fields.clear();
    std::string field;
    std::size_t i = 0;
    // Goes round once for each field, and once more after a final comma: "a,b," gives three
    // fields, the last one empty. For the same reason an empty line gives one empty field and not
    // none.
    for (;;) {
        field.clear();
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    return Outcome::Fail("a quoted field is not closed");
                }
                if (line[i] == '"') {
                    // Two quotes in a row inside a quoted field stand for one, so the cell "a""b"
                    // reads as a"b. A single quote ends the field.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
            // Only a comma or the end may follow the closing quote; anything else would leave it
            // unclear where the field ends. In a field that does not begin with a quote, quotes
            // are ordinary characters.
            if (i < line.size() && line[i] != ',') {
                return Outcome::Fail("text after a quoted field");
            }
        } else {
            while (i < line.size() && line[i] != ',') field += line[i++];
        }
        fields.push_back(field);
        if (i >= line.size()) return Outcome::Done();
        ++i;  // the comma
    }
}

// Whether a record that has read up to the end of line is still inside a
// quoted field, from the state it started the line in: a quote that opens
// a field, and a quote inside one that is not doubled, flip it.
struct QuoteState {
    bool inside = false;
    // True only right at the start of a field, the one place where a quote opens a quoted field.
    // The rules here have to match those of SplitCsv, or a record would be joined from the wrong
    // number of lines.
    bool fieldStart = true;
    void scan(const std::string& line) {
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char ch = line[i];
            if (inside) {
                if (ch == '"') {
                    // Steps over both halves of a doubled quote, so the second one is not taken
                    // for the end of the field.
                    if (i + 1 < line.size() && line[i + 1] == '"') ++i;
                    else inside = false;
                }
            } else if (ch == '"' && fieldStart) {
                inside = true;
                fieldStart = false;
            } else {
                fieldStart = ch == ',';
            }
        }
        // Leaves the state open, so that the next line is scanned as a continuation: after the
        // line a,"b the record goes on.
        if (inside) return;
        fieldStart = true;  // a record ends here
    }
};

// The longest record taken, all its lines together.
constexpr std::size_t kMaxRecord = 64 * 1024;

bool Blank(const std::string& s) { return Trimmed(s).empty(); }

// A group's name as given, but for the blanks around it: a tab or CR is
// part of the name (a spreadsheet would take "\t=..." for a formula).
std::string GroupName(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return std::string(s);
}

// One record of a CSV input: a line, and the lines a quoted field runs on
// over, joined by LF, and the line it starts on. Not ok when it is broken
// (Malformed: a quoted field is not closed; TooLarge: longer than
// kMaxRecord), and then nothing after it can be read as a record.
struct CsvRecord : Outcome {
    int line = 0;
    std::string text;
};

}  // namespace

// Reads the header, then sizes one record after another and hands rows to the sink. Gives 0 when
// nothing was reported, 1 when something was, even if rows were written, and 2 when a day plan's
// starts are refused before any output. A bad record costs only its own row, but a broken one ends
// the reading, because the place where the next begins is not known.
int PlanCsv(const std::function<InputLine()>& nextLine, const std::string& name, const PlanSettings& settings,
            TableSource& tables, const PlanSink& sink) {
    Outcome readFailure;  // why the input could not be read to its end
    int lineNo = 0, status = 0;
    auto report = [&](int at, const std::string& why) {
        sink.error(name + ":" + std::to_string(at) + ": " + why);
        status = 1;
    };
    // The next line, without its line end; none at the end or once a read
    // has failed.
    auto physical = [&]() -> std::optional<std::string> {
        InputLine got = nextLine();
        if (!got.ok()) readFailure = std::move(got);
        if (!readFailure.ok() || !got.line) return std::nullopt;
        std::string& l = *got.line;
        ++lineNo;
        // Left in place, these three bytes would become part of the first column's name and the
        // header would be refused as unknown.
        if (lineNo == 1 && l.rfind("\xEF\xBB\xBF", 0) == 0) l.erase(0, 3);  // a spreadsheet's BOM
        // Takes off the CR of a CR LF line end. It is done before the line is scanned for quotes,
        // so a quoted field that runs over lines is joined by LF alone.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        return std::move(got.line);
    };
    // The next record; none at the end.
    int recordLine = 0;
    auto record = [&]() -> std::optional<CsvRecord> {
        std::optional<std::string> first = physical();
        if (!first) return std::nullopt;
        CsvRecord rec;
        // recordLine is kept for messages about the record as a whole: lineNo moves on while a
        // quoted field is followed over further lines.
        rec.line = recordLine = lineNo;
        rec.text = std::move(*first);
        QuoteState q;
        q.scan(rec.text);
        while (q.inside) {
            // Tested before each further line is fetched, so a quote that is never closed cannot
            // draw the rest of a large file into one record. A record that stands on one line is
            // not limited here.
            if (rec.text.size() > kMaxRecord) {
                static_cast<Outcome&>(rec) = Outcome::With(
                    Status::TooLarge, "a record longer than " + std::to_string(kMaxRecord) + " characters");
                return rec;
            }
            std::optional<std::string> more = physical();
            // The input may have ended or a read may have failed. Either way the record is broken;
            // a failed read is also kept in readFailure and reported after the rows.
            if (!more) {
                static_cast<Outcome&>(rec) = Refusal("a quoted field is not closed");
                return rec;
            }
            rec.text += '\n';
            rec.text += *more;
            q.scan(*more);
        }
        return rec;
    };

    // The header: the first record that is not blank.
    std::map<std::string, std::size_t> column;
    std::vector<std::string> fields;
    bool haveHeader = false;
    while (!haveHeader) {
        const std::optional<CsvRecord> rec = record();
        if (!rec) break;
        if (!rec->ok()) {
            report(rec->line, rec->message);
            return 1;
        }
        if (Blank(rec->text)) continue;
        if (const Outcome split = SplitCsv(rec->text, fields); !split.ok()) {
            report(rec->line, split.message);
            return 1;
        }
        for (std::size_t i = 0; i < fields.size(); ++i) {
            std::string key = ColumnKey(fields[i]);
            bool known = false;
            for (const char* c : kInputColumns) known = known || key == c;
            if (!known) {
                report(rec->line, "the header names an unknown column " + Quoted(fields[i]) +
                                      " (known: sizing, count, duration, wrap, lost, service_level, shrinkage, "
                                      "max_occupancy, grade, group, start, patience)");
                return 1;
            }
            // Maps a column's name to its place in the record, so the columns may come in any
            // order. Its size is the number of fields each record must have, which holds only
            // while each name is entered once.
            if (!column.emplace(key, i).second) {
                report(rec->line, "the header names the column " + Quoted(key) + " twice");
                return 1;
            }
        }
        for (const char* required : {"sizing", "count", "duration", "wrap"})
            if (!column.count(required)) {
                report(rec->line, std::string("the header names no '") + required + "' column");
                return 1;
            }
        haveHeader = true;
    }
    // The loop above also ends when a read fails, so this is told apart from a file without a
    // header. The line named is the one after the last that was read.
    if (!readFailure.ok()) {
        report(lineNo + 1, readFailure.message);
        return 1;
    }
    if (!haveHeader) {
        report(lineNo, "no header line (it names the columns: sizing,count,duration,wrap,lost)");
        return 1;
    }
    // A start column alone makes the file a day plan. That brings the check of all starts, the
    // totals rows and the permission for a count of 0 calls.
    const bool dayPlan = column.count("start") > 0;
    if (dayPlan && settings.withAgents) {
        report(recordLine, "a day plan sizes each interval for its service level: --with-agents is for one group");
        return 1;
    }

    // A day plan is read whole first: its starts must lie on the interval
    // grid, each once in its group, or the day would be counted wrong; such
    // a file is refused before any line is written.
    std::vector<CsvRecord> pending;
    std::size_t taken = 0;
    if (dayPlan) {
        while (std::optional<CsvRecord> r = record()) {
            // A broken record is kept as the last one pending, so the main loop reports it in its
            // turn, after the good rows before it.
            const bool broken = !r->ok();
            pending.push_back(std::move(*r));
            if (broken) break;
        }
        std::map<std::pair<std::string, std::string>, int> seen;  // group and start: its line
        bool malformed = false;
        for (const CsvRecord& r : pending) {
            std::vector<std::string> f;
            // Records that cannot be read here are passed over without a word, because the main
            // loop refuses each of them with its own reason.
            if (!r.ok() || Blank(r.text) || !SplitCsv(r.text, f).ok() || f.size() != column.size()) continue;
            // The column is looked for with count first, as operator[] would add a group entry to
            // the map and so change the number of fields expected of each record.
            const std::string group = GroupName(column.count("group") ? f[column["group"]] : std::string());
            std::string start;
            if (const Outcome w = ReadGridStart(f[column["start"]], settings.intervalMinutes, start); !w.ok()) {
                report(r.line, "the start " + w.message);
                malformed = true;
                continue;
            }
            // emplace leaves an existing entry alone, so on a repeat at->second is still the line
            // of the first. The start is in its fixed form by now: "8:30" and "08:30" in one group
            // count as the same.
            auto [at, first] = seen.emplace(std::make_pair(group, start), r.line);
            if (!first) {
                report(r.line, "the start " + start + (group.empty() ? "" : " of the group " + Quoted(group)) +
                                   " comes twice (first at line " + std::to_string(at->second) + ")");
                malformed = true;
            }
        }
        // Returns only after all records have been looked at, so that every bad start is reported
        // in one run.
        if (malformed) return 2;
    }
    auto next = [&]() -> std::optional<CsvRecord> {
        if (!dayPlan) return record();
        if (taken == pending.size()) return std::nullopt;
        CsvRecord& r = pending[taken++];
        // Reading ahead has left recordLine at the last record, so it is set back to the one being
        // handed out; the messages below use it.
        recordLine = r.line;
        return std::move(r);
    };
    // All that refuses the file as a whole is behind this point, so the sink is begun only when
    // rows may follow.
    sink.begin();

    std::vector<DayTotals> totals;  // in the order the groups first come
    // Finds a group's totals or starts them. The reference is good only until another group is
    // added, since the vector may then move its elements; the callers use it at once.
    auto totalsOf = [&](const std::string& group) -> DayTotals& {
        auto t = std::find_if(totals.begin(), totals.end(), [&](const DayTotals& d) { return d.group == group; });
        if (t != totals.end()) return *t;
        totals.push_back(DayTotals{});
        totals.back().group = group;
        return totals.back();
    };
    while (const std::optional<CsvRecord> rec = next()) {
        const bool broken = !rec->ok();
        if (!broken && Blank(rec->text)) continue;
        // What a refused line shows: its inputs as read, and why.
        RowSource refused;
        // A cell of the current record by column name, trimmed. A column the header does not name
        // and a record too short to hold it both give an empty text, which the code below takes as
        // not given.
        auto field = [&](const char* key) -> std::string {
            auto it = column.find(key);
            return it != column.end() && it->second < fields.size() ? std::string(Trimmed(fields[it->second]))
                                                                    : std::string();
        };
        // Reports a reason, counts the interval as missed in a day plan, and writes a row that
        // shows the inputs with the error. It uses what has been put into refused so far, so the
        // group has to be set before it can count for the right totals.
        auto refuse = [&](const std::string& reason) {
            report(recordLine, reason);
            refused.error = MessageText(reason);
            // An interval of a day plan that is refused is missing from its
            // group's sums; the rest of a broken file is no interval.
            if (dayPlan && !broken) totalsOf(refused.group).missed();
            sink.row(MakeRow(refused));
        };
        if (broken) {
            // What follows is the rest of the broken record, never a group.
            fields.clear();
            refuse(rec->message);
            break;
        }
        if (const Outcome split = SplitCsv(rec->text, fields); !split.ok()) {
            fields.clear();
            refuse(split.message);
            continue;
        }
        // The name as given, but for the blanks around it; the inputs as
        // read, shown as a message shows them, for a line that is refused.
        // A short record may hold no group cell: read it only when it is there.
        const auto groupCell = column.find("group");
        // Inside the loop name is the group's and hides the input's name; report still uses the
        // latter, as it was made outside.
        const std::string name = GroupName(
            groupCell != column.end() && groupCell->second < fields.size() ? fields[groupCell->second] : std::string());
        refused.group = MessageText(name);
        refused.start = MessageText(field("start"));
        refused.asRead = {MessageText(field("sizing")), MessageText(field("count")), MessageText(field("duration")),
                          MessageText(field("wrap")), MessageText(field("lost"))};
        if (fields.size() != column.size()) {
            refuse(std::to_string(fields.size()) + " fields where the header names " + std::to_string(column.size()));
            continue;
        }

        // In a day plan an interval without calls (a night) needs nobody;
        // everywhere else a count is 1 or more.
        // A name is text: a line end or a tab it may hold (in quotes), no
        // other control byte, which a terminal showing the result would run.
        if (auto bad = std::find_if(name.begin(), name.end(),
                                    [](char c) { return IsControlByte(c) && c != '\t' && c != '\r' && c != '\n'; });
            bad != name.end()) {
            refuse("the group name " + Quoted(name) + " holds the control byte " + HexByte(*bad));
            continue;
        }
        // From here on a refusal counts under the raw name, the same key the accepted rows use, so
        // both reach one totals row.
        refused.group = name;
        PlanGroup group;
        // An empty lost cell, or no such column, reads as 0 percent. The last argument allows an
        // interval of 0 calls, in a day plan only.
        Outcome fault = ReadGroup(field("sizing"), field("count"), field("duration"), field("wrap"),
                                  field("lost").empty() ? "0" : field("lost"), group, dayPlan);
        const bool quiet = fault.ok() && group.kind == SizingKind::GivenCalls && group.inputs.calls == 0;
        std::string start;
        // Whether the start lies on the grid and comes only once was settled before the first row,
        // so here it is only read again into its fixed form.
        if (fault.ok() && dayPlan) fault = About("the start ", ReadStart(field("start"), start));
        // This row's own grade, service level, shrinkage, cap and patience, where given.
        PlanSettings row = settings;
        // An empty cell keeps the value from the settings. row is a copy, so what one record sets
        // does not reach the next.
        if (fault.ok() && !field("grade").empty()) {
            double g = 0;
            // The word "table" undoes a grade from the settings for this row, and SizeGroup then
            // goes to the traffic table.
            if (ColumnKey(field("grade")) == "table") row.grade.reset();
            else if (fault = About("the grade ", ReadGrade(field("grade"), g)); fault.ok()) row.grade = g;
        }
        if (fault.ok() && !field("service_level").empty()) {
            StaffingTarget t;
            if (fault = About("the service level ", ReadServiceLevel(field("service_level"), t)); fault.ok())
                row.service = t;
        }
        if (fault.ok() && !field("shrinkage").empty()) {
            double v = 0;
            if (fault = About("the shrinkage ", ReadShrinkage(field("shrinkage"), v)); fault.ok()) row.shrinkage = v;
        }
        if (fault.ok() && !field("max_occupancy").empty()) {
            double o = 0;
            if (fault = About("the maximum occupancy ", ReadMaxOccupancy(field("max_occupancy"), o)); fault.ok())
                row.maxOccupancy = o;
        }
        if (fault.ok() && !field("patience").empty()) {
            double p = 0;
            if (fault = About("the patience ", ReadPatience(field("patience"), p)); fault.ok()) row.patience = p;
        }
        // Checked after all the cells, because the patience and the service level may each come
        // from the settings or from this row.
        if (fault.ok() && row.patience && !row.service)
            fault = Refusal("a patience needs a service level (--service-level or a service_level column)");
        if (!fault.ok()) {
            refuse(fault.message);
            continue;
        }
        std::vector<PlanRow> out;
        bool full = true;
        // An interval without calls is not sized at all, so it needs no traffic table. Its row has
        // no result set, and the columns write 0 for its agents, trunks and calls.
        if (quiet) {
            RowSource quietSource;
            quietSource.kind = RowKind::NoCalls;
            quietSource.plan = &group;
            quietSource.settings = &row;
            out.push_back(MakeRow(quietSource));
        } else {
            const SizedGroup sized = SizeGroup(group, row, tables);
            if (!sized.ok()) {
                refuse(sized.message);
                continue;
            }
            // A result that is not full is reported and turns the return value to 1, but its row
            // is still written with the figures there are.
            if (std::string missing = sized.result.notSizedInFull(); !missing.empty()) {
                report(recordLine, "not fully sized: " + missing);
                full = false;
            }
            out = GroupRows(group, sized.result, row);
        }
        for (PlanRow& o : out) {
            // GroupRows leaves these two cells empty. They have to be filled before the totals are
            // added up, as a new peak takes its start from the row.
            o["group"] = name;
            o["start"] = start;
            if (dayPlan) totalsOf(name).add(o, full);
            sink.row(o);
        }
    }
    // A read that failed part of the way leaves the rows already written in place. It is reported
    // before the totals, which then cover only the intervals that were read.
    if (!readFailure.ok()) report(lineNo + 1, readFailure.message);
    // Empty unless the file is a day plan, so other files end with their last group's row.
    for (const DayTotals& t : totals) sink.row(t.row());
    return status;
}

}  // namespace vosk
