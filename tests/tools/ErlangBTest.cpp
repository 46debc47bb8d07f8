// The Erlang B traffic table: the formula against published values, the
// capacity search, and the generated CCS.DAT read back by the loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ccs/CcsTable.h"
#include "tools/ErlangB.h"

namespace vosk {
namespace {

TEST(ErlangB, MatchesPublishedTableAtOneInHundred) {
    // Standard Erlang B tables, 1 % blocking.
    struct { int trunks; double erlangs; } published[] = {
        {1, 0.0101}, {2, 0.153}, {5, 1.36}, {10, 4.46}, {20, 12.03}, {50, 37.90}, {80, 65.36},
    };
    for (const auto& p : published) {
        double a = ErlangCapacity(p.trunks, 0.01);
        EXPECT_NEAR(a, p.erlangs, 0.006) << p.trunks << " trunks";
        EXPECT_NEAR(ErlangB(a, p.trunks), 0.01, 1e-9) << p.trunks << " trunks";
    }
    // Other grades: 2 % and 0.5 % for 10 trunks.
    EXPECT_NEAR(ErlangCapacity(10, 0.02), 5.08, 0.006);
    EXPECT_NEAR(ErlangCapacity(10, 0.005), 3.96, 0.006);
    // One trunk has the closed form g / (1 - g).
    EXPECT_NEAR(ErlangCapacity(1, 0.01), 0.01 / 0.99, 1e-9);
}

TEST(ErlangB, RecursionStaysStableForLargeGroupsAndHeavyTraffic) {
    EXPECT_DOUBLE_EQ(ErlangB(0, 80), 0.0);
    EXPECT_NEAR(ErlangB(1e6, 80), 1.0, 1e-3);
    double b = ErlangB(500, 80);
    EXPECT_TRUE(b > 0.8 && b < 1.0) << b;
    EXPECT_GT(ErlangCapacity(80, 0.99), 80.0);  // terminates for a grade near 1
}

TEST(ErlangB, GeneratedTableIsReadBackByTheLoader) {
    std::string text = TrafficTableText(0.01);
    EXPECT_EQ(text.substr(0, 6), "0.36\r\n");
    CcsLoadResult r = ParseCcsTable(text);
    ASSERT_TRUE(r.ok()) << r.message;
    ASSERT_EQ(r.entriesRead, 80);
    for (int n = 1; n <= 80; ++n) {
        EXPECT_NEAR(r.table.entry(n), ErlangCapacity(n, 0.01) * 36, 0.005) << n;
        if (n > 1) {
            EXPECT_GT(r.table.entry(n), r.table.entry(n - 1)) << "rising at " << n;
        }
    }
    EXPECT_NEAR(r.table.entry(10), 160.6, 0.05);  // 4.46 Erlangs
}

// The program itself: grades, refusals and the file argument.
class Ccsgen : public ::testing::Test {
protected:
    std::string bin = std::string(VOSK_BINARY_DIR) + "/ccsgen";
    // One folder a test: ctest runs them in parallel.
    std::filesystem::path dir = std::filesystem::path(VOSK_BINARY_DIR) / "tmp-ccsgen" /
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    int run(const std::string& args) {
        int st = std::system((bin + " " + args + " >" + (dir / "out").string() + " 2>" + (dir / "err").string()).c_str());
        return WEXITSTATUS(st);
    }
    std::string read(const std::string& name) {
        std::ifstream f(dir / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

TEST_F(Ccsgen, WritesTheTableToStdoutOrAFile) {
    ASSERT_EQ(run(""), 0);
    EXPECT_EQ(read("out"), TrafficTableText(0.01));
    ASSERT_EQ(run("0.02 " + (dir / "CCS.DAT").string()), 0);
    EXPECT_EQ(read("CCS.DAT"), TrafficTableText(0.02));
    EXPECT_EQ(read("out"), "");
    for (const auto& e : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "no temporary file left";
}

TEST_F(Ccsgen, RefusesGradesOutsideZeroToOneWithExit2) {
    for (const char* g : {"0", "1", "1.5", "-0.01", "abc", "0.01x", "nan"}) {
        EXPECT_EQ(run(g), 2) << g;
        EXPECT_NE(read("err").find("between 0 and 1"), std::string::npos) << g;
        EXPECT_EQ(read("out"), "") << g;
    }
    EXPECT_EQ(run("0.01 a b"), 2);
}

TEST_F(Ccsgen, FailedWriteIsReportedWithExit1) {
    EXPECT_EQ(std::system((bin + " >/dev/full 2>/dev/null").c_str()) >> 8, 1);
    EXPECT_EQ(run("0.01 " + (dir / "no-such-dir" / "CCS.DAT").string()), 1);
    EXPECT_NE(read("err").find("cannot"), std::string::npos);
}

}  // namespace
}  // namespace vosk
