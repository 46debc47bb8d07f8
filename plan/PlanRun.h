// A run of ccsplan once its command line has been read: one group sized and
// reported, every group or interval of a CSV file sized line by line, or
// shifts planned to cover a need. The results go to out.write as they are
// made (a CSV a line at a time, JSON, the report); pictures and tables
// asked for are saved atomically beside; every message goes to out.say.
// Each run returns the exit status: 0 sized, 1 a failure (no table, a
// group that could not be fully sized, a file or output that could not be
// read or written), 2 an input refused as bad usage is.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "plan/CcsPlan.h"
#include "plan/ShiftModel.h"

namespace vosk {

// What a run is asked for: the sizing settings, and the files named with
// --csv, --plot, --shifts, --need, --coverage and --day-plan ("-" for
// standard input where a file is read).
struct PlanRequest {
    PlanSettings settings;
    std::optional<std::string> csv;
    std::optional<std::string> plot;
    bool json = false;
    std::optional<std::string> shifts, need, coverage, dayPlan;
    ShiftSettings shiftSettings;
};

// Where a run's words go: write takes results (false when they could not
// be written), say a message for the user, a phrase without the program's
// name.
struct PlanOutput {
    std::function<bool(const std::string&)> write;
    std::function<void(const std::string&)> say;
};

// One group from the command line: the calculator's report (or JSON), and
// with request.plot its service level picture.
int RunGroup(const PlanGroup& group, const PlanRequest& request, TableSource& tables, const PlanOutput& out);

// Every group of request.csv, a CSV line (or JSON object) each, and with
// request.plot a picture of them.
int RunCsv(const PlanRequest& request, TableSource& tables, const PlanOutput& out);

// request.shifts: the templates and the need (request.need, else the day
// plan of request.csv) read and checked before anything is written, then
// each group planned, then the plan and the files asked for.
int RunShifts(const PlanRequest& request, TableSource& tables, const PlanOutput& out);

}  // namespace vosk
