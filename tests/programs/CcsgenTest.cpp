// ccsgen, the program that writes CCS.DAT: to standard output or a file,
// the grades it refuses, and a failed write.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ccs/ErlangB.h"

namespace vosk {
namespace {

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
        int st =
            std::system((bin + " " + args + " >" + (dir / "out").string() + " 2>" + (dir / "err").string()).c_str());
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
