// ccsplan --shifts, the program: a need file and a day plan turned into
// people per shift, the files it writes beside its standard output, and
// its exit codes (nothing written for a bad file, 1 when there is no plan).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vosk {
namespace {

namespace fs = std::filesystem;

class ShiftCli : public ::testing::Test {
protected:
    std::string bin = std::string(VOSK_BINARY_DIR) + "/ccsplan";
    // The test's name is part of the path, so tests of this fixture do not share files. The name
    // can be asked for here because the fixture is built while its test is the current one.
    fs::path dir = fs::path(VOSK_BINARY_DIR) / "tmp-ccsplan-shifts" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // What the last run() printed. Each run replaces both, so a test that needs an earlier output
    // has to copy it first.
    std::string out, err;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // A file that is not there reads as "", the same as an empty one, so the tests ask fs::exists
    // when they mean that nothing was written.
    std::string read(const std::string& name) {
        std::ifstream f(dir / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Runs the program inside the test's directory, so args can name files without a path.
    // Standard output and standard error go to the files "out" and "err" there and are read back
    // into the members. A shell that did not exit normally gives -1, which matches none of the
    // codes expected here.
    int run(const std::string& args) {
        std::string cmd = "cd '" + dir.string() + "' && " + bin + " " + args + " >out 2>err";
        int st = std::system(cmd.c_str());
        out = read("out");
        err = read("err");
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
};

// A CSV text's records as column name to cell (no quoted fields here).
std::vector<std::map<std::string, std::string>> Records(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Starts the line with one empty cell, so there is a cell to append to before the first
        // comma. A comma opens the next one, so ",total," becomes "", "total" and "".
        lines.emplace_back(1);
        for (char c : line) {
            if (c == ',') lines.back().emplace_back();
            else lines.back().back() += c;
        }
    }
    std::vector<std::map<std::string, std::string>> out;
    // Record 0 is the header and gives the keys. Text without lines gives no records, and lines[0]
    // is then never touched.
    for (std::size_t r = 1; r < lines.size(); ++r) {
        std::map<std::string, std::string> m;
        // A short line leaves its last columns out of the map, and cells past the header are
        // dropped. Looking up a column that is not there with [] gives "".
        for (std::size_t i = 0; i < lines[0].size() && i < lines[r].size(); ++i) m[lines[0][i]] = lines[r][i];
        out.push_back(m);
    }
    return out;
}

TEST_F(ShiftCli, NeedFileGivesThePlanTheCoverageAndAPicture) {
    write("shifts.csv", "name,start,end\nEarly,08:00,10:00\nLate,09:00,11:00\n");
    write("need.csv", "start,agents\n08:00,2\n09:00,3\n10:00,1\n");
    ASSERT_EQ(run("--shifts shifts.csv --need need.csv --coverage cov.csv --plot plan.svg"), 0) << err;
    // Early's 2 people give 2, 2, 0 over the three hours and Late's 1 gives 0, 1, 1, which add up
    // to the need of 2, 3, 1. Paid hours are people times two hours, 4 and 2, and without a cost
    // column the cost equals them.
    EXPECT_EQ(out,
              "group,shift,start,end,people,paid_hours,cost,mismatch,short_intervals,status,gap_percent\n"
              ",Early,08:00,10:00,2,4,4,,,,\n"
              ",Late,09:00,11:00,1,2,2,,,,\n"
              ",total,,,3,6,6,0,0,optimal,0.00\n");
    EXPECT_EQ(err, "");
    auto cov = Records(read("cov.csv"));
    ASSERT_EQ(cov.size(), 24u);  // every hour of the day
    EXPECT_EQ(cov[0]["start"], "00:00");
    // The rows start at 00:00 and are an hour apart, so the row's index is its hour.
    for (int h = 8; h <= 10; ++h) {
        EXPECT_EQ(cov[h]["on_duty"], cov[h]["need"]) << h;
        EXPECT_EQ(cov[h]["difference"], "0") << h;
    }
    const std::string svg = read("plan.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find(">Need</text>"), std::string::npos);
    EXPECT_NE(svg.find(">On duty</text>"), std::string::npos);
    // Drawing the picture needs rsvg-convert. Where it is absent or fails, the command's exit code
    // is not 0 and the size check is left out instead of failing the test.
    if (std::system(
            ("rsvg-convert '" + (dir / "plan.svg").string() + "' -o '" + (dir / "plan.png").string() + "' 2>/dev/null")
                .c_str()) == 0) {
        EXPECT_GT(fs::file_size(dir / "plan.png"), 1000u);
    }

    ASSERT_EQ(run("--json --shifts shifts.csv --need need.csv"), 0) << err;
    EXPECT_EQ(out.rfind("{\"shifts\":[", 0), 0u) << out;
    EXPECT_NE(out.find("\"coverage\":["), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 4), "\n]}\n");
}

TEST_F(ShiftCli, ADayPlanIsCoveredByItsAgentsToSchedule) {
    // Sales comes before Help and its 09:00 line before its 08:00 one, so neither groups nor
    // starts are in sorted order.
    write("day.csv",
          "group,start,sizing,count,duration,wrap,lost\n"
          "Sales,09:00,calls,40,3:00,0:30,0\n"
          "Sales,08:00,calls,20,3:00,0:30,0\n"
          "Sales,08:30,calls,60,3:00,0:30,0\n"
          "Help,08:00,calls,10,5:00,1:00,0\n"
          "Help,08:30,calls,10,5:00,1:00,0\n");
    // Morning names no group and serves both, while Short is for Sales alone, so Help can be
    // covered only by Morning.
    write("shifts.csv",
          "name,start,end,group,break_minutes,break_earliest,break_latest\n"
          "Morning,07:30,10:30,,30,08:00,10:00\n"
          "Short,08:30,09:30,Sales,,,\n");
    const std::string sizing = "--interval 30 --service-level 80/20 --csv day.csv";
    ASSERT_EQ(run(sizing), 0) << err;
    // Kept as a copy, because the next run overwrites out.
    const std::string dayPlan = out;
    std::map<std::string, std::string> scheduled;
    // Keyed by group and start, as "Sales 08:30", since both groups have an 08:00 and an 08:30.
    // The total lines are no intervals and are skipped.
    for (auto& r : Records(dayPlan))
        if (r["start"] != "total") scheduled[r["group"] + " " + r["start"]] = r["scheduled_agents"];
    ASSERT_EQ(scheduled.size(), 5u);

    ASSERT_EQ(run(sizing + " --shifts shifts.csv --coverage cov.csv --day-plan day-out.csv"), 0) << err;
    // With shifts, standard output carries the shift plan, and the day plan goes to the named
    // file, byte for byte as the sizing alone printed it.
    EXPECT_EQ(read("day-out.csv"), dayPlan);
    auto plan = Records(out);
    int totals = 0;
    for (auto& r : plan)
        if (r["shift"] == "total") {
            ++totals;
            EXPECT_EQ(r["status"], "optimal") << r["group"];
            EXPECT_EQ(r["short_intervals"], "0") << r["group"];
        }
    // One total for Sales and one for Help.
    EXPECT_EQ(totals, 2);
    EXPECT_EQ(plan.front()["group"], "Sales") << "groups in the order they first come";
    int seen = 0;
    for (auto& r : Records(read("cov.csv"))) {
        auto it = scheduled.find(r["group"] + " " + r["start"]);
        // Coverage also has rows for intervals the day plan does not name, and their need is 0.
        // Counting the matches in seen shows that the five planned intervals all turned up, which
        // the comparison alone would not.
        EXPECT_EQ(r["need"], it == scheduled.end() ? "0" : it->second) << r["group"] << " " << r["start"];
        seen += it != scheduled.end();
        // At least, not equal: a shift is worked at its full length, so people may also be on duty
        // where fewer are needed.
        EXPECT_GE(std::stoi(r["on_duty"]), std::stoi(r["need"]));
    }
    EXPECT_EQ(seen, 5);
    // Groups without starts are no day of intervals: refused, nothing written.
    write("groups.csv", "group,sizing,count,duration,wrap,lost\nSales,calls,40,3:00,0:30,0\n");
    EXPECT_EQ(run("--interval 30 --service-level 80/20 --csv groups.csv --shifts shifts.csv --day-plan d.csv "
                  "--coverage c.csv"),
              2);
    EXPECT_NE(err.find("groups.csv: cannot plan shifts: no intervals"), std::string::npos) << err;
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs::exists(dir / "d.csv"));
    EXPECT_FALSE(fs::exists(dir / "c.csv"));
    // A forecast is sized for a service level before it can be covered.
    EXPECT_EQ(run("--interval 30 --csv day.csv --shifts shifts.csv"), 2);
    EXPECT_NE(err.find("--shifts with a forecast needs --service-level"), std::string::npos) << err;
}

TEST_F(ShiftCli, AWholeDayOfQuarterHoursWithQuietNights) {
    // 96 quarter hours, no calls from 22:00 to 07:00, covered by day shifts
    // with breaks and a night shift past midnight.
    std::string day = "start,sizing,count,duration,wrap,lost\n";
    for (int q = 0; q < 96; ++q) {
        const int h = q / 4;
        // Calls climb by 3 an hour from 07:00, jump at noon and then fall until 22:00, with q % 3
        // making neighbouring quarters differ. 11:00 is q = 44 and gives 10 + 3 * 4 + 2 = 24,
        // 12:00 gives 10 + 3 * 10 + 0 = 40, and 21:45 gives 10 + 3 * 1 + 0 = 13.
        const int calls = h < 7 || h >= 22 ? 0 : 10 + 3 * (h < 12 ? h - 7 : 22 - h) + q % 3;
        char line[64];
        std::snprintf(line, sizeof line, "%02d:%02d,calls,%d,3:00,0:30,10\n", h, q % 4 * 15, calls);
        day += line;
    }
    write("day.csv", day);
    write("shifts.csv",
          "name,start,end,break_minutes,break_earliest,break_latest\n"
          "Early,07:00,15:30,30,10:00,13:00\n"
          "Mid,09:00,17:30,30,12:00,15:00\n"
          "Late,13:30,22:00,30,16:00,19:00\n"
          "Part,10:00,14:00,,,\n"
          "Night,21:00,07:00,60,00:00,05:00\n");
    const std::string sizing = "--interval 15 --service-level 80/20 --csv day.csv";
    ASSERT_EQ(run(sizing), 0) << err;
    std::map<std::string, std::string> scheduled;
    for (auto& r : Records(out))
        if (r["start"] != "total") scheduled[r["start"]] = r["scheduled_agents"];
    ASSERT_EQ(scheduled.size(), 96u);
    // An interval without calls is sized to 0 agents, even with a service level asked for.
    EXPECT_EQ(scheduled["03:00"], "0");

    ASSERT_EQ(run(sizing + " --shifts shifts.csv --coverage cov.csv --json"), 0) << err;
    // The total has no times of its own: null in JSON, where the CSV leaves the cells empty.
    EXPECT_NE(out.find("\"shift\":\"total\",\"start\":null,\"end\":null"), std::string::npos) << out;
    EXPECT_NE(out.find("\"status\":\"optimal\",\"gap_percent\":0.00"), std::string::npos) << out;
    // Each shift with a break places everyone's: its breaks add up to its people.
    for (const char* shift : {"Early", "Mid", "Late", "Night"}) {
        const std::size_t at = out.find("\"shift\":\"" + std::string(shift) + "\"");
        ASSERT_NE(at, std::string::npos) << shift;
        // The first "people" after the shift's name is its headcount, and the ones inside "breaks"
        // count who goes at each time. The 9 added below is the length of "people": with its
        // quotes and colon, and stoi stops at the first character after the digits.
        const std::size_t people = out.find("\"people\":", at), breaks = out.find("\"breaks\":[", at);
        const int n = std::stoi(out.substr(people + 9));
        int placed = 0;
        // The first ']' after "breaks" closes that list, which keeps the sum from running into the
        // next shift's people.
        for (std::size_t b = out.find("\"people\":", breaks); b < out.find(']', breaks);
             b = out.find("\"people\":", b + 1))
            placed += std::stoi(out.substr(b + 9));
        EXPECT_EQ(placed, n) << shift;
    }
    auto cov = Records(read("cov.csv"));
    ASSERT_EQ(cov.size(), 96u);
    for (auto& r : cov) {
        EXPECT_EQ(r["need"], scheduled[r["start"]]) << r["start"];
        EXPECT_GE(std::stoi(r["on_duty"]), std::stoi(r["need"])) << r["start"];
    }
}

TEST_F(ShiftCli, NoPlanNamesTheIntervalsNoPlanCovers) {
    // Four seats and a need of 5 at 10:00: the plan nearest to a cover
    // also falls short elsewhere (its breaks and the seats pull both
    // ways), but only 10:00 is what no plan within the caps covers.
    write("need.csv",
          "start,agents\n07:00,1\n08:00,2\n09:00,4\n10:00,5\n11:00,4\n12:00,4\n13:00,3\n14:00,3\n15:00,2\n"
          "16:00,2\n17:00,2\n18:00,1\n19:00,1\n20:00,1\n");
    write("shifts.csv",
          "name,start,end,cost,max,break_minutes,break_earliest,break_latest\n"
          "Day,08:00,16:00,,,60,11:00,14:00\nEarly,07:00,11:00,,,,,\nLate,12:00,20:00,,,60,15:00,18:00\n"
          "Night,20:00,08:00,100,2,60,00:00,05:00\n");
    // The needs of 4 at 09:00, 11:00 and 12:00 just fit the four seats, so 10:00 with its 5 is the
    // only interval that asks for more than the seats allow.
    EXPECT_EQ(run("--shifts shifts.csv --need need.csv --seats 4"), 1);
    EXPECT_EQ(err,
              "ccsplan: no plan covers every interval within the shifts' min, max and the seats; none covers 10:00 "
              "(need 5)\n");
}

TEST_F(ShiftCli, ExitCodesAndNothingWrittenForABadFile) {
    write("shifts.csv", "name,start,end\nEarly,08:00,10:00\nLate,09:00,11:00\n");
    write("need.csv", "start,agents\n08:00,2\n09:00,3\n10:00,1\n");
    write("bad.csv", "name,start,end,max,min\nEarly,08:00,10:00,1,2\n");
    EXPECT_EQ(run("--shifts bad.csv --need need.csv --coverage cov.csv --plot p.svg"), 2);
    EXPECT_EQ(err, "ccsplan: bad.csv:2: the min 2 is above the max 1\n");
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs::exists(dir / "cov.csv"));
    EXPECT_FALSE(fs::exists(dir / "p.svg"));
    write("badneed.csv", "start,agents\n08:00,2\n08:20,1\n");
    EXPECT_EQ(run("--interval 15 --shifts shifts.csv --need badneed.csv --coverage cov.csv"), 2);
    // Compared from the start of the message only, so more text may follow. 08:20 is five minutes
    // past the quarter at 08:15.
    EXPECT_EQ(err.rfind("ccsplan: badneed.csv:3: the start '08:20' is off the 15-minute grid", 0), 0u) << err;
    EXPECT_EQ(out, "");
    EXPECT_FALSE(fs::exists(dir / "cov.csv"));

