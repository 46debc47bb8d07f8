// The planner's input reading: lines of a pipe that come in pieces, a line
// past the bound, and a small file read whole within its bound.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "plan/PlanInput.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

// Everything the reader gives from a pipe fed these pieces, each its own
// write, and how it ended.
struct Read {
    std::vector<std::string> lines;
    // The final answer without a line, whose status tells a normal end of input from a failure.
    Outcome end;
};
Read ReadPipe(const std::vector<std::string>& pieces) {
    int p[2];
    EXPECT_EQ(::pipe(p), 0);
    // The writes run on their own thread because a pipe holds only so much: a write past its
    // capacity blocks until somebody reads. Closing the write end is what lets the reader see the
    // end of the input.
    std::thread writer([&] {
        for (const std::string& s : pieces) EXPECT_EQ(::write(p[1], s.data(), s.size()), ssize_t(s.size()));
        ::close(p[1]);
    });
    Read r;
    CsvLineReader reader(p[0]);
    for (;;) {
        InputLine got = reader.next();
        if (!got.line) {
            r.end = got;
            break;
        }
        r.lines.push_back(*got.line);
    }
    // Joined before the read end closes, since writing to a pipe without a reader raises SIGPIPE.
    writer.join();
    ::close(p[0]);
    return r;
}

TEST(CsvLineReader, JoinsPiecesAndKeepsEmptyAndUnendedLines) {
    const std::string wide(20000, 'w');  // spans the reader's reads
    // The first two pieces join into "group,agents\r" and an empty line, so the carriage return
    // stays. The wide line arrives as 9000 and 11000 characters, and "last" has no newline.
    const Read r = ReadPipe({"group,ag", "ents\r\n\n", wide.substr(0, 9000), wide.substr(9000) + "\nlast"});
    EXPECT_EQ(r.lines, (std::vector<std::string>{"group,agents\r", "", wide, "last"}));
    EXPECT_TRUE(r.end.ok()) << r.end.message;
}

class PlanInputFile : public ::testing::Test {
protected:
    fs::path dir = fs::path(VOSK_BINARY_DIR) / "tmp-plan-input";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    }
};

TEST_F(PlanInputFile, RefusesALinePastTheBound) {
    const std::string endless(kMaxPlanLine, 'x');
    const OpenedCsv opened = OpenCsv(write("wide.csv", "first\n" + endless + endless + endless + "\nnever\n"));
    ASSERT_TRUE(opened.ok()) << opened.message;
    CsvLineReader reader(opened.fd);
    const InputLine first = reader.next();
    ASSERT_TRUE(first.ok()) << first.message;
    EXPECT_EQ(first.line, "first");
    const InputLine wide = reader.next();
    EXPECT_EQ(wide.status, Status::TooLarge);
    EXPECT_EQ(wide.message, "a line longer than 65536 characters");
    // A refused line comes back empty, not as its first 65536 characters.
    EXPECT_FALSE(wide.line);
    ::close(opened.fd);
}

TEST_F(PlanInputFile, WholeEndsEveryLineAndStopsAt16MiB) {
    const WholeFile small = ReadWholeFile(write("need.csv", "start,agents\n08:00,3"));
    ASSERT_TRUE(small.ok()) << small.message;
    EXPECT_EQ(small.text, "start,agents\n08:00,3\n");

    // Grows by 1001 bytes a pass and ends at 16777761, 545 past 16 MiB. The lines are short, so it
    // is the size of the file that is refused.
    std::string big;
    const std::string line(1000, 'b');
    while (big.size() <= 16 * 1024 * 1024) big += line + "\n";
    const WholeFile large = ReadWholeFile(write("big.csv", big));
    EXPECT_EQ(large.status, Status::TooLarge);
    EXPECT_EQ(large.message, "is larger than 16 MiB");
    EXPECT_EQ(large.text, "");

    // The message is the system's own error text, without the path.
    const WholeFile missing = ReadWholeFile((dir / "none.csv").string());
    EXPECT_EQ(missing.status, Status::Unreadable);
    EXPECT_EQ(missing.message, "No such file or directory");
}

}  // namespace
}  // namespace vosk
