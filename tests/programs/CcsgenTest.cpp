// ccsgen, the program that writes CCS.DAT: to standard output or a file,
// the grades it refuses, and a failed write; how it and hlpc save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "ccs/ErlangB.h"
#include "files/WriterLock.h"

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
    const std::string target = (dir / "no-such-dir" / "CCS.DAT").string();
    EXPECT_EQ(run("0.01 " + target), 1);
    EXPECT_EQ(read("err"), "ccsgen: could not save " + target + ": No such file or directory\n");
}

// Both tools that write a file of ours save it as the site files are saved:
// they wait for another writer of that file and give up saying so, the file
// as it was; an existing file keeps its mode, a new one is readable by all
// (the umask allowing); a symlink of the user's own is followed and stays.
TEST_F(Ccsgen, BothToolsSaveUnderTheWritersLockAndKeepModeAndLink) {
    std::ofstream(dir / "help.txt") << "@topic 1 One\nx\n";
    const std::string source = (dir / "help.txt").string();
    struct Tool {
        const char* file;
        std::function<std::string(const std::string& target)> args;
        std::string tool;
    };
    const std::string hlpc = std::string(VOSK_BINARY_DIR) + "/hlpc";
    const std::vector<Tool> tools = {
        {"CCS.DAT", [](const std::string& t) { return "0.02 " + t; }, bin},
        {"V.HLP", [&](const std::string& t) { return source + " " + t; }, hlpc},
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.file);
        const std::filesystem::path target = dir / t.file;
        auto runTool = [&](const std::filesystem::path& where) {
            const int st = std::system(
                (t.tool + " " + t.args(where.string()) + " >" + (dir / "out").string() + " 2>" + (dir / "err").string())
                    .c_str());
            return WEXITSTATUS(st);
        };
        std::filesystem::remove(target);
        const mode_t mask = ::umask(022);
        ASSERT_EQ(runTool(target), 0) << read("err");
        ::umask(mask);
        struct stat st {};
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u);
        const std::string made = read(t.file);

        // Another program saving it: refused after the wait, nothing changed.
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "old";
        ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
        {
            const int folder = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ASSERT_GE(folder, 0);
            WriterLock held = LockForWriting(folder, t.file);
            ASSERT_TRUE(held.held());
            EXPECT_EQ(runTool(target), 1);
            EXPECT_EQ(read("err"), std::string(t.tool == bin ? "ccsgen: " : "hlpc: ") + target.string() +
                                       " is being saved by another program; not saved\n");
            EXPECT_EQ(read(t.file), "old");
            ::close(folder);
        }
        ASSERT_EQ(runTool(target), 0) << read("err");
        EXPECT_EQ(read(t.file), made);
        ASSERT_EQ(::stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);

        // The user's own link: the file it leads to is replaced.
        const std::filesystem::path link = dir / (std::string("link-") + t.file);
        std::filesystem::create_symlink(target, link);
        std::ofstream(target, std::ios::binary | std::ios::trunc) << "old";
        ASSERT_EQ(runTool(link), 0) << read("err");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(read(t.file), made);
    }
}

}  // namespace
}  // namespace vosk
