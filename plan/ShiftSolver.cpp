#include "plan/ShiftSolver.h"

#include <coin/Cbc_C_Interface.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

namespace vosk {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::max();

// The program as rows of (column, coefficient) with bounds, so that each
// solve can load it afresh: CBC's model is not to be solved twice.
struct Program {
    struct Column {
        double lower = 0, upper = kInfinity;
    };
    struct Row {
        std::vector<int> cols;
        std::vector<double> coefs;
        double lower = -kInfinity, upper = kInfinity;
    };
    std::vector<Column> columns;  // every one integer
    std::vector<Row> rows;

    int add(double lower, double upper) {
        columns.push_back({lower, upper});
        return static_cast<int>(columns.size()) - 1;
    }
};

struct Solved {
    bool optimal = false, infeasible = false;
    bool hasSolution = false;
    double objective = 0, bound = 0;
    std::vector<double> values;
};

struct ModelDeleter {
    void operator()(Cbc_Model* m) const { Cbc_deleteModel(m); }
};

// One solve of program with objective, the rows of extra added, from start
// when given, for at most seconds.
Solved Solve(const Program& program, const std::vector<double>& objective, const std::vector<Program::Row>& extra,
             const std::vector<double>* start, double seconds) {
    const int nCols = static_cast<int>(program.columns.size());
    std::vector<const Program::Row*> rows;
    for (const Program::Row& r : program.rows) rows.push_back(&r);
    for (const Program::Row& r : extra) rows.push_back(&r);
    // Column-major, as CBC loads it.
    std::vector<std::vector<std::pair<int, double>>> byColumn(nCols);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t k = 0; k < rows[r]->cols.size(); ++k)
            byColumn[rows[r]->cols[k]].emplace_back(static_cast<int>(r), rows[r]->coefs[k]);
    std::vector<CoinBigIndex> starts{0};
    std::vector<int> index;
    std::vector<double> value, colLower, colUpper, rowLower, rowUpper;
    for (int c = 0; c < nCols; ++c) {
        for (auto [r, v] : byColumn[c]) {
            index.push_back(r);
            value.push_back(v);
        }
        starts.push_back(static_cast<CoinBigIndex>(index.size()));
        colLower.push_back(program.columns[c].lower);
        colUpper.push_back(program.columns[c].upper);
    }
    for (const Program::Row* r : rows) {
        rowLower.push_back(r->lower);
        rowUpper.push_back(r->upper);
    }
    std::unique_ptr<Cbc_Model, ModelDeleter> model(Cbc_newModel());
    Cbc_Model* m = model.get();
    Cbc_loadProblem(m, nCols, static_cast<int>(rows.size()), starts.data(), index.empty() ? nullptr : index.data(),
                    value.empty() ? nullptr : value.data(), colLower.data(), colUpper.data(), objective.data(),
                    rowLower.data(), rowUpper.data());
    for (int c = 0; c < nCols; ++c) Cbc_setInteger(m, c);
    Cbc_setObjSense(m, 1);
    Cbc_setLogLevel(m, 0);
    Cbc_setParameter(m, "timeMode", "elapsed");
    // CBC's preprocessing can crash in its postprocessing when the time
    // limit stops a search early; these programs are small enough without.
    Cbc_setParameter(m, "preprocess", "off");
    Cbc_setMaximumSeconds(m, std::max(seconds, 0.01));
    // Every objective here is whole on whole plans: a gap below one is none.
    Cbc_setAllowableGap(m, 0.999);
    Cbc_setAllowableFractionGap(m, 0);
    if (start) {
        std::vector<int> idx(nCols);
        for (int c = 0; c < nCols; ++c) idx[c] = c;
        Cbc_setMIPStartI(m, nCols, idx.data(), start->data());
    }
    Cbc_solve(m);
    Solved s;
    s.infeasible = Cbc_isProvenInfeasible(m) != 0;
    const double* best = Cbc_bestSolution(m);
    if (best && !s.infeasible) {
        s.hasSolution = true;
        s.values.assign(best, best + nCols);
        s.objective = 0;
        for (int c = 0; c < nCols; ++c) s.objective += objective[c] * std::round(s.values[c]);
        s.optimal = Cbc_isProvenOptimal(m) != 0;
        // No objective here is below 0, whatever bound a search cut short has.
        s.bound = s.optimal ? s.objective : std::max(0.0, Cbc_getBestPossibleObjValue(m));
        // Stopped by the time limit with a plan already at the bound: the
        // objective is whole, so that plan is proven best.
        if (!s.optimal && s.objective - std::ceil(s.bound - 1e-6) < 0.5) s.optimal = true;
    }
    return s;
}

