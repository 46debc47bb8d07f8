// The shift planner: covering cases whose optimum is worked out by hand, a
// model with breaks and a shift past midnight against a brute-force
// enumeration of every plan, the files it refuses, and what it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "plan/ShiftCsv.h"
#include "plan/ShiftSolver.h"
#include "plan/ShiftWriters.h"

namespace vosk {
namespace {

// Reads shift templates from CSV text for the tests below. The message is compared before ok() so
// that a refused file shows the reader's own words. EXPECT is used because gtest's ASSERT macros
// cannot leave a function that returns a value, so after a failure the caller still gets whatever
// was read.
std::vector<ShiftTemplate> Templates(const std::string& csv, int interval) {
    std::vector<ShiftTemplate> t;
    const Outcome read = ReadShiftsCsv(csv, "shifts.csv", interval, t);
    EXPECT_EQ(read.message, "");
    EXPECT_TRUE(read.ok());
    return t;
}

// The counterpart for the need file, returning one entry per group. Callers pick groups by index,
// so the order in which the reader returns them matters to the tests.
std::vector<GroupNeed> Needs(const std::string& csv, int interval) {
    std::vector<GroupNeed> n;
    const Outcome read = ReadNeedCsv(csv, "need.csv", interval, n);
    EXPECT_EQ(read.message, "");
    EXPECT_TRUE(read.ok());
    return n;
}

// On duty per interval worked out from the plan's people and breaks alone.
std::vector<int> OnDutyOf(const std::vector<ShiftTemplate>& templates, const GroupShiftPlan& p, int interval) {
    // One slot per interval of a single day. The interval has to divide the day evenly, or the
    // last minutes would fall outside the vector.
    const int n = kMinutesPerDay / interval;
    std::vector<int> on(n, 0);
    for (std::size_t i = 0; i < p.shifts.size(); ++i) {
        // The plan's shifts are indices into the full template list, and its people and breaks run
        // parallel to them.
        const ShiftTemplate& s = templates[p.shifts[i]];
        // The modulo is taken before the division, so a shift past midnight wraps to the start of
        // the same day. With hourly slots, 22:00 plus 180 minutes is 1500, which becomes 60 and
        // lands in slot 1.
        for (int m = 0; m < s.length; m += interval) on[(s.start + m) % kMinutesPerDay / interval] += p.people[i];
        int onBreak = 0;
        for (std::size_t b = 0; b < p.breaks[i].size(); ++b) {
            onBreak += p.breaks[i][b];
            // breakEarliest counts minutes from the start of the shift, not from midnight, and
            // entry b holds the people whose break begins b intervals later. For a shift from
            // 08:00 with an earliest break of 60 and hourly slots, b = 1 gives 120, which is
            // 10:00.
            const int from = s.breakEarliest + static_cast<int>(b) * interval;
            for (int m = 0; m < s.breakMinutes; m += interval)
                on[(s.start + from + m) % kMinutesPerDay / interval] -= p.breaks[i][b];
        }
        // The breaks must add up to the people on the shift, since a missing break would otherwise
        // pass as extra cover. A shift without a break may have an empty list, so it is left out
        // of this check.
        if (s.breakMinutes > 0) {
            EXPECT_EQ(onBreak, p.people[i]) << s.name << ": every person takes one break";
        }
    }
    return on;
}

// One hand-solved case: two CSV texts, the settings, and the totals expected. Rows expecting
// Infeasible fill cost, people and mismatch with zeros that are not compared.
struct CoverCase {
    const char* what;
    int interval;
    const char* shifts;
    const char* need;
    // The cap on people on duty in an interval. Empty means no cap.
    std::optional<int> seats;
    ShiftObjective objective;
    ShiftStatus status;
    long long costCents;  // of the plan, when it has one
    int people;
    // The sum over the day of the absolute difference between on duty and need, so people too many
    // count as much as people too few. Long from 08:00 to 12:00 against a need of 1 at 08:00 and
    // 11:00 has one spare person in two hours, giving 2.
    int mismatch;
    const char* firstShort;  // infeasible: the first interval named
};

// Optima by hand. Costs are paid hours unless given, in hundredths.
// clang-format off
const CoverCase kCoverCases[] = {
    {"the need 2,3,1 over three hours: Early covers two, Late the last two", 60,
     "name,start,end\nEarly,08:00,10:00\nLate,09:00,11:00\n", "start,agents\n08:00,2\n09:00,3\n10:00,1\n", {},
     ShiftObjective::Cost, ShiftStatus::Optimal, 600, 3, 0, ""},
    {"a shift past midnight covers the early hours of the same day", 60,
     "name,start,end\nNight,22:00,06:00\nDay,06:00,14:00\n",
     "start,agents\n23:00,1\n02:00,2\n05:00,1\n07:00,1\n", {}, ShiftObjective::Cost, ShiftStatus::Optimal, 2400, 3,
     // Night 2 (16 h) and Day 1 (8 h); on duty beyond the need: 22:00-06:00
     // 2 against 1,2,1 at 23, 02, 05 and 0 elsewhere; 06-14 1 against 1 at 07.
     2 * 8 - 4 + 7, ""},
    {"a cheaper longer shift beats two short ones", 60,
     "name,start,end,cost\nA,08:00,10:00,10\nB,10:00,12:00,10\nLong,08:00,12:00,15.5\n",
     "start,agents\n08:00,1\n11:00,1\n", {}, ShiftObjective::Cost, ShiftStatus::Optimal, 1550, 1, 2, ""},
    {"of equal cost, fewer people", 60, "name,start,end\nHalfA,08:00,10:00\nHalfB,10:00,12:00\nWhole,08:00,12:00\n",
     "start,agents\n08:00,1\n09:00,1\n10:00,1\n11:00,1\n", {}, ShiftObjective::Cost, ShiftStatus::Optimal, 400, 1,
     0, ""},
    {"a minimum holds though nobody is needed then", 60, "name,start,end,min\nEarly,08:00,10:00,0\nLate,09:00,11:00,2\n",
     "start,agents\n08:00,1\n", {}, ShiftObjective::Cost, ShiftStatus::Optimal, 600, 3, 5, ""},
    {"the seats below the need: no cover", 60, "name,start,end\nEarly,08:00,10:00\nLate,09:00,11:00\n",
     "start,agents\n08:00,2\n09:00,3\n10:00,1\n", 2, ShiftObjective::Cost, ShiftStatus::Infeasible, 0, 0, 0,
     "09:00"},
    {"a max below the need: no cover", 60, "name,start,end,max\nEarly,08:00,10:00,1\nLate,09:00,11:00,\n",
     "start,agents\n08:00,2\n09:00,1\n", {}, ShiftObjective::Cost, ShiftStatus::Infeasible, 0, 0, 0, "08:00"},
    {"an hour no shift covers", 60, "name,start,end\nEarly,08:00,10:00\n", "start,agents\n08:00,1\n12:00,1\n", {},
     ShiftObjective::Cost, ShiftStatus::Infeasible, 0, 0, 0, "12:00"},
    {"mismatch within the seats: one short at 09:00 and one more elsewhere is the least", 60,
     "name,start,end\nEarly,08:00,10:00\nLate,09:00,11:00\n", "start,agents\n08:00,2\n09:00,3\n10:00,1\n", 2,
     ShiftObjective::Mismatch, ShiftStatus::Optimal, 400, 2, 2, ""},
    {"mismatch: a shift longer than the need costs mismatch where nobody is needed", 60,
     "name,start,end\nLong,08:00,12:00\n", "start,agents\n08:00,1\n09:00,1\n", {}, ShiftObjective::Mismatch,
     ShiftStatus::Optimal, 0, 0, 2, ""},
    {"mismatch where a cover would need a person less than a shift's min", 60,
     "name,start,end,min\nLong,08:00,12:00,1\n", "start,agents\n08:00,1\n09:00,1\n", {}, ShiftObjective::Mismatch,
     ShiftStatus::Optimal, 400, 1, 2, ""},
    {"quarter hours: the break leaves a gap another shift fills", 15,
     "name,start,end,break_minutes,break_earliest,break_latest\nA,08:00,09:00,15,08:30,08:45\nB,08:30,08:45,,,\n",
     "start,agents\n08:00,1\n08:15,1\n08:30,1\n08:45,1\n", {}, ShiftObjective::Cost, ShiftStatus::Optimal, 100, 2, 0,
     ""},
};
// clang-format on

TEST(ShiftPlan, CoversTheNeedAtTheCostWorkedOutByHand) {
    // Ties are settled by cost and then by people, and some rows rest on that. In the mismatch row
    // with Long and a need at 08:00 and 09:00, nobody at all gives a mismatch of 2, and so does
    // one person, who is spare at 10:00 and 11:00. The plan costing 0 must win.
    for (const CoverCase& c : kCoverCases) {
        SCOPED_TRACE(c.what);
        const auto templates = Templates(c.shifts, c.interval);
        const auto needs = Needs(c.need, c.interval);
        // Stops the test here because needs[0] is read below.
        ASSERT_EQ(needs.size(), 1u);
        ShiftSettings settings;
        settings.intervalMinutes = c.interval;
        settings.seats = c.seats;
        settings.objective = c.objective;
        const GroupShiftPlan p = PlanGroupShifts(templates, needs[0], settings);
        // Comparing the words instead of the enum values makes a failure readable. It is an ASSERT
        // because the status decides which of the checks below make sense.
        ASSERT_EQ(ShiftStatusWord(p.status), std::string(ShiftStatusWord(c.status)));
        if (c.status == ShiftStatus::Infeasible) {
            ASSERT_FALSE(p.uncovered.empty());
            // The list holds interval numbers, so multiplying by the interval gives minutes of the
            // day: slot 9 of an hourly grid is 540, printed as 09:00.
            EXPECT_EQ(ClockText(p.uncovered.front() * c.interval), c.firstShort);
            ASSERT_FALSE(p.uncoverable.empty()) << "no plan covers it even alone";
            // In these rows the first short interval is also out of reach by itself: a seat cap of
            // 2 under a need of 3, a max of 1 under a need of 2, or no shift at that hour. Both
            // lists must therefore begin at the same place.
            EXPECT_EQ(ClockText(p.uncoverable.front() * c.interval), c.firstShort);
            continue;
        }
        // Totals are compared, not the mix of shifts, because several mixes can tie. With two
        // seats and the mismatch objective, one Early with one Late and two Early with no Late
        // both cost 400 and miss by 2.
        EXPECT_EQ(p.totalCostCents(templates), c.costCents);
        EXPECT_EQ(p.totalPeople(), c.people);
        EXPECT_EQ(p.mismatch(), c.mismatch);
        // Recounts the cover from people and breaks, so an error in the planner's own onDuty
        // cannot hide behind correct totals.
        EXPECT_EQ(p.onDuty, OnDutyOf(templates, p, c.interval));
        for (std::size_t t = 0; t < p.need.size(); ++t) {
            // The need is a floor under the Cost objective alone. Under Mismatch a plan may fall
            // short and pays for it in the score.
            if (c.objective == ShiftObjective::Cost) {
                EXPECT_GE(p.onDuty[t], p.need[t]) << t;
            }
            // The cap is held against people on duty after breaks are taken off, not against the
            // people assigned.
            if (c.seats) {
                EXPECT_LE(p.onDuty[t], *c.seats) << t;
            }
        }
    }
}

TEST(ShiftPlan, EarlyTwoLateOne) {
    // The one case whose mix no tie can change.
    const auto templates = Templates("name,start,end\nEarly,08:00,10:00\nLate,09:00,11:00\n", 60);
    const auto needs = Needs("start,agents\n08:00,2\n09:00,3\n10:00,1\n", 60);
    // Runs on default settings, so a changed default in ShiftSettings changes what this test
    // plans.
    const GroupShiftPlan p = PlanGroupShifts(templates, needs[0], ShiftSettings{});
    // Early alone covers 08:00, so it needs 2, and Late alone covers 10:00, so it needs 1.
    // Together they give the 3 wanted at 09:00, and anyone more would add cost.
    EXPECT_EQ(p.people, (std::vector<int>{2, 1}));
}

// A template with a blank group, here Any, is open to both groups, while Desk and Help belong to
// one each.
TEST(ShiftPlan, GroupsArePlannedEachWithItsOwnTemplatesAndCaps) {
    const auto templates = Templates(
        "name,start,end,group,min,max\nDesk,08:00,12:00,Sales,,\nAny,08:00,10:00,,,2\nHelp,10:00,12:00,Help,,\n", 60);
    const auto needs =
        Needs("group,start,agents\nSales,08:00,3\nSales,11:00,1\nHelp,08:00,2\nHelp,10:00,1\nHelp,11:00,1\n", 60);
    // Groups are expected in the order they first appear in the file: Sales at 0, Help at 1.
    ASSERT_EQ(needs.size(), 2u);
    const GroupShiftPlan sales = PlanGroupShifts(templates, needs[0], ShiftSettings{});
    const GroupShiftPlan help = PlanGroupShifts(templates, needs[1], ShiftSettings{});
    // Sales: Desk and Any; Any's max of 2 holds in each group.
    EXPECT_EQ(sales.shifts, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(sales.totalCostCents(templates), 800);  // Desk 1 (4 h), Any 2 (2 h each)
    // These are positions in the whole template list, not in the group's share of it, which is why
    // Help gets 1 and 2.
    EXPECT_EQ(help.shifts, (std::vector<std::size_t>{1, 2}));
    // Help needs two people at 08:00, which Any alone can supply. Sales already uses 2 of Any, so
    // a max shared between the groups would leave Help without a plan.
    EXPECT_EQ(help.totalCostCents(templates), 600);  // Any 2, Help 1
}

TEST(ShiftPlan, ASearchCutShortKeepsItsPlanAndSaysHowFarItMayBe) {
    // A day of quarter hours on 30 overlapping templates with breaks, far
    // more than 10 ms of search from its proven best (the benchmark's day).
    std::string csv = "name,start,end,break_minutes,break_earliest,break_latest\n";
    // Sixteen shifts of 8.5 hours starting each half hour from 06:00 to 13:30. The last ends at
    // 22:00, so the minutes given to ClockText stay within the day. Breaks lie between 3 and 6
    // hours into the shift.
    for (int i = 0; i < 16; ++i) {
        const int s = 360 + 30 * i;
        csv += "F" + std::to_string(i) + "," + ClockText(s) + "," + ClockText(s + 510) + ",30," + ClockText(s + 180) +
               "," + ClockText(s + 360) + "\n";
    }
    // Five shifts of 6 hours starting from 08:00 to 16:00, with a quarter-hour break between 2 and
    // 4.5 hours in.
    for (int i = 0; i < 5; ++i) {
        const int s = 480 + 120 * i;
        csv += "S" + std::to_string(i) + "," + ClockText(s) + "," + ClockText(s + 360) + ",15," + ClockText(s + 120) +
               "," + ClockText(s + 270) + "\n";
    }
    // Eight shifts of 4 hours without a break, starting each hour from 10:00 to 17:00.
    for (int i = 0; i < 8; ++i)
        csv += "H" + std::to_string(i) + "," + ClockText(600 + 60 * i) + "," + ClockText(840 + 60 * i) + ",,,\n";
    // The one template on duty between 22:00 and 06:00, where the need stays at its base of 2.
    csv += "Night,22:00,07:00,60,01:00,05:00\n";
    const auto templates = Templates(csv, 15);
    // Built directly instead of read from CSV: 96 quarter hours with a base need of 2.
    GroupNeed need{"", std::vector<int>(96, 2)};
    for (int q = 28; q < 88; ++q) {
        // The middle of the quarter hour, in hours. Slots 28 to 87 run from 07:00 up to 22:00.
        const double h = q / 4.0 + 0.125;
        // Two humps are added, around 11:00 and 15:30, and the 0.5 makes the cast round to the
        // nearest whole person. At slot 44, h is 11.125 and the humps give about 27.95 and 0.84,
        // so 29 is added to the base for a need of 31.
        need.agents[q] += static_cast<int>(28 * std::exp(-std::pow((h - 11) / 3, 2)) +
                                           18 * std::exp(-std::pow((h - 15.5) / 2.5, 2)) + 0.5);
    }
    ShiftSettings settings;
    settings.intervalMinutes = 15;
    settings.objective = ShiftObjective::Mismatch;
    // Below the peak need, so full cover is impossible and a Cost run would have no plan. The
    // Mismatch objective still has one.
    settings.seats = 26;
    settings.timeLimitSeconds = 0.001;
    const GroupShiftPlan p = PlanGroupShifts(templates, need, settings);
    // Feasible means a plan was found but not proven best. If the search finished within the limit
    // the status would differ, so this depends on the model staying large for the time allowed.
    ASSERT_EQ(p.status, ShiftStatus::Feasible);
    EXPECT_GT(p.gapPercent, 0);
    EXPECT_LE(p.gapPercent, 100);
    // A plan from an interrupted search must still keep the break and seat rules. Only its
    // distance from the best is left open.
    EXPECT_EQ(p.onDuty, OnDutyOf(templates, p, 15));
    for (int on : p.onDuty) EXPECT_LE(on, 26);
}

// ---- Against a brute-force model --------------------------------------------

// The best plan by trying every one: each template's people from its min to
// its max, and every way of spreading them over its break starts, scored
// as (primary objective, cost, people). Its own arithmetic throughout.
struct Best {
    // Needed because a score of zeros is also a valid result, so the score alone cannot say that
    // no plan exists.
    bool found = false;
    // Tuples compare from left to right, which gives the order of the tie-breaks.
    std::tuple<long long, long long, int> score;
};

// Works in two stages: it lists the options of each template separately, then combines one option
// per template and keeps the lowest score. The work is the product of the option counts, so it
// suits only a few templates with small maxima.
Best BruteForce(const std::vector<ShiftTemplate>& t, const std::vector<int>& need, int interval,
                std::optional<int> seats, ShiftObjective objective) {
    const int n = kMinutesPerDay / interval;
    // One way to staff a single template: its effect on each slot with breaks already taken off,
    // and its total cost and people.
    struct Option {
        std::vector<int> on;
        long long cost;
        int people;
    };
    std::vector<std::vector<Option>> options(t.size());
    for (std::size_t s = 0; s < t.size(); ++s) {
        const int len = t[s].length / interval, first = t[s].start / interval, br = t[s].breakMinutes / interval;
        // The number of possible break starts. The whole break must end by breakLatest, hence the
        // subtraction of its own length. A 60-minute break between 11:00 and 13:30 on half hours
        // gives 5 - 2 + 1 = 4, from 11:00 to 12:30.
        const int k = br ? (t[s].breakLatest - t[s].breakEarliest) / interval - br + 1 : 0;
        // Cost per person in hundredths. Without a cost of its own a shift costs its paid hours,
        // and 100 per 60 minutes is 5/3 per minute: 240 minutes less a break of 30 gives 210 * 5 /
        // 3 = 350.
        const int cost = t[s].costCents ? static_cast<int>(*t[s].costCents) : (t[s].length - t[s].breakMinutes) * 5 / 3;
        // Dereferences max, so each template passed in must have one set.
        for (int x = t[s].min; x <= *t[s].max; ++x) {
            // Every split of x people over k break starts.
            std::vector<int> split(std::max(k, 1), 0);
            // A std::function, because the lambda has to call itself by name.
            std::function<void(int, int)> spread = [&](int at, int left) {
                // The last break start takes everyone left over, so each split adds up to x. Three
                // people over four starts make 20 splits. Without a break it stops at once, and
                // the break loop below runs zero times.
                if (at == static_cast<int>(split.size()) - 1 || k == 0) {
                    split[at] = left;
                    Option o{std::vector<int>(n, 0), 1LL * cost * x, x};
                    for (int j = 0; j < len; ++j) o.on[(first + j) % n] += x;
                    for (int b = 0; b < k; ++b)
                        for (int j = 0; j < br; ++j)
                            o.on[(first + t[s].breakEarliest / interval + b + j) % n] -= split[b];
                    options[s].push_back(std::move(o));
                    return;
                }
                for (int v = 0; v <= left; ++v) {
                    split[at] = v;
                    spread(at + 1, left - v);
                }
            };
            spread(0, x);
        }
    }
    Best best;
    std::vector<int> on(n, 0);
    // Chooses an option for template s and recurses. The vector on is shared by all levels and
    // holds the sum of the options chosen so far. With four break starts and up to 3 people a
    // template has 1 + 4 + 10 + 20 = 35 options.
    std::function<void(std::size_t, long long, int)> pick = [&](std::size_t s, long long cost, int people) {
        if (s == t.size()) {
            long long mismatch = 0;
            for (int i = 0; i < n; ++i) {
                // Seats and need are tested once each template has its option, because a later
                // template could still raise the cover, or lower nothing but raise the count past
                // the cap.
                if (seats && on[i] > *seats) return;
                if (objective == ShiftObjective::Cost && on[i] < need[i]) return;
                mismatch += std::abs(on[i] - need[i]);
            }
            // Under Cost the first two entries are the same, which changes no comparison and keeps
            // one tuple shape for both objectives.
            auto score = std::make_tuple(objective == ShiftObjective::Cost ? cost : mismatch, cost, people);
            if (!best.found || score < best.score) best = {true, score};
            return;
        }
        for (const Option& o : options[s]) {
            // Adds the option, recurses, then takes it off again, so the next option starts from
            // the same sums. The early returns above leave on untouched, so the undo holds for
            // rejected plans too.
            for (int i = 0; i < n; ++i) on[i] += o.on[i];
            pick(s + 1, cost + o.cost, people + o.people);
            for (int i = 0; i < n; ++i) on[i] -= o.on[i];
        }
    };
    pick(0, 0, 0);
    return best;
}

TEST(ShiftPlan, WithBreaksAgreesWithEveryPlanTried) {
    // Half hours: breaks of 30 and 60 minutes in windows, a shift without
    // one at a cost of its own, and one past midnight with its break after.
    const auto templates = Templates(
        "name,start,end,cost,max,break_minutes,break_earliest,break_latest\n"
        "A,08:00,12:00,,3,30,09:00,11:00\n"
        "B,10:00,14:00,,3,60,11:00,13:30\n"
        "C,09:00,13:00,3.5,3,,,\n"
        "D,23:00,03:00,,3,30,00:00,02:00\n",
        30);
    ASSERT_EQ(templates.size(), 4u);
    // A fixed seed, and the raw output taken modulo instead of through a distribution. The
    // standard fixes what mt19937 yields but not how distributions use it, so the needs are the
    // same on each platform.
    std::mt19937 random(20270103);
    int compared = 0;
    for (int round = 0; round < 4; ++round) {
        GroupNeed need{"", std::vector<int>(48, 0)};
        for (int i = 16; i < 28; ++i) need.agents[i] = static_cast<int>(random() % 4);  // 08:00 to 13:30
        // The slots from 23:00 to 02:30, the hours of shift D, so the wrap past midnight and the
        // break after it are put to use.
        for (int i : {46, 47, 0, 1, 2, 3, 4, 5}) need.agents[i] = static_cast<int>(random() % 3);
        for (ShiftObjective objective : {ShiftObjective::Cost, ShiftObjective::Mismatch}) {
            for (std::optional<int> seats : {std::optional<int>(), std::optional<int>(3)}) {
                SCOPED_TRACE("round " + std::to_string(round) +
                             (objective == ShiftObjective::Cost ? " cost" : " mismatch") + (seats ? " seats 3" : ""));
                ShiftSettings settings;
                settings.intervalMinutes = 30;
                settings.objective = objective;
                settings.seats = seats;
                const GroupShiftPlan p = PlanGroupShifts(templates, need, settings);
                const Best b = BruteForce(templates, need.agents, 30, seats, objective);
                // The two must also agree when there is no plan, as when a random need cannot be
                // covered within the limits.
                if (!b.found) {
                    EXPECT_EQ(p.status, ShiftStatus::Infeasible);
                    continue;
                }
                ASSERT_EQ(p.status, ShiftStatus::Optimal);
                EXPECT_EQ(p.onDuty, OnDutyOf(templates, p, 30));
                const long long cost = p.totalCostCents(templates);
                // Scores are compared, not the plans, since different plans can share the best
                // score.
                EXPECT_EQ(
                    std::make_tuple(objective == ShiftObjective::Cost ? cost : p.mismatch(), cost, p.totalPeople()),
                    b.score);
                ++compared;
            }
        }
    }
    // Four rounds, two objectives and two seat settings make 16 cases. Without this bound the test
    // could pass with nearly all of them ending in the infeasible branch.
    EXPECT_GE(compared, 8) << "too few cases had a plan to compare";
}

// ---- Files refused ----------------------------------------------------------

TEST(ShiftFiles, BadFilesSayWhereAndWhy) {
    // A whole file as text and the beginning of the message it must produce.
    struct Bad {
        bool shifts;  // else the need
        const char* text;
        const char* said;
    };
    // The number in the message is the line in the file, with the header as 1 and blank lines
    // counted. The second 08:00 that follows an empty line is therefore reported at need.csv:4.
    const Bad cases[] = {
        {true, "name,start,end,colour\nA,08:00,10:00,red\n",
         "shifts.csv:1: the header names an unknown column 'colour'"},
        {true, "name,start\nA,08:00\n", "shifts.csv:1: the header names no 'end' column"},
        {true, "name,start,end\nA,08:07,10:00\n", "shifts.csv:2: the start '08:07' is off the 15-minute grid"},
        {true, "name,start,end\nA,08:00,25:00\n", "shifts.csv:2: the end '25:00' is not a time of day"},
        {true, "name,start,end,min,max\nA,08:00,10:00,3,2\n", "shifts.csv:2: the min 3 is above the max 2"},
        {true, "name,start,end,break_minutes\nA,08:00,10:00,120\n",
         "shifts.csv:2: the break of 120 minutes is not shorter than the shift (120 minutes)"},
        {true, "name,start,end,break_minutes\nA,08:00,10:00,20\n",
         "shifts.csv:2: the break of 20 minutes is not a whole number of 15-minute intervals"},
        {true, "name,start,end,break_minutes,break_earliest,break_latest\nA,08:00,12:00,30,07:00,11:00\n",
         "shifts.csv:2: the break_earliest 07:00 is outside the shift 08:00-12:00"},
        {true, "name,start,end,break_minutes,break_earliest,break_latest\nA,22:00,02:00,30,23:00,03:00\n",
         "shifts.csv:2: the break_latest 03:00 is outside the shift 22:00-02:00"},
        {true, "name,start,end,break_minutes,break_earliest,break_latest\nA,08:00,12:00,60,10:00,10:30\n",
         "shifts.csv:2: the break of 60 minutes does not fit between 10:00 and 10:30"},
        {true, "name,start,end,break_earliest\nA,08:00,12:00,10:00\n", "shifts.csv:2: a break window without"},
        {true, "name,start,end,cost\nA,08:00,12:00,1.234\n", "shifts.csv:2: the cost '1.234' is not an amount"},
        {true, "name,start,end\nA,08:00,12:00\n\"A\",09:00,10:00\n", "shifts.csv:3: the shift 'A' comes twice"},
        {true, "name,start,end\nA,08:00\n", "shifts.csv:2: 2 fields where the header names 3"},
        {true, "name,start,end\n\"A,08:00,12:00\n", "shifts.csv:2: a quoted field is not closed"},
        {true, "name,start,end\n", "shifts.csv:1: no shifts after the header"},
        {true, "name,start,end\nTotal,08:00,12:00\n",
         "shifts.csv:2: the shift name 'Total' is the word of the totals lines"},
        {true, "name,start,end\nA\x1b[2J,08:00,12:00\n",
         "shifts.csv:2: the shift name 'A\x1b[2J' holds the control byte \\x1b"},
        {false, "group,start,agents\n\"S\x07\",08:00,1\n", "need.csv:2: the group name 'S\x07' holds"},
        {false, "start,agents,skill\n08:00,1,x\n", "need.csv:1: the header names an unknown column 'skill'"},
        {false, "start,agents\n08:10,1\n", "need.csv:2: the start '08:10' is off the 15-minute grid"},
        {false, "start,agents\n08:00,1\n\n08:00,2\n", "need.csv:4: the start 08:00 comes twice"},
        {false, "start,agents\n08:00,1.5\n", "need.csv:2: the agents '1.5' is not a whole number"},
        {false, "start,agents\n08:00,-1\n", "need.csv:2: the agents '-1' is not a whole number"},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.text);
        std::string why;
        if (b.shifts) {
            std::vector<ShiftTemplate> t;
            why = ReadShiftsCsv(b.text, "shifts.csv", 15, t).message;
        } else {
            std::vector<GroupNeed> n;
            why = ReadNeedCsv(b.text, "need.csv", 15, n).message;
        }
        // rfind with position 0 can match at the very beginning alone, so this is a starts-with
        // test. It lets an expected text stop early, as "a break window without" does.
        EXPECT_EQ(why.rfind(b.said, 0), 0u) << why;
    }
}

TEST(ShiftFiles, ReadsTimesBreaksAndCostsAsMeant) {
    // Columns matched as in the other CSVs; a quoted name with a comma;
    // CR LF line ends; an end of 24:00 and one before the start.
    const auto t = Templates(
        "Name,Start,End,Break Minutes,Break-Earliest,break_latest,COST\r\n"
        "\"Late, long\",16:00,24:00,30,18:00,20:00,\r\n"
        "Night,22:00,06:00,60,,,100\r\n",
        30);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].name, "Late, long");
    EXPECT_EQ(t[0].length, 480);
    // An end of 24:00 wraps to 0, so the duration has to come from length and not from end minus
    // start.
    EXPECT_EQ(t[0].end(), 0);
    EXPECT_EQ(t[0].breakStarts(30), (std::vector<int>{120, 150, 180, 210}));  // 18:00 to 19:30
    EXPECT_EQ(t[0].cost(), 750);                                              // 7.5 paid hours
    EXPECT_EQ(t[1].length, 480);
    // Without a window the break may lie anywhere: 16 half hours less the 2 of the break, plus 1,
    // make 15 starts.
    EXPECT_EQ(t[1].breakStarts(30).size(), 15u);  // anywhere in the shift: 22:00 to 05:00
    // A cost in the file replaces the paid hours: 100 is stored as 10000 hundredths.
    EXPECT_EQ(t[1].cost(), 10000);
    // A need without a group; hours not given need nobody.
    const auto n = Needs("start,agents\n09:30,4\n", 30);
    ASSERT_EQ(n.size(), 1u);
    EXPECT_EQ(n[0].agents.size(), 48u);
    // 09:30 is minute 570, and 570 / 30 is slot 19.
    EXPECT_EQ(n[0].agents[19], 4);
    EXPECT_EQ(std::count(n[0].agents.begin(), n[0].agents.end(), 0), 47);
}