    // The seats below the need: the totals say so, standard error names
    // the first interval short, exit 1.
    EXPECT_EQ(run("--shifts shifts.csv --need need.csv --seats 2 --coverage cov.csv"), 1);
    // Without a plan the header and a total line are still printed, with no shift lines and the
    // status as the only figure.
    EXPECT_EQ(out,
              "group,shift,start,end,people,paid_hours,cost,mismatch,short_intervals,status,gap_percent\n"
              ",total,,,,,,,,infeasible,\n");
    EXPECT_NE(err.find("no plan covers every interval"), std::string::npos) << err;
    EXPECT_NE(err.find("none covers 09:00 (need 3)\n"), std::string::npos) << err;
    // ... and the mismatch objective plans within them.
    EXPECT_EQ(run("--shifts shifts.csv --need need.csv --seats 2 --objective mismatch --time-limit 5"), 0) << err;
    auto r = Records(out);
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(r.empty());
    // With two seats at 09:00, the need of 3 is missed by at least 1. Meeting both 08:00 and 10:00
    // would take 2 on Early and 1 on Late, three people at 09:00, so another 1 is lost there: the
    // least is 2.
    EXPECT_EQ(r.back()["mismatch"], "2");
    EXPECT_EQ(r.back()["status"], "optimal");