// The layout of one group's program.
struct Layout {
    Program program;
    std::vector<int> x;               // per applying template
    std::vector<std::vector<int>> b;  // per applying template and break start
    std::vector<int> over, under;     // per interval, -1 where none
};

enum class Form {
    Cover,     // on duty >= need
    Mismatch,  // on duty - over + under = need
    Diagnose,  // on duty + under >= need, on duty - over <= seats
};

Layout Build(const std::vector<ShiftTemplate>& templates, const std::vector<std::size_t>& shifts,
             const std::vector<int>& need, const ShiftSettings& settings, Form form) {
    const int step = settings.intervalMinutes, n = kMinutesPerDay / step;
    Layout l;
    Program& p = l.program;
    // No plan of least objective, cost or people needs more people on a
    // shift than the shifts' minimums and one for each agent needed in each
    // interval: anyone more could go without making it worse.
    double bound = 0;
    for (int a : need) bound += a;
    for (std::size_t s : shifts) bound += templates[s].min;
    std::vector<std::vector<std::pair<int, double>>> onDuty(n);
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        const ShiftTemplate& s = templates[shifts[i]];
        const double upper = s.max ? *s.max : bound;
        const int x = p.add(s.min, upper);
        l.x.push_back(x);
        const int first = s.start / step;
        for (int k = 0; k < s.length / step; ++k) onDuty[(first + k) % n].emplace_back(x, 1.0);
        l.b.emplace_back();
        const std::vector<int> breakStarts = s.breakStarts(step);
        if (breakStarts.empty()) continue;
        Program::Row link;
        link.cols.push_back(x);
        link.coefs.push_back(-1);
        for (int at : breakStarts) {
            const int b = p.add(0, upper);
            l.b.back().push_back(b);
            link.cols.push_back(b);
            link.coefs.push_back(1);
            for (int k = 0; k < s.breakMinutes / step; ++k) onDuty[(first + at / step + k) % n].emplace_back(b, -1.0);
        }
        link.lower = link.upper = 0;
        p.rows.push_back(std::move(link));
    }
    l.over.assign(n, -1);
    l.under.assign(n, -1);
    for (int t = 0; t < n; ++t) {
        Program::Row row;
        for (auto [c, v] : onDuty[t]) {
            row.cols.push_back(c);
            row.coefs.push_back(v);
        }
        Program::Row seats = row;
        bool seatsRow = settings.seats.has_value();
        if (seatsRow) seats.upper = *settings.seats;
        switch (form) {
            case Form::Cover:
                if (need[t] == 0 && !settings.seats) continue;
                row.lower = need[t];
                if (settings.seats) row.upper = *settings.seats;
                seatsRow = false;
                break;
            case Form::Mismatch:
                l.over[t] = p.add(0, kInfinity);
                l.under[t] = p.add(0, need[t]);
                row.cols.insert(row.cols.end(), {l.over[t], l.under[t]});
                row.coefs.insert(row.coefs.end(), {-1.0, 1.0});
                row.lower = row.upper = need[t];
                break;
            case Form::Diagnose:
                l.under[t] = p.add(0, need[t]);
                row.cols.push_back(l.under[t]);
                row.coefs.push_back(1);
                row.lower = need[t];
                if (seatsRow) {
                    l.over[t] = p.add(0, kInfinity);
                    seats.cols.push_back(l.over[t]);
                    seats.coefs.push_back(-1);
                }
                break;
        }
        if (!row.cols.empty() || row.lower > 0) p.rows.push_back(std::move(row));
        if (seatsRow && !seats.cols.empty()) p.rows.push_back(std::move(seats));
    }
    return l;
}

