// ccsplan: the calculator's sizings from a shell. One group from the command
// line (the calculator's report, then the Erlang C or Erlang A figures when
// a service level is asked for), or every group or interval of a CSV file,
// one CSV line (or JSON object) each; a picture of either with --plot.
// Exit status: 0 sized, 1 a failure (no table, a group that could not be
// fully sized, output that could not be written), 2 bad usage.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ccs/ReportText.h"
#include "files/AtomicFile.h"
#include "files/LinkRule.h"
#include "process/CommandLine.h"
#include "text/ControlBytes.h"
#include "plan/CcsPlan.h"
#include "plan/PlanJson.h"
#include "plan/PlanSvg.h"
#include "plan/ShiftCsv.h"
#include "plan/ShiftSolver.h"
#include "plan/ShiftWriters.h"

namespace {

using namespace vosk;

constexpr const char* kName = "ccsplan";
// A CSV line longer than this is no group of a spreadsheet.
constexpr std::size_t kMaxLine = 64 * 1024;

const CommandLineSyntax& Syntax() {
    static const CommandLineSyntax syntax{
        .name = kName,
        .operands = "[OPTIONS] (agents|trunks|calls COUNT DURATION WRAP LOST | --csv FILE | --shifts FILE)",
        .description =
            "Sizes a call-centre group as ccscalc does, with the same figures and sentences,\n"
            "and further: at any grade of service, and for a service level by Erlang C.\n"
            "  agents|trunks|calls      what is given (agents, trunks, or calls in the busy hour)\n"
            "  COUNT                    how many, 1 to 65535\n"
            "  DURATION                 the average duration of a call, MIN:SEC (for instance 3:00)\n"
            "  WRAP                     the wrap time per call, MIN:SEC\n"
            "  LOST                     the percent of each hour agents are unavailable, 0 to 99\n"
            "Options:\n"
            "  --table FILE             the traffic table (default: CCS.DAT, found as ccscalc finds it)\n"
            "  --grade P                size the trunks by Erlang B at blocked fraction P, no table\n"
            "  --service-level P/S      add the agents Erlang C needs to answer P % of calls in S seconds\n"
            "  --shrinkage PERCENT      paid time off the phones, 0 to 99 (default: LOST)\n"
            "  --max-occupancy PERCENT  the busiest the agents may be, 1 to 100 (default: 100)\n"
            "  --with-agents N|FROM-TO  the service level figures of these agents on the phones\n"
            "  --patience SECONDS       callers hang up after this mean wait: Erlang A, not Erlang C\n"
            "  --interval MINUTES       the calls counted are calls in 15, 30 or 60 (default) minutes\n"
            "  --csv FILE               size every group of FILE ('-': standard input), one CSV line each;\n"
            "                           with a start column, a day plan of intervals and its totals\n"
            "  --json                   write the CSV's figures as JSON instead\n"
            "  --plot FILE.svg          draw the service level around the answer, or the day plan\n"
            "Shifts:\n"
            "  --shifts FILE            cover each group's need with people on these shift templates\n"
            "  --need FILE              the need: start,agents[,group] per interval (else the day plan's\n"
            "                           agents to schedule, from --csv with --service-level)\n"
            "  --seats N                at most N of a group on duty in any interval\n"
            "  --objective cost|mismatch  the least cost covering every interval (default), or the least\n"
            "                           sum of |on duty - need|\n"
            "  --time-limit SECONDS     the longest the solver searches for each group (default: 60)\n"
            "  --coverage FILE.csv      write need, on duty and on break per group and interval\n"
            "  --day-plan FILE.csv      write the day plan's own lines\n"
            "  --plot FILE.svg          with --shifts: draw the need and those on duty per interval\n",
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

// --seats, --objective and --time-limit; empty when good, else why.
std::string ReadShiftOption(const std::string& name, const std::string& value, ShiftSettings& s) {
    if (name == "--objective") {
        if (value == "cost") s.objective = ShiftObjective::Cost;
        else if (value == "mismatch") s.objective = ShiftObjective::Mismatch;
        else return "'" + value + "' is not cost or mismatch";
        return {};
    }
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(value.c_str(), &end);
    const bool number = !value.empty() && end == value.c_str() + value.size() && errno == 0 && std::isfinite(v);
    if (name == "--seats") {
        if (!number || v < 1 || v > 100000 || v != std::floor(v))
            return "'" + value + "' is not a whole number of seats from 1 to 100000";
        s.seats = static_cast<int>(v);
        return {};
    }
    if (!number || v <= 0 || v > 86400) return "'" + value + "' is not a number of seconds above 0 and at most 86400";
    s.timeLimitSeconds = v;
    return {};
}

struct Arguments {
    PlanSettings settings;
    std::string table;
    std::optional<std::string> csv;
    std::optional<std::string> plot;
    bool json = false;
    std::optional<std::string> shifts, need, coverage, dayPlan;
    ShiftSettings shiftSettings;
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
        std::string why;
        if (name == "--table") {
            a.table = value;
            if (value.empty()) why = "'' is not a file name";
        } else if (name == "--csv") {
            a.csv = value;
            if (value.empty()) why = "'' is not a file name";
        } else if (name == "--grade") {
            double g = 0;
            why = ReadGrade(value, g).message;
            a.settings.grade = g;
        } else if (name == "--service-level") {
            StaffingTarget t;
            why = ReadServiceLevel(value, t).message;
            a.settings.service = t;
        } else if (name == "--plot") {
            a.plot = value;
            if (value.empty()) why = "'' is not a file name";
        } else if (name == "--shifts" || name == "--need" || name == "--coverage" || name == "--day-plan") {
            (name == "--shifts"     ? a.shifts
             : name == "--need"     ? a.need
             : name == "--coverage" ? a.coverage
                                    : a.dayPlan) = value;
            if (value.empty()) why = "'' is not a file name";
        } else if (name == "--seats" || name == "--objective" || name == "--time-limit") {
            why = ReadShiftOption(name, value, a.shiftSettings);
            a.shiftOptions = true;
        } else if (name == "--with-agents") {
            AgentRange r;
            why = ReadAgentRange(value, r).message;
            a.settings.withAgents = r;
        } else if (name == "--patience") {
            double p = 0;
            why = ReadPatience(value, p).message;
            a.settings.patience = p;
        } else if (name == "--interval") {
            why = ReadInterval(value, a.settings.intervalMinutes).message;
        } else if (name == "--shrinkage") {
            double s = 0;
            why = ReadShrinkage(value, s).message;
            a.settings.shrinkage = s;
            shrinkageSet = true;
        } else {
            double o = 0;
            why = ReadMaxOccupancy(value, o).message;
            a.settings.maxOccupancy = o;
            occupancySet = true;
        }
        if (!why.empty()) a.exitCode = Usage(name + ": " + why);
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
    else if (a.dayPlan && !a.csv) a.exitCode = Usage("--day-plan writes the lines of the day plan given with --csv");
    else if (a.plot && a.csv && a.settings.withAgents)
        a.exitCode = Usage("--plot draws one group's agents or a day plan: not --with-agents with --csv");
    return a;
}

bool WriteOut(const std::string& s) { return std::fwrite(s.data(), 1, s.size(), stdout) == s.size(); }

// Lines of a file or of standard input, each without its LF, bounded.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    bool next(std::string& line, std::string& error) {
        line.clear();
        for (;;) {
            std::size_t lf = buf_.find('\n', pos_);
            if (lf != std::string::npos) {
                line.assign(buf_, pos_, lf - pos_);
                pos_ = lf + 1;
                return true;
            }
            if (buf_.size() - pos_ > kMaxLine) {
                error = "a line longer than " + std::to_string(kMaxLine) + " characters";
                return false;
            }
            if (ended_) {
                if (pos_ >= buf_.size()) return false;
                line.assign(buf_, pos_, std::string::npos);
                pos_ = buf_.size();
                return true;
            }
            buf_.erase(0, pos_);
            pos_ = 0;
            char chunk[8192];
            ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = std::string("cannot be read: ") + std::strerror(errno);
                return false;
            }
            if (n == 0) ended_ = true;
            buf_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
    std::string buf_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

// Opens a CSV file without waiting on it (a FIFO with no writer must not
// hang the open); reading then waits for its data as a pipe's reader does.
// What it opened is read only under the link rules (files/LinkRule.h): a
// name another user planted is refused.
// The descriptor when ok, else why not (the system's words, or the link
// rule's).
struct OpenedCsv : Outcome {
    int fd = -1;
};
OpenedCsv OpenCsv(const std::string& path) {
    OpenedCsv opened;
    if (path == "-") {
        opened.fd = STDIN_FILENO;
        return opened;
    }
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        static_cast<Outcome&>(opened) = Outcome::With(Status::Unreadable, std::strerror(err), err);
        return opened;
    }
    if (Outcome refused = CheckOpenedFile(path, fd, "a read"); !refused.ok()) {
        ::close(fd);
        static_cast<Outcome&>(opened) = std::move(refused);
        return opened;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    opened.fd = fd;
    return opened;
}

// The picture of one group: its service level from a few agents below the
// answer to a few above (or over the given agents).
std::string GroupPicture(const PlanResult& r, const PlanSettings& settings) {
    const int answer = r.staffing->staffing.agents;
    int from = std::max(1, answer - 5), to = answer + 5;
    if (settings.withAgents) {
        from = settings.withAgents->from;
        to = std::max(settings.withAgents->to, from + 1);
    }
    std::vector<LevelPoint> points;
    for (const Staffing& s : StaffingRange(r, from, to)) points.push_back({s.agents, s.serviceLevel, s.abandoned});
    const int handle =
        r.inputs.durationMinutes * 60 + r.inputs.durationSeconds + r.inputs.wrapMinutes * 60 + r.inputs.wrapSeconds;
    std::string title = std::string(r.patience ? "Erlang A" : "Erlang C") + ": " + Whole(r.callsPerHour) +
                        " calls an hour of " + std::to_string(handle) + " s each";
    if (r.patience) title += ", patience " + Whole(*r.patience) + " s";
    return ServiceLevelSvg(points, r.target.percent, r.target.seconds, answer, r.patience.has_value(), title);
}

// The picture of a CSV's rows: the agents and trunks of each interval (or
// group), the totals left out; a day plan's along an axis of time.
std::string RowsPicture(const std::vector<PlanRow>& rows, const std::string& name, int intervalMinutes) {
    std::vector<DayPoint> points;
    bool scheduled = false, withQueue = false, dayPlan = false;
    for (const PlanRow& r : rows) {
        scheduled = scheduled || !r["scheduled_agents"].empty();
        withQueue = withQueue || !r["trunks_with_queue"].empty();
        dayPlan = dayPlan || !r["start"].empty();
    }
    for (const PlanRow& r : rows) {
        const PlanRow& c = r;
        if (c["start"] == "total" || !c["error"].empty()) continue;
        // A day plan's intervals along the axis, a line for each group;
        // other groups are the points of one line.
        const bool interval = !c["start"].empty();
        const std::string& agents = scheduled ? c["scheduled_agents"] : c["agents"];
        const std::string& trunks = withQueue ? c["trunks_with_queue"] : c["trunks"];
        points.push_back({interval ? c["start"] : c["group"], std::strtod(agents.c_str(), nullptr),
                          std::strtod(trunks.c_str(), nullptr), interval ? c["group"] : std::string(),
                          interval ? StartMinute(c["start"]) : static_cast<int>(points.size())});
    }
    return DayPlanSvg(points, (dayPlan ? "Day plan: " : "Groups: ") + name, scheduled ? "Agents to schedule" : "Agents",
                      withQueue ? "Trunks with queue time" : "Trunks", dayPlan ? intervalMinutes : 0);
}

// Saves a picture or a table atomically; false, said on standard error,
// when it cannot be saved.
bool SavePicture(const std::string& path, const std::string& svg) {
    Outcome r = SaveFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(svg.data()), svg.size()),
        NewFileAccess::Shared);
    if (!r.ok()) Say(r.message);
    return r.ok();
}

// A whole input file (a shifts or need file is a few lines), or why not.
struct WholeFile : Outcome {
    std::string text;
};
WholeFile ReadWholeFile(const std::string& path) {
    WholeFile whole;
    const OpenedCsv opened = OpenCsv(path);
    if (!opened.ok()) {
        static_cast<Outcome&>(whole) = opened;
        return whole;
    }
    LineReader reader(opened.fd);
    std::string line, why;
    while (reader.next(line, why)) {
        whole.text += line;
        whole.text += '\n';
        if (whole.text.size() > 16 * 1024 * 1024) {
            static_cast<Outcome&>(whole) = Outcome::With(Status::TooLarge, "is larger than 16 MiB");
            break;
        }
    }
    if (opened.fd != STDIN_FILENO) ::close(opened.fd);
    if (whole.ok() && !why.empty()) static_cast<Outcome&>(whole) = Outcome::With(Status::ReadFailed, why);
    if (!whole.ok()) whole.text.clear();
    return whole;
}

// --shifts: the templates and the need read and checked before anything is
// written, then each group planned, then the plan and the files asked for.
int RunShifts(const Arguments& a, TableSource& tables) {
    WholeFile text = ReadWholeFile(*a.shifts);
    if (!text.ok()) {
        Say(*a.shifts + ": " + text.message);
        return 1;
    }
    const int step = a.settings.intervalMinutes;
    std::vector<ShiftTemplate> templates;
    if (const Outcome read = ReadShiftsCsv(text.text, *a.shifts == "-" ? "standard input" : *a.shifts, step, templates);
        !read.ok()) {
        Say(read.message);
        return 2;
    }
    std::vector<GroupNeed> needs;
    std::vector<PlanRow> dayRows;
    int status = 0;
    if (a.need) {
        text = ReadWholeFile(*a.need);
        if (!text.ok()) {
            Say(*a.need + ": " + text.message);
            return 1;
        }
        if (const Outcome read = ReadNeedCsv(text.text, *a.need == "-" ? "standard input" : *a.need, step, needs);
            !read.ok()) {
            Say(read.message);
            return 2;
        }
    } else {
        const OpenedCsv opened = OpenCsv(*a.csv);
        if (!opened.ok()) {
            Say(*a.csv + ": " + opened.message);
            return 1;
        }
        const int fd = opened.fd;
        LineReader reader(fd);
        PlanSink sink;
        sink.begin = [] {};
        sink.row = [&](const PlanRow& row) { dayRows.push_back(row); };
        sink.error = Say;
        const std::string name = *a.csv == "-" ? "standard input" : *a.csv;
        status = PlanCsv([&](std::string& line, std::string& error) { return reader.next(line, error); }, name,
                         a.settings, tables, sink);
        if (fd != STDIN_FILENO) ::close(fd);
        if (status == 2) return 2;
        // A day plan that is no need of intervals is refused before any
        // file is written; one with intervals that could not be sized still
        // writes its lines, which say why.
        const Outcome need = NeedFromDayPlan(dayRows, step, needs);
        const bool refused = !need.ok() && !dayRows.empty() && status == 0;
        if (a.dayPlan && !refused) {
            std::string lines = CsvResultHeader();
            for (const PlanRow& r : dayRows) lines += CsvLine(r);
            if (!SavePicture(*a.dayPlan, lines)) return 1;
        }
        if (!need.ok()) {
            Say(name + ": cannot plan shifts: " + need.message);
            return refused ? 2 : 1;
        }
    }

    std::vector<GroupShiftPlan> plans;
    for (const GroupNeed& n : needs) {
        plans.push_back(PlanGroupShifts(templates, n, a.shiftSettings));
        if (!plans.back().hasPlan()) {
            Say(NoPlanText(plans.back(), step, a.shiftSettings.timeLimitSeconds));
            status = 1;
        }
    }
    if (!WriteOut(a.json ? ShiftPlanJson(templates, plans, step) : ShiftPlanCsv(templates, plans))) status = 1;
    if (a.coverage && !SavePicture(*a.coverage, CoverageCsv(plans, step))) status = 1;
    if (a.plot) {
        const std::string from = a.need ? *a.need : *a.csv;
        if (!SavePicture(*a.plot, ShiftPlanSvg(plans, step, "Shift plan: " + (from == "-" ? "standard input" : from))))
            status = 1;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a = ReadArguments(argc, argv);
    if (a.exitCode) return *a.exitCode;
    TableSource tables(a.table);
    if (a.shifts) {
        int status = RunShifts(a, tables);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            Say(std::string("cannot write the results: ") + std::strerror(errno));
            return 1;
        }
        return status;
    }

    int status = 0;
    if (a.csv) {
        const OpenedCsv opened = OpenCsv(*a.csv);
        if (!opened.ok()) {
            Say(*a.csv + ": " + opened.message);
            return 1;
        }
        const int fd = opened.fd;
        LineReader reader(fd);
        bool written = true, begun = false;
        std::size_t rowsWritten = 0;
        std::vector<PlanRow> kept;  // for the picture
        PlanSink sink;
        sink.begin = [&] {
            begun = true;
            written = WriteOut(a.json ? "[" : CsvResultHeader()) && written;
        };
        sink.row = [&](const PlanRow& row) {
            if (a.json) written = WriteOut(std::string(rowsWritten ? ",\n" : "\n") + PlanRowJson(row)) && written;
            else written = WriteOut(CsvLine(row)) && written;
            ++rowsWritten;
            if (a.plot) kept.push_back(row);
        };
        sink.error = Say;
        const std::string name = *a.csv == "-" ? "standard input" : *a.csv;
        status = PlanCsv([&](std::string& line, std::string& error) { return reader.next(line, error); }, name,
                         a.settings, tables, sink);
        if (a.json && begun) written = WriteOut("\n]\n") && written;
        if (fd != STDIN_FILENO) ::close(fd);
        if (!written) status = 1;
        if (a.plot && begun && !SavePicture(*a.plot, RowsPicture(kept, name, a.settings.intervalMinutes))) status = 1;
    } else {
        PlanGroup group;
        const auto& o = a.operands;
        std::string why = ReadGroup(o[0], o[1], o[2], o[3], o[4], group).message;
        if (why.empty()) why = IntervalCallsOutOfRange(group, a.settings.intervalMinutes).message;
        if (!why.empty()) return Usage(why);
        const SizedGroup sized = SizeGroup(group, a.settings, tables);
        if (!sized.ok()) {
            Say(sized.message);
            return 1;
        }
        const PlanResult* r = &sized.result;
        std::string text;
        if (a.json) {
            std::vector<PlanRow> rows = GroupRows(group, *r, a.settings);
            if (rows.size() == 1 && !a.settings.withAgents) {
                text = PlanRowJson(rows.front()) + "\n";
            } else {
                text = "[";
                for (std::size_t i = 0; i < rows.size(); ++i) text += (i ? ",\n" : "\n") + PlanRowJson(rows[i]);
                text += "\n]\n";
            }
        } else {
            text = GroupReport(group, *r);
        }
        if (!WriteOut(text)) status = 1;
        if (!r->fullySized()) status = 1;
        if (a.plot) {
            if (!r->staffing) {
                Say("no picture: the group has no service level figures");
                status = 1;
            } else if (!SavePicture(*a.plot, GroupPicture(*r, a.settings))) {
                status = 1;
            }
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Say(std::string("cannot write the results: ") + std::strerror(errno));
        return 1;
    }
    return status;
}