    // A shift's min above the seats leaves no plan for either objective;
    // this one does not cover 10:00 either.
    write("least.csv", "name,start,end,min\nEarly,08:00,10:00,3\n");
    // Early's min puts 3 people on two seats at 08:00 and 09:00, and it ends at 10:00, where the
    // need of 1 is left open. The message names both.
    EXPECT_EQ(run("--shifts least.csv --need need.csv --seats 2 --objective mismatch"), 1);
    EXPECT_NE(err.find("short 10:00 (need 1); the shifts' min alone put more on duty than the seats at 08:00, 09:00\n"),
              std::string::npos)
        << err;
    // Now the only need is 1 at 08:00, which Early's 3 people cover, so the message is about the
    // seats alone.
    write("need.csv", "start,agents\n08:00,1\n");
    EXPECT_EQ(run("--shifts least.csv --need need.csv --seats 2 --objective mismatch"), 1);
    EXPECT_EQ(err,
              "ccsplan: no plan keeps within the seats: the shifts' min alone put more on duty than the seats at "
              "08:00, 09:00\n");

    // A group no shift is for (the shifts name it another way): said so,
    // not blamed on the caps.
    write("sales.csv", "name,start,end,group\nEarly,08:00,10:00,Sales\n");
    // Group names are compared with their case: 'Sales' has a shift and 'sales' has none.
    write("need.csv", "group,start,agents\nSales,08:00,1\nsales,09:00,2\n");
    EXPECT_EQ(run("--shifts sales.csv --need need.csv"), 1);
    EXPECT_EQ(err,
              "ccsplan: the group 'sales': no shift is for this group (each names another group in its group "
              "column), so none covers 09:00 (need 2)\n");

