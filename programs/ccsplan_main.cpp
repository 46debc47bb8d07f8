// ccsplan: the calculator's sizings from a shell. One group from the command
// line (the calculator's report, then the Erlang C or Erlang A figures when
// a service level is asked for), or every group or interval of a CSV file,
// one CSV line (or JSON object) each; a picture of either with --plot.
// Exit status: 0 sized, 1 a failure (no table, a group that could not be
// fully sized, output that could not be written), 2 bad usage.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "plan/CcsPlan.h"
#include "plan/PlanRun.h"
#include "process/CommandLine.h"
#include "text/ControlBytes.h"

namespace {

using namespace vosk;

constexpr const char* kName = "ccsplan";

const CommandLineSyntax& Syntax() {
    static const CommandLineSyntax syntax{
        .name = kName,
        .operands = "[OPTIONS] (agents|trunks|calls COUNT DURATION WRAP LOST | --csv FILE | --shifts FILE)",
        .description =
            "Sizes a call-centre group as ccscalc does, with the same figures and sentences,\n"
            "and further: at any grade of service, and for a service level by Erlang C.\n"
            "  agents|trunks|calls      what is given: agents, trunks or busy-hour calls\n"
            "  COUNT                    how many, 1 to 65535\n"
            "  DURATION                 the average duration of a call, MIN:SEC (e.g. 3:00)\n"
            "  WRAP                     the wrap time per call, MIN:SEC\n"
            "  LOST                     the percent of each hour agents are away, 0 to 99\n"
            "Options:\n"
            "  --table FILE             the traffic table (default: CCS.DAT, found as\n"
            "                           ccscalc finds it)\n"
            "  --grade P                size the trunks by Erlang B at blocked fraction P,\n"
            "                           with no table\n"
            "  --service-level P/S      add the agents Erlang C needs to answer P % of\n"
            "                           calls in S seconds\n"
            "  --shrinkage PERCENT      paid time off the phones, 0 to 99 (default: LOST)\n"
            "  --max-occupancy PERCENT  the busiest the agents may be, 1 to 100 (default:\n"
            "                           100)\n"
            "  --with-agents N|FROM-TO  the service level figures of these agents\n"
            "  --patience SECONDS       callers hang up after this mean wait: Erlang A,\n"
            "                           not Erlang C\n"
            "  --interval MINUTES       the calls counted are calls in 15, 30 or 60\n"
            "                           (default) minutes\n"
            "  --csv FILE               size every group of FILE ('-': standard input),\n"
            "                           one CSV line each; with a start column, a day\n"
            "                           plan of intervals and its totals\n"
            "  --json                   write the CSV's figures as JSON instead\n"
            "  --plot FILE.svg          draw the service level around the answer, or the\n"
            "                           day plan\n"
            "Shifts:\n"
            "  --shifts FILE            cover each group's need with people on these\n"
            "                           shift templates\n"
            "  --need FILE              the need: start,agents[,group] per interval (else\n"
            "                           the day plan's agents to schedule, from --csv\n"
            "                           with --service-level)\n"
            "  --seats N                at most N of a group on duty in any interval\n"
            "  --objective cost|mismatch\n"
            "                           the least cost covering every interval (default),\n"
            "                           or the least sum of |on duty - need|\n"
            "  --time-limit SECONDS     the longest the solver searches for each group\n"
            "                           (default: 60)\n"
            "  --coverage FILE.csv      write need, on duty and on break per group and\n"
            "                           interval\n"
            "  --day-plan FILE.csv      write the day plan's own lines\n"
            "  --plot FILE.svg          with --shifts: draw the need and those on duty per\n"
            "                           interval\n",
        .maxOperands = 5,
        .files = [] { return CcsTableLines(); }};
    return syntax;
}

// A message on standard error; the values it quotes (names from a CSV
// file, arguments) are shown with their control bytes as \xhh.
void Say(const std::string& what) { std::fprintf(stderr, "%s: %s\n", kName, MessageText(what).c_str()); }

int Usage(const std::string& what) {
    Say(what);
    std::fprintf(stderr, "%s\n", UsageLine(Syntax()).c_str());
    return 2;
}

// --seats, --objective and --time-limit; failed, saying why, when bad.
Outcome ReadShiftOption(const std::string& name, const std::string& value, ShiftSettings& s) {
    if (name == "--objective") {
        if (value == "cost") s.objective = ShiftObjective::Cost;
        else if (value == "mismatch") s.objective = ShiftObjective::Mismatch;
        else return Outcome::Fail("'" + value + "' is not cost or mismatch");
        return Outcome::Done();
    }
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(value.c_str(), &end);
    const bool number = !value.empty() && end == value.c_str() + value.size() && errno == 0 && std::isfinite(v);
    if (name == "--seats") {
        if (!number || v < 1 || v > 100000 || v != std::floor(v))
            return Outcome::Fail("'" + value + "' is not a whole number of seats from 1 to 100000");
        s.seats = static_cast<int>(v);
        return Outcome::Done();
    }
    if (!number || v <= 0 || v > 86400)
        return Outcome::Fail("'" + value + "' is not a number of seconds above 0 and at most 86400");
    s.timeLimitSeconds = v;
    return Outcome::Done();
}

// The run asked for, and what only the command line itself needs.
struct Arguments : PlanRequest {
    std::string table;
    bool shiftOptions = false;  // --seats, --objective or --time-limit given
    std::vector<std::string> operands;
    std::optional<int> exitCode;  // answered (--help, --version) or refused
};

// The options that take a value are read here; the rest of the command line
// (operands, --help, --version, anything unknown) follows the convention of
// every program of the project.
Arguments ReadArguments(int argc, char** argv) {
    Arguments a;
    std::vector<const char*> rest{argv[0]};
    bool optionsEnded = false, shrinkageSet = false, occupancySet = false;
    static const char* const kWithValue[] = {
        "--table",       "--grade",     "--service-level", "--shrinkage", "--max-occupancy", "--csv",
        "--with-agents", "--patience",  "--interval",      "--plot",      "--shifts",        "--need",
        "--seats",       "--objective", "--time-limit",    "--coverage",  "--day-plan"};
    for (int i = 1; i < argc && !a.exitCode; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") optionsEnded = true;
        if (!optionsEnded && arg == "--json") {
            a.json = true;
            continue;
        }
        const std::string name = arg.substr(0, arg.find('='));
        bool known = false;
        for (const char* o : kWithValue) known = known || name == o;
        if (optionsEnded || !known) {
            rest.push_back(argv[i]);
            continue;
        }
        std::string value;
        if (name.size() < arg.size()) value = arg.substr(name.size() + 1);
        else if (i + 1 < argc) value = argv[++i];
        else {
            a.exitCode = Usage(name + " needs a value");
            break;
        }
        Outcome why;
        if (name == "--table") {
            a.table = value;
            if (value.empty()) why = Outcome::Fail("'' is not a file name");
        } else if (name == "--csv") {
            a.csv = value;
            if (value.empty()) why = Outcome::Fail("'' is not a file name");
        } else if (name == "--grade") {
            double g = 0;
            why = ReadGrade(value, g);
            a.settings.grade = g;
        } else if (name == "--service-level") {
            StaffingTarget t;
            why = ReadServiceLevel(value, t);
            a.settings.service = t;
        } else if (name == "--plot") {
            a.plot = value;
            if (value.empty()) why = Outcome::Fail("'' is not a file name");
        } else if (name == "--shifts" || name == "--need" || name == "--coverage" || name == "--day-plan") {
            (name == "--shifts"     ? a.shifts
             : name == "--need"     ? a.need
             : name == "--coverage" ? a.coverage
                                    : a.dayPlan) = value;
            if (value.empty()) why = Outcome::Fail("'' is not a file name");
        } else if (name == "--seats" || name == "--objective" || name == "--time-limit") {
            why = ReadShiftOption(name, value, a.shiftSettings);
            a.shiftOptions = true;
        } else if (name == "--with-agents") {
            AgentRange r;
            why = ReadAgentRange(value, r);
            a.settings.withAgents = r;
        } else if (name == "--patience") {
            double p = 0;
            why = ReadPatience(value, p);
            a.settings.patience = p;
        } else if (name == "--interval") {
            why = ReadInterval(value, a.settings.intervalMinutes);
        } else if (name == "--shrinkage") {
            double s = 0;
            why = ReadShrinkage(value, s);
            a.settings.shrinkage = s;
            shrinkageSet = true;
        } else {
            double o = 0;
            why = ReadMaxOccupancy(value, o);
            a.settings.maxOccupancy = o;
            occupancySet = true;
        }
        if (!why.ok()) a.exitCode = Usage(name + ": " + why.message);
    }
    if (a.exitCode) return a;
    a.shiftSettings.intervalMinutes = a.settings.intervalMinutes;
    CommandLine cl = ReadCommandLine(static_cast<int>(rest.size()), rest.data(), Syntax(), std::cout, std::cerr);
    if (cl.exitCode) {
        a.exitCode = cl.exitCode;
        return a;
    }
    a.operands = std::move(cl.operands);
    if (!a.shifts && (a.need || a.coverage || a.dayPlan || a.shiftOptions))
        a.exitCode = Usage(
            "--need, --seats, --objective, --time-limit, --coverage and --day-plan plan shifts: "
            "give --shifts FILE as well");
    else if (!a.table.empty() && a.settings.grade)
        a.exitCode = Usage("--grade sizes the trunks without a table: give --table or --grade, not both");
    else if (a.csv && !a.operands.empty())
        a.exitCode = Usage("--csv reads the groups from its file: give no group on the command line");
    else if (a.shifts && !a.operands.empty())
        a.exitCode = Usage("--shifts reads the need from a file: give no group on the command line");
    else if (!a.csv && !a.shifts && a.operands.size() != 5)
        a.exitCode = Usage(a.operands.empty() ? "no group to size"
                                              : "a group is five arguments, not " + std::to_string(a.operands.size()));
    else if (!a.csv && !a.settings.service && (shrinkageSet || occupancySet))
        a.exitCode = Usage("--shrinkage and --max-occupancy apply to a --service-level");
    else if (!a.settings.service && (a.settings.withAgents || (a.settings.patience && !a.csv)))
        a.exitCode = Usage(std::string(a.settings.withAgents ? "--with-agents" : "--patience") +
                           " gives service level figures: give --service-level P/S as well");
    else if (a.plot && !a.csv && !a.shifts && !a.settings.service)
        a.exitCode = Usage("--plot draws one group's service level: give --service-level P/S as well");
    else if (a.shifts && !a.csv && !a.need)
        a.exitCode = Usage("--shifts covers a need: give --need FILE, or a day plan with --csv FILE");
    else if (a.shifts && a.csv && a.need)
        a.exitCode = Usage("--shifts covers one need: give --need FILE or --csv FILE, not both");
    else if (a.shifts && a.csv && !a.settings.service)
        a.exitCode = Usage("--shifts with a forecast needs --service-level P/S (the agents to schedule)");
    else if (a.shifts && a.settings.withAgents)
        a.exitCode = Usage("--shifts covers each interval's need: not --with-agents");
    else if ((a.shifts && *a.shifts == "-") + (a.need && *a.need == "-") + (a.csv && *a.csv == "-") > 1)
        a.exitCode = Usage("only one of the files may be standard input ('-')");
    else if (a.dayPlan && !a.csv) a.exitCode = Usage("--day-plan writes the lines of the day plan given with --csv");
    else if (a.plot && a.csv && a.settings.withAgents)
        a.exitCode = Usage("--plot draws one group's agents or a day plan: not --with-agents with --csv");
    return a;
}

bool WriteOut(const std::string& s) { return std::fwrite(s.data(), 1, s.size(), stdout) == s.size(); }

}  // namespace

int main(int argc, char** argv) {
    Arguments a = ReadArguments(argc, argv);
    if (a.exitCode) return *a.exitCode;
    TableSource tables(a.table);
    const PlanOutput out{.write = WriteOut, .say = Say};
    int status = 0;
    if (a.shifts) {
        status = RunShifts(a, tables, out);
    } else if (a.csv) {
        status = RunCsv(a, tables, out);
    } else {
        PlanGroup group;
        const auto& o = a.operands;
        Outcome read = ReadGroup(o[0], o[1], o[2], o[3], o[4], group);
        if (read.ok()) read = IntervalCallsOutOfRange(group, a.settings.intervalMinutes);
        if (!read.ok()) return Usage(read.message);
        status = RunGroup(group, a, tables, out);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Say(std::string("cannot write the results: ") + std::strerror(errno));
        return 1;
    }
    return status;
}