// ---- What is written --------------------------------------------------------

TEST(ShiftWriters, PlanCoverageAndJsonLines) {
    const auto templates = Templates(
        "name,start,end,break_minutes,break_earliest,break_latest\n"
        "Day,08:00,12:00,60,09:00,11:00\n=Sum,10:00,12:00,,,\n",
        60);
    // Filled in by hand without the solver, so the expected output depends on the counting and the
    // writers alone.
    GroupShiftPlan p;
    p.group = "Sales";
    p.status = ShiftStatus::Optimal;
    p.shifts = {0, 1};
    p.people = {3, 1};
    // One person breaks at 09:00 and two at 10:00, together the 3 on Day. The second shift has no
    // break and so an empty list.
    p.breaks = {{1, 2}, {}};
    p.need.assign(24, 0);
    p.need[8] = 3;
    p.need[9] = 2;
    p.need[10] = 3;
    p.need[11] = 4;
    // Must follow the lines that set shifts, people and breaks, as it derives the cover from them.
    // At 10:00 that is 3 - 2 + 1 = 2 against a need of 3, the single short interval in the totals
    // line.
    CountOnDuty(templates, p, 60);
    GroupShiftPlan none;
    none.group = "Help";
    none.status = ShiftStatus::Infeasible;
    none.need.assign(24, 0);
    none.onDuty = none.onBreak = none.need;
    // Shift lines leave the plan-wide columns blank, and a group without a plan gets just a totals
    // line with its status. The apostrophe before =Sum keeps a spreadsheet from reading the name
    // as a formula.
    EXPECT_EQ(ShiftPlanCsv(templates, {p, none}),
              "group,shift,start,end,people,paid_hours,cost,mismatch,short_intervals,status,gap_percent\n"
              "Sales,Day,08:00,12:00,3,9,9,,,,\n"
              "Sales,'=Sum,10:00,12:00,1,2,2,,,,\n"
              "Sales,total,,,4,11,11,1,1,optimal,0.00\n"
              "Help,total,,,,,,,,infeasible,\n");
    const std::string coverage = CoverageCsv({p}, 60);
    EXPECT_EQ(coverage.substr(0, coverage.find('\n')), "group,start,need,on_duty,on_break,difference");
    // 09:00: 3 on the shift, 1 on break; 10:00: 2 on break, and =Sum.
    EXPECT_NE(coverage.find("\nSales,08:00,3,3,0,0\nSales,09:00,2,2,1,0\nSales,10:00,3,2,2,-1\n"
                            "Sales,11:00,4,4,0,0\nSales,12:00,0,0,0,0\n"),
              std::string::npos)
        << coverage;
    // What is blank in the CSV becomes null here, and the breaks are listed by clock time, which
    // the CSV does not show.
    const std::string json = ShiftPlanJson(templates, {p}, 60);
    EXPECT_NE(json.find("\"shift\":\"Day\",\"start\":\"08:00\",\"end\":\"12:00\",\"people\":3,\"paid_hours\":9,"
                        "\"cost\":9,\"mismatch\":null,\"short_intervals\":null,\"status\":null,\"gap_percent\":null,"
                        "\"breaks\":[{\"start\":\"09:00\",\"people\":1},{\"start\":\"10:00\",\"people\":2}]}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"shift\":\"total\",\"start\":null,\"end\":null,\"people\":4"), std::string::npos) << json;
    EXPECT_NE(json.find("{\"group\":\"Sales\",\"start\":\"10:00\",\"need\":3,\"on_duty\":2,\"on_break\":2,"
                        "\"difference\":-1}"),
              std::string::npos)
        << json;
    EXPECT_EQ(HundredthsText(725), "7.25");
    // A trailing zero is dropped, while the case of 5 below needs a zero put in to give 0.05.
    EXPECT_EQ(HundredthsText(750), "7.5");
    EXPECT_EQ(HundredthsText(5), "0.05");
}

}  // namespace
}  // namespace vosk
