// ccsplan's work, apart from its main: reading a group's four inputs as the
// calculator's screens take them, sizing it with the calculator's own
// sizings and report texts (or by Erlang B at another grade), adding the
// agents Erlang C (or, with a patience, Erlang A) needs for a service level
// or the figures of given agents, the trunks that also carry the queue, and
// sizing every group or interval of a CSV file into rows of result columns,
// which programs/PlanJson writes as JSON and CsvLine as CSV.
//
// Nothing here keeps a second copy of a formula or a report text: the
// figures come from ccs/Sizing, ccs/ErlangB, ccs/ErlangC and ccs/ErlangA,
// the calculator's sentences from ccs/ReportText.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ccs/CcsTable.h"
#include "ccs/ErlangC.h"
#include "ccs/Sizing.h"
#include "files/Outcome.h"
#include "plan/PlanInput.h"

namespace vosk {

// One group: the sizing and the numbers of its input screen.
struct PlanGroup {
    SizingKind kind = SizingKind::GivenAgents;
    SizingInputs inputs;
};

// A count of agents on the phones, or a range of them, given.
struct AgentRange {
    int from = 1, to = 1;  // 1 <= from <= to
};

// How the groups are sized, beyond their inputs.
struct PlanSettings {
    std::optional<double> grade;            // Erlang B at this blocked fraction, no table
    std::optional<StaffingTarget> service;  // Erlang C for this service level
    std::optional<double> shrinkage;        // fraction; without it the group's percent lost
    double maxOccupancy = 1;                // fraction
    std::optional<AgentRange> withAgents;   // the figures of these agents, with a service level
    std::optional<double> patience;         // seconds: Erlang A instead of Erlang C
    int intervalMinutes = 60;               // the calls of a count are calls in this interval
};

// Each reader gives Done when the text is good, else Malformed with what is
// wrong with it (a phrase that follows the input's name).
Outcome ReadSizingKind(std::string_view text, SizingKind& kind);
// A count of agents, trunks or calls: fewest (1, or 0 for an interval's calls) to 65535.
Outcome ReadCount(std::string_view text, std::uint16_t& count, int fewest = 1);
// MIN:SEC as the screens take them: minutes 0 to 60, seconds 0 to 60.
Outcome ReadMinSec(std::string_view text, std::uint16_t& minutes, std::uint16_t& seconds);
// The percent of time lost: a whole 0 to 99.
Outcome ReadLost(std::string_view text, std::uint16_t& lost);
// A blocked fraction strictly between 0 and 1, as a decimal (0.001) or in
// exponent form (1e-3).
Outcome ReadGrade(std::string_view text, double& grade);
// N or FROM-TO, 1 to 100000 agents.
Outcome ReadAgentRange(std::string_view text, AgentRange& range);
// The mean patience in seconds, more than 0 and at most 86400 (a day).
Outcome ReadPatience(std::string_view text, double& seconds);
// 15, 30 or 60 minutes.
Outcome ReadInterval(std::string_view text, int& minutes);
// hh:mm, 00:00 to 23:59, written back as hh:mm.
Outcome ReadStart(std::string_view text, std::string& start);
// A start as ReadStart writes it, as minutes after midnight; -1 when it is not one.
int StartMinute(std::string_view start);
// A start on the grid of intervals of intervalMinutes from midnight.
Outcome ReadGridStart(std::string_view text, int intervalMinutes, std::string& start);
// PERCENT/SECONDS: a share strictly between 0 and 100, at least 0 seconds.
Outcome ReadServiceLevel(std::string_view text, StaffingTarget& target);
// A percent from low to high (each end allowed as said), as a fraction; a
// trailing '%' is allowed.
Outcome ReadPercent(std::string_view text, double low, bool lowAllowed, double high, bool highAllowed,
                    double& fraction);
// The shrinkage, 0 to 99 percent (as LOST), and the maximum occupancy, 1 to
// 100 percent, as fractions. Closer to 100 % shrinkage or to 0 % occupancy
// no planner staffs, and the agents to schedule would outgrow any count.
Outcome ReadShrinkage(std::string_view text, double& fraction);
Outcome ReadMaxOccupancy(std::string_view text, double& fraction);

// The four inputs of a group as the command line and CSV files give them;
// Done when they can be sized, else which input is wrong and why. With
// noCalls (an interval of a day plan) a calls group may have 0 calls.
Outcome ReadGroup(std::string_view kind, std::string_view count, std::string_view duration, std::string_view wrap,
                  std::string_view lost, PlanGroup& group, bool noCalls = false);

// MIN:SEC, seconds in two digits.
std::string MinSecText(int minutes, int seconds);

// The trunk side and its table, loaded when first needed.
class TableSource {
public:
    // path empty: the table is found as the calculator finds it (the
    // current folder, the program's, the installed share folder).
    explicit TableSource(std::string path = {}) : path_(std::move(path)) {}
    // The table, or nothing with why in loaded().
    const CcsTable* table();
    // How loading the table went, once table() has been asked.
    const Outcome& loaded() const { return loaded_; }

private:
    std::string path_;
    bool tried_ = false;
    std::optional<CcsTable> table_;
    Outcome loaded_;
};

// The queue's figures for one count of agents on the phones, and the trunks
// its calls hold: the talk of the calls answered plus the wait of every
// call, since a call that waits holds its trunk meanwhile.
struct QueueRow {
    Staffing staffing;
    bool queueClears = true;             // false: no more agents than the traffic (Erlang C)
    double trunkErlangs = 0;             // talk plus wait
    std::optional<int> trunksWithQueue;  // none when the queue never clears
    bool trunksBeyondTable = false;      // the table holds no group that large
};

// What one group comes to.
struct PlanResult {
    SizingKind kind = SizingKind::GivenAgents;
    SizingInputs inputs;  // as sized: an interval's calls counted for the hour
    SizingResult sizing;
    double callsPerHour = 0;           // the calls the queue sees (the sizing's)
    std::optional<QueueRow> staffing;  // with a service level: the fewest agents that meet it
    std::vector<QueueRow> given;       // with given agents: one row per count
    StaffingTarget target;             // the one used, shrinkage included
    bool maxOccupancySet = false;
    std::optional<double> patience;  // Erlang A's, seconds
    int intervalMinutes = 60;
    int trunksSized = 0;  // the trunk count the sizing used (a given count beyond the table: its last entry)