using Clock = std::chrono::steady_clock;

double SecondsLeft(Clock::time_point deadline) {
    return std::chrono::duration<double>(deadline - Clock::now()).count();
}

void TakeSolution(const Layout& l, const std::vector<double>& values, GroupShiftPlan& plan) {
    plan.people.clear();
    plan.breaks.clear();
    for (std::size_t i = 0; i < l.x.size(); ++i) {
        plan.people.push_back(static_cast<int>(std::lround(values[l.x[i]])));
        plan.breaks.emplace_back();
        for (int b : l.b[i]) plan.breaks.back().push_back(static_cast<int>(std::lround(values[b])));
    }
}

}  // namespace

GroupShiftPlan PlanGroupShifts(const std::vector<ShiftTemplate>& templates, const GroupNeed& need,
                               const ShiftSettings& settings) {
    const Clock::time_point deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::max(settings.timeLimitSeconds, 0.0)));
    GroupShiftPlan plan;
    plan.group = need.group;
    plan.need = need.agents;
    for (std::size_t s = 0; s < templates.size(); ++s)
        if (templates[s].appliesTo(need.group)) plan.shifts.push_back(s);

    const Form form = settings.objective == ShiftObjective::Cost ? Form::Cover : Form::Mismatch;
    const Layout layout = Build(templates, plan.shifts, plan.need, settings, form);
    const std::size_t nCols = layout.program.columns.size();

    // The objectives, most important first, each whole-valued.
    std::vector<std::vector<double>> objectives;
    if (form == Form::Mismatch) {
        std::vector<double> o(nCols, 0);
        for (std::size_t t = 0; t < layout.over.size(); ++t) o[layout.over[t]] = o[layout.under[t]] = 1;
        objectives.push_back(std::move(o));
    }
    std::vector<double> cost(nCols, 0), people(nCols, 0);
    for (std::size_t i = 0; i < layout.x.size(); ++i) {
        cost[layout.x[i]] = static_cast<double>(templates[plan.shifts[i]].cost());
        people[layout.x[i]] = 1;
    }
    objectives.push_back(std::move(cost));
    objectives.push_back(std::move(people));

    // CBC wants at least one column; a group no template serves is planned
    // as nobody on duty.
    Solved first;
    if (nCols == 0) {
        first.hasSolution = first.optimal = true;
        for (int a : plan.need) first.infeasible = first.infeasible || (a > 0 && form == Form::Cover);
        first.hasSolution = first.optimal = !first.infeasible;
    } else {
        // For the mismatch the shifts' minimums, each break at its earliest,
        // are a plan to start from when they fit the seats: a search cut
        // short still has a plan.
        std::vector<double> start;
        if (form == Form::Mismatch) {
            GroupShiftPlan least = plan;
            for (std::size_t i = 0; i < plan.shifts.size(); ++i) {
                least.people.push_back(templates[plan.shifts[i]].min);
                least.breaks.emplace_back(layout.b[i].size(), 0);
                if (!layout.b[i].empty()) least.breaks.back()[0] = least.people.back();
            }
            CountOnDuty(templates, least, settings.intervalMinutes);
            bool fits = true;
            start.assign(nCols, 0);
            for (std::size_t i = 0; i < plan.shifts.size(); ++i) {
                start[layout.x[i]] = least.people[i];
                for (std::size_t b = 0; b < layout.b[i].size(); ++b) start[layout.b[i][b]] = least.breaks[i][b];
            }
            for (std::size_t t = 0; t < plan.need.size(); ++t) {
                fits = fits && (!settings.seats || least.onDuty[t] <= *settings.seats);
                start[layout.over[t]] = std::max(0, least.onDuty[t] - plan.need[t]);
                start[layout.under[t]] = std::max(0, plan.need[t] - least.onDuty[t]);
            }
            if (!fits) start.clear();
        }
        first = Solve(layout.program, objectives[0], {}, start.empty() ? nullptr : &start, SecondsLeft(deadline));
    }

    if (first.hasSolution) {
        plan.status = first.optimal ? ShiftStatus::Optimal : ShiftStatus::Feasible;
        if (!first.optimal && first.objective > 0) {
            const double bound = std::ceil(first.bound - 1e-6);
            plan.gapPercent = std::max(0.0, (first.objective - bound) / first.objective * 100);
        }
        std::vector<double> values = first.values;
        // Each further objective with those before it held at their best.
        std::vector<Program::Row> held;
        double reached = first.objective;
        for (std::size_t k = 1; first.optimal && k < objectives.size() && nCols > 0; ++k) {
            Program::Row row;
            for (std::size_t c = 0; c < nCols; ++c)
                if (objectives[k - 1][c] != 0) {
                    row.cols.push_back(static_cast<int>(c));
                    row.coefs.push_back(objectives[k - 1][c]);
                }
            row.upper = reached + 0.5;  // whole-valued: no more than the best
            held.push_back(std::move(row));
            const double left = SecondsLeft(deadline);
            if (left <= 0) break;
            Solved next = Solve(layout.program, objectives[k], held, &values, left);
            if (!next.hasSolution) break;
            values = next.values;
            reached = next.objective;
            if (!next.optimal) break;
        }
        if (nCols > 0) TakeSolution(layout, values, plan);
        CountOnDuty(templates, plan, settings.intervalMinutes);
        return plan;
    }

    plan.status = first.infeasible ? ShiftStatus::Infeasible : ShiftStatus::Timeout;
    plan.people.assign(plan.shifts.size(), 0);
    plan.breaks.clear();
    for (std::size_t i = 0; i < plan.shifts.size(); ++i) plan.breaks.emplace_back(layout.b[i].size(), 0);
    CountOnDuty(templates, plan, settings.intervalMinutes);
    if (plan.status == ShiftStatus::Timeout) return plan;

    // Which intervals the caps leave short: the plan nearest to a cover,
    // the fewest agents short in all. Only when the shifts' minimums alone
    // put more on duty than the seats does it go beyond them, as little as
    // it can: an agent beyond the seats weighs more than every agent short.
    const Layout near = Build(templates, plan.shifts, plan.need, settings, Form::Diagnose);
    const std::size_t nearCols = near.program.columns.size();
    double beyondSeats = 1;
    for (int a : plan.need) beyondSeats += a;
    std::vector<double> slack(nearCols, 0);
    for (std::size_t t = 0; t < plan.need.size(); ++t) {
        if (near.under[t] >= 0) slack[near.under[t]] = 1;
        if (near.over[t] >= 0) slack[near.over[t]] = beyondSeats;
    }
    Solved d;
    if (nearCols > 0) d = Solve(near.program, slack, {}, nullptr, std::max(SecondsLeft(deadline), 1.0));
    for (std::size_t t = 0; t < plan.need.size(); ++t) {
        const bool shortHere = nearCols == 0
                                   ? plan.need[t] > 0
                                   : d.hasSolution && near.under[t] >= 0 && std::lround(d.values[near.under[t]]) > 0;
        if (shortHere) plan.uncovered.push_back(static_cast<int>(t));
        if (d.hasSolution && near.over[t] >= 0 && std::lround(d.values[near.over[t]]) > 0)
            plan.overSeats.push_back(static_cast<int>(t));
    }
    // Of those, the ones no plan within the caps covers even when no other
    // interval needs anybody: what the planner must change, where the
    // nearest plan's shortfalls may fall on others by a tie. Only when the
    // shifts' minimums fit the seats, else every such try fails for them.
    if (nCols > 0 && plan.overSeats.empty())
        for (int t : plan.uncovered) {
            if (settings.seats && plan.need[t] > *settings.seats) {  // more than the room holds
                plan.uncoverable.push_back(t);
                continue;
            }
            const double left = SecondsLeft(deadline);
            if (left <= 0) continue;
            std::vector<int> alone(plan.need.size(), 0);
            alone[t] = plan.need[t];
            const Layout one = Build(templates, plan.shifts, alone, settings, Form::Cover);
            const std::vector<double> none(one.program.columns.size(), 0);
            if (Solve(one.program, none, {}, nullptr, left).infeasible) plan.uncoverable.push_back(t);
        }
    return plan;
}

}  // namespace vosk
