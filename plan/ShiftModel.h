// The shift planner's terms: a day cut into intervals of equal length, the
// shift templates people can work (when they start and end, what a person
// on them costs, how many may work them, and the break each person takes
// inside a window), and each group's need of agents per interval. A day
// stands for a day that repeats, so a shift that ends at or before its
// start runs past midnight and covers the early intervals of the same day.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vosk {

constexpr int kMinutesPerDay = 24 * 60;

// "hh:mm" for minutes after midnight (taken modulo a day).
std::string ClockText(int minutes);

struct ShiftTemplate {
    std::string name;
    int start = 0;                       // minutes after midnight
    int length = 0;                      // minutes, 1 to a whole day
    std::optional<long long> costCents;  // per person, in hundredths; none: the paid hours
    int min = 0;                         // people on the shift, in each group
    std::optional<int> max;
    std::string group;  // only for this group; empty: every group
    // Each person's break: its length (0: none), and the window its start
    // and end must lie in, as minutes after the shift's start.
    int breakMinutes = 0;
    int breakEarliest = 0;
    int breakLatest = 0;

    int end() const { return (start + length) % kMinutesPerDay; }
    int paidMinutes() const { return length - breakMinutes; }
    // What one person costs, in hundredths: the cost given, else the paid
    // hours (a whole number of hundredths on a 15-minute grid).
    long long cost() const { return costCents ? *costCents : paidMinutes() * 100LL / 60; }
    bool appliesTo(const std::string& g) const { return group.empty() || group == g; }
    // The break starts a person may take, as minutes after the shift's
    // start, one per interval boundary in the window.
    std::vector<int> breakStarts(int intervalMinutes) const;
};

// One group's need: agents per interval of the day, 00:00 first.
struct GroupNeed {
    std::string group;
    std::vector<int> agents;
};

enum class ShiftObjective {
    Cost,      // the least total cost with every interval covered
    Mismatch,  // the least sum over the intervals of |on duty - need|
};

struct ShiftSettings {
    int intervalMinutes = 60;
    std::optional<int> seats;  // at most this many of a group on duty at once
    ShiftObjective objective = ShiftObjective::Cost;
    double timeLimitSeconds = 60;  // for each group
};

enum class ShiftStatus {
    Optimal,     // proven best
    Feasible,    // a plan, not proven best within the time limit
    Infeasible,  // proven: no plan within the caps
    Timeout,     // no plan within the time limit, and no proof that none exists
};
const char* ShiftStatusWord(ShiftStatus s);

// One group's plan.
struct GroupShiftPlan {
    std::string group;
    ShiftStatus status = ShiftStatus::Timeout;
    std::vector<std::size_t> shifts;         // the templates that apply, in file order
    std::vector<int> people;                 // per applying template
    std::vector<std::vector<int>> breaks;    // per applying template: people per break start
    std::vector<int> need, onDuty, onBreak;  // per interval
    double gapPercent = 0;                   // how far the plan may be from the best (feasible)
    std::vector<int> uncovered;              // infeasible: the intervals a plan as near as the caps allow leaves short
    std::vector<int> overSeats;              // infeasible: ... or puts more people on duty than the seats
    std::vector<int> uncoverable;            // infeasible: the intervals no plan within the caps covers, even alone

    bool hasPlan() const { return status == ShiftStatus::Optimal || status == ShiftStatus::Feasible; }
    int totalPeople() const;
    long long totalCostCents(const std::vector<ShiftTemplate>& templates) const;
    long long paidMinutes(const std::vector<ShiftTemplate>& templates) const;
    int mismatch() const;        // sum of |on duty - need|
    int shortIntervals() const;  // intervals with fewer on duty than needed
};

// On duty and on break per interval for people and breaks per applying
// template (as in GroupShiftPlan), on a grid of intervalMinutes.
void CountOnDuty(const std::vector<ShiftTemplate>& templates, GroupShiftPlan& plan, int intervalMinutes);

}  // namespace vosk