    // Sized in full: the trunks inside the table, a given count of trunks
    // not cut to its last entry, every trunks-with-queue figure sized.
    bool fullySized() const;
    // What was not sized, in a few words; empty when sized in full.
    std::string notSizedInFull() const;
};

// Malformed, saying why, when the calls of a calls group's interval are
// more than a count holds in an hour (65535); Done when they are not, or
// the group is not of calls.
Outcome IntervalCallsOutOfRange(const PlanGroup& group, int intervalMinutes);

// Sizes a group: by the table (loaded from tables if needed) or by formula;
// a failure saying why when the table cannot be had or the calls of an
// interval come to more than a count holds in an hour.
struct SizedGroup : Outcome {
    PlanResult result;  // when ok
};
SizedGroup SizeGroup(const PlanGroup& group, const PlanSettings& settings, TableSource& tables);

// The queue's figures of from to to agents on the phones for a group sized
// with a service level, by its own model.
std::vector<Staffing> StaffingRange(const PlanResult& result, int from, int to);

// The report of one group: the calculator's five texts, one line each, then
// the service level figures when asked for.
std::string GroupReport(const PlanGroup& group, const PlanResult& result);

// ---- Result rows ----------------------------------------------------------

// What one result row is made of: a group or interval that was sized (with
// a service level, one count of agents of it), an interval of a day plan
// without calls, a line of a CSV file that was refused, or a day plan's
// totals for a group.
struct DayTotals;
enum class RowKind { Sized, NoCalls, Refused, Totals };
struct RowSource {
    RowKind kind = RowKind::Refused;
    std::string group, start;
    const PlanGroup* plan = nullptr;         // Sized, NoCalls
    const PlanSettings* settings = nullptr;  // Sized, NoCalls: the line's own
    const PlanResult* result = nullptr;      // Sized
    const QueueRow* queue = nullptr;         // Sized with a service level
    const DayTotals* totals = nullptr;       // Totals
    std::array<std::string, 5> asRead;       // Refused: sizing, count, duration, wrap and lost as read
    std::string error;                       // Refused
};

// One result column: its name, whether JSON writes it as a number, when a
// row has a value in it, and that value. The CSV, JSON and picture writers
// read the columns from this one table, in its order.
struct PlanColumn {
    const char* name;
    bool number;
    bool (*present)(const RowSource&);
    std::string (*fill)(const RowSource&);
};
const std::vector<PlanColumn>& PlanColumns();
// The place of a column in the table; std::out_of_range for a name it lacks.
std::size_t PlanColumnIndex(std::string_view name);

// One result row: each column's text, empty where it has none. A day
// plan's totals row has "total" in its start column.
struct PlanRow {
    PlanRow() : cells(PlanColumns().size()) {}
    std::vector<std::string> cells;  // in the order of PlanColumns()
    std::string& operator[](std::string_view column) { return cells[PlanColumnIndex(column)]; }
    const std::string& operator[](std::string_view column) const { return cells[PlanColumnIndex(column)]; }
};

// The row the table makes of a source.
PlanRow MakeRow(const RowSource& source);

// The rows of one sized group: one, or one per count of given agents.
std::vector<PlanRow> GroupRows(const PlanGroup& group, const PlanResult& result, const PlanSettings& settings);

// The CSV header line and one row as a CSV line, each ended by LF. A text
// that a spreadsheet would take for a formula (starting with =, +, -, @, a
// tab or a CR, and not a number) is written after a single quote.
std::string CsvResultHeader();
std::string CsvLine(const PlanRow& row);

// Where the rows of a CSV go: begin once the input's header is good, each
// row in order (a day plan's totals rows after its intervals), and each
// error as "name:line: why".
struct PlanSink {
    std::function<void()> begin;
    std::function<void(const PlanRow&)> row;
    std::function<void(const std::string&)> error;
};

// Sizes every group of a CSV text that reads lines through nextLine (each
// without its line end, then the end, or why no more can be read, which is
// said as the fault of the line after the last one). A quoted field may span
// lines, as RFC 4180 has it; one left open refuses the rest of the input as
// its record. A group that cannot be sized still gets its row, with the
// reason in its error column. With a start column the file is a day plan:
// its intervals in their order, then for each group its totals (agent hours
// to schedule, the peak agents and trunks and the first interval that has
// them). Returns the exit status: 0 when every group was fully sized, 1
// otherwise.
int PlanCsv(const std::function<InputLine()>& nextLine, const std::string& name, const PlanSettings& settings,
            TableSource& tables, const PlanSink& sink);

}  // namespace vosk