    struct Usage {
        const char* args;
        // A piece of the message that has to appear somewhere in standard error, not the whole of
        // it.
        const char* said;
    };
    // Each of these is refused for its options, with exit code 2 as for a bad file. They name
    // shifts.csv and the need.csv written last, which both exist, so a missing file is not the
    // reason. "-" stands for standard input, which can be read only once, hence the refusal of two
    // of them.
    const Usage usage[] = {
        {"--need need.csv", "give --shifts FILE as well"},
        {"--shifts shifts.csv", "give --need FILE, or a day plan"},
        {"--shifts shifts.csv --need need.csv --csv need.csv --service-level 80/20", "not both"},
        {"--shifts shifts.csv --need need.csv --seats 0", "--seats: '0' is not a whole number of seats"},
        {"--shifts shifts.csv --need need.csv --objective cheap", "--objective: 'cheap' is not cost or mismatch"},
        {"--shifts shifts.csv --need need.csv --time-limit -1", "--time-limit: '-1' is not a number of seconds"},
        {"--shifts shifts.csv --need need.csv --day-plan d.csv", "--day-plan writes the lines of the day plan"},
        {"--shifts shifts.csv --need need.csv calls 10 3:00 0:00 0", "give no group on the command line"},
        {"--shifts - --need -", "only one of the files may be standard input"},
        {"--shifts - --csv - --service-level 80/20", "only one of the files may be standard input"},
    };
    for (const Usage& u : usage) {
        EXPECT_EQ(run(u.args), 2) << u.args;
        EXPECT_NE(err.find(u.said), std::string::npos) << u.args << ": " << err;
        EXPECT_EQ(out, "") << u.args;
    }
}

}  // namespace
}  // namespace vosk
