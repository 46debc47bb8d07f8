/*
 * Derives the figures reported about a group's plan from its people and breaks. CountOnDuty fills
 * the onDuty and onBreak counts per interval, and mismatch and shortIntervals compare onDuty with
 * need, so it has to run before them. The totals and CountOnDuty reach templates through the
 * indices in shifts, so they need the same template list the plan was made with.
 */
#include "plan/ShiftModel.h"

#include <cstdio>
#include <cstdlib>

namespace vosk {

std::string ClockText(int minutes) {
    // The second modulo brings negative minutes back into the day: -30 stays -30 after the first,
    // becomes 1410 and prints as 23:30, while 1440 prints as 00:00.
    minutes = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
    return buf;
}

std::vector<int> ShiftTemplate::breakStarts(int intervalMinutes) const {
    std::vector<int> starts;
    if (breakMinutes <= 0) return starts;
    // The whole break must fit: a window of 120 to 240 with a 30-minute break and 60-minute
    // intervals gives 120 and 180, as 240 would end at 270.
    for (int at = breakEarliest; at + breakMinutes <= breakLatest; at += intervalMinutes) starts.push_back(at);
    return starts;
}

const char* ShiftStatusWord(ShiftStatus s) {
    switch (s) {
        case ShiftStatus::Optimal: return "optimal";
        case ShiftStatus::Feasible: return "feasible";
        case ShiftStatus::Infeasible: return "infeasible";
        case ShiftStatus::Timeout: break;
    }
    return "timeout";
}

int GroupShiftPlan::totalPeople() const {
    int n = 0;
    for (int p : people) n += p;
    return n;
}

long long GroupShiftPlan::totalCostCents(const std::vector<ShiftTemplate>& templates) const {
    long long c = 0;
    for (std::size_t i = 0; i < shifts.size(); ++i) c += templates[shifts[i]].cost() * people[i];
    return c;
}

long long GroupShiftPlan::paidMinutes(const std::vector<ShiftTemplate>& templates) const {
    long long m = 0;
    for (std::size_t i = 0; i < shifts.size(); ++i) m += 1LL * templates[shifts[i]].paidMinutes() * people[i];
    return m;
}

int GroupShiftPlan::mismatch() const {
    int m = 0;
    for (std::size_t t = 0; t < need.size(); ++t) m += std::abs(onDuty[t] - need[t]);
    return m;
}

int GroupShiftPlan::shortIntervals() const {
    int n = 0;
    for (std::size_t t = 0; t < need.size(); ++t) n += onDuty[t] < need[t];
    return n;
}

void CountOnDuty(const std::vector<ShiftTemplate>& templates, GroupShiftPlan& plan, int intervalMinutes) {
    const int n = kMinutesPerDay / intervalMinutes;
    plan.onDuty.assign(n, 0);
    plan.onBreak.assign(n, 0);
    for (std::size_t i = 0; i < plan.shifts.size(); ++i) {
        const ShiftTemplate& s = templates[plan.shifts[i]];
        const int first = s.start / intervalMinutes;
        // The modulo wraps a night shift: 22:00 for 480 minutes at 60-minute intervals covers 22,
        // 23 and 0 to 5.
        for (int k = 0; k < s.length / intervalMinutes; ++k) plan.onDuty[(first + k) % n] += plan.people[i];
        const std::vector<int> starts = s.breakStarts(intervalMinutes);
        for (std::size_t b = 0; b < starts.size() && b < plan.breaks[i].size(); ++b)
            for (int k = 0; k < s.breakMinutes / intervalMinutes; ++k) {
                const int t = (first + starts[b] / intervalMinutes + k) % n;
                plan.onDuty[t] -= plan.breaks[i][b];
                plan.onBreak[t] += plan.breaks[i][b];
            }
    }
}

}  // namespace vosk
