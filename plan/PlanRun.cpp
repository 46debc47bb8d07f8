/*
 * Carries a request from its input files to its outputs. RunCsv passes rows on as PlanCsv makes
 * them, while RunShifts collects the same rows first, because the need has to be complete before
 * shifts can be planned. PlanCsv drives both through a PlanSink whose callbacks write into local
 * variables of the run. Once results are being written, a failed output sets status 1 and lets the
 * remaining outputs go on.
 */
#include "plan/PlanRun.h"

#include <unistd.h>

#include <cstdint>
#include <span>
#include <vector>

#include "files/AtomicFile.h"
#include "plan/PlanInput.h"
#include "plan/PlanJson.h"
#include "plan/PlanPictures.h"
#include "plan/ShiftCsv.h"
#include "plan/ShiftSolver.h"
#include "plan/ShiftWriters.h"

namespace vosk {

namespace {

// Saves a picture or a table atomically; false, said, when it cannot be
// saved.
bool SaveBeside(const std::string& path, const std::string& text, const PlanOutput& out) {
    Outcome r = SaveFileAtomically(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
        NewFileAccess::Shared);
    if (!r.ok()) out.say(r.message);
    return r.ok();
}

}  // namespace

int RunShifts(const PlanRequest& a, TableSource& tables, const PlanOutput& out) {
    WholeFile text = ReadWholeFile(*a.shifts);
    // Status 1 is for a file that cannot be read, status 2 below for one whose contents are
    // refused.
    if (!text.ok()) {
        out.say(*a.shifts + ": " + text.message);
        return 1;
    }
    const int step = a.settings.intervalMinutes;
    std::vector<ShiftTemplate> templates;
    if (const Outcome read = ReadShiftsCsv(text.text, *a.shifts == "-" ? "standard input" : *a.shifts, step, templates);
        !read.ok()) {
        out.say(read.message);
        return 2;
    }
    std::vector<GroupNeed> needs;
    std::vector<PlanRow> dayRows;
    int status = 0;
    if (a.need) {
        text = ReadWholeFile(*a.need);
        if (!text.ok()) {
            out.say(*a.need + ": " + text.message);
            return 1;
        }
        if (const Outcome read = ReadNeedCsv(text.text, *a.need == "-" ? "standard input" : *a.need, step, needs);
            !read.ok()) {
            out.say(read.message);
            return 2;
        }
    } else {
        const OpenedCsv opened = OpenCsv(*a.csv);
        if (!opened.ok()) {
            out.say(*a.csv + ": " + opened.message);
            return 1;
        }
        const int fd = opened.fd;
        CsvLineReader reader(fd);
        PlanSink sink;
        sink.begin = [] {};
        // Rows are only collected here; what goes to out.write is the shift plan.
        sink.row = [&](const PlanRow& row) { dayRows.push_back(row); };
        sink.error = out.say;
        const std::string name = *a.csv == "-" ? "standard input" : *a.csv;
        status = PlanCsv([&] { return reader.next(); }, name, a.settings, tables, sink);
        if (fd != STDIN_FILENO) ::close(fd);
        // Bad input ends the run here; status 1 goes on, since rows in error may still belong in
        // the day plan file.
        if (status == 2) return 2;
        // A day plan that is no need of intervals is refused before any
        // file is written; one with intervals that could not be sized still
        // writes its lines, which say why.
        const Outcome need = NeedFromDayPlan(dayRows, step, needs);
        // Rows came and PlanCsv reported no failure, yet they make no need: that is refused with
        // 2. If the need fails after a status of 1, the day plan file is still written, then the
        // run ends with 1.
        const bool refused = !need.ok() && !dayRows.empty() && status == 0;
        if (a.dayPlan && !refused) {
            std::string lines = CsvResultHeader();
            for (const PlanRow& r : dayRows) lines += CsvLine(r);
            if (!SaveBeside(*a.dayPlan, lines, out)) return 1;
        }
        if (!need.ok()) {
            out.say(name + ": cannot plan shifts: " + need.message);
            return refused ? 2 : 1;
        }
    }

    std::vector<GroupShiftPlan> plans;
    for (const GroupNeed& n : needs) {
        plans.push_back(PlanGroupShifts(templates, n, a.shiftSettings));
        // A group without a plan stays in plans and does not stop the others; it only sets the
        // status.
        if (!plans.back().hasPlan()) {
            out.say(NoPlanText(plans.back(), step, a.shiftSettings.timeLimitSeconds));
            status = 1;
        }
    }
    if (!out.write(a.json ? ShiftPlanJson(templates, plans, step) : ShiftPlanCsv(templates, plans))) status = 1;
    if (a.coverage && !SaveBeside(*a.coverage, CoverageCsv(plans, step), out)) status = 1;
    if (a.plot) {
        const std::string from = a.need ? *a.need : *a.csv;
        if (!SaveBeside(*a.plot, ShiftPlanSvg(plans, step, "Shift plan: " + (from == "-" ? "standard input" : from)),
                        out))
            status = 1;
    }
    return status;
}

int RunCsv(const PlanRequest& a, TableSource& tables, const PlanOutput& out) {
    const OpenedCsv opened = OpenCsv(*a.csv);
    if (!opened.ok()) {
        out.say(*a.csv + ": " + opened.message);
        return 1;
    }
    const int fd = opened.fd;
    CsvLineReader reader(fd);
    // begun tells whether PlanCsv reached the header, so an input refused earlier leaves no lone
    // closing bracket and no picture.
    bool written = true, begun = false;
    std::size_t rowsWritten = 0;
    std::vector<PlanRow> kept;  // for the picture
    PlanSink sink;
    sink.begin = [&] {
        begun = true;
        // The write stands left of &&, so it is tried even after an earlier failure, and written
        // stays false once it was.
        written = out.write(a.json ? "[" : CsvResultHeader()) && written;
    };
    sink.row = [&](const PlanRow& row) {
        // The separator goes before a row, because the last row is not known in advance: a line
        // end for the first, a comma and line end after.
        if (a.json) written = out.write(std::string(rowsWritten ? ",\n" : "\n") + PlanRowJson(row)) && written;
        else written = out.write(CsvLine(row)) && written;
        ++rowsWritten;
        if (a.plot) kept.push_back(row);
    };
    sink.error = out.say;
    const std::string name = *a.csv == "-" ? "standard input" : *a.csv;
    int status = PlanCsv([&] { return reader.next(); }, name, a.settings, tables, sink);
    if (a.json && begun) written = out.write("\n]\n") && written;
    if (fd != STDIN_FILENO) ::close(fd);
    // Lost output outweighs what PlanCsv returned, a 2 included.
    if (!written) status = 1;
    if (a.plot && begun && !SaveBeside(*a.plot, RowsPicture(kept, name, a.settings.intervalMinutes), out)) status = 1;
    return status;
}

int RunGroup(const PlanGroup& group, const PlanRequest& a, TableSource& tables, const PlanOutput& out) {
    const SizedGroup sized = SizeGroup(group, a.settings, tables);
    if (!sized.ok()) {
        out.say(sized.message);
        return 1;
    }
    const PlanResult* r = &sized.result;
    std::string text;
    if (a.json) {
        std::vector<PlanRow> rows = GroupRows(group, *r, a.settings);
        // A range of agents gives an array even when it holds one row, so its readers meet one
        // shape.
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
    int status = 0;
    if (!out.write(text)) status = 1;
    // A partly sized group still gets its report; the status then tells a script.
    if (!r->fullySized()) status = 1;
    if (a.plot) {
        // GroupPicture reads r.staffing without a test, so this check has to come first.
        if (!r->staffing) {
            out.say("no picture: the group has no service level figures");
            status = 1;
        } else if (!SaveBeside(*a.plot, GroupPicture(*r, a.settings), out)) {
            status = 1;
        }
    }
    return status;
}

}  // namespace vosk
