// Two real writers of one rates.dat in two processes, started at the same
// instant, round after round: the editors' save (RecordFile), an ADD, and
// the real vosktool load. After each round the file holds every record a
// writer said it saved, in its place, and nothing a refused one wrote. A
// writer killed while it holds the lock leaves the old file and no lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "files/AtomicFile.h"
#include "rates/RecordFile.h"
#include "sitefiles/FileDump.h"
#include "tests/setup/TestFiles.h"

namespace vosk {
namespace {

using testing::Bytes;
using testing::Listing;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

constexpr std::size_t Size = 267;  // a RateTable

// How a writer's save ended, as its process's exit code. A program tells
// only saved or not (vosktool exits 1 whether the lock was busy or the save
// failed); its standard error says why.
enum WriterEnd { Saved = 0, Busy = 1, Failed = 2, NotSaved = 3 };

const char* OutcomeName(int o) {
    return o == Saved ? "saved" : o == Busy ? "refused as busy" : o == NotSaved ? "not saved" : "failed";
}

Bytes Table(std::uint8_t fill) {
    Bytes b(Size, fill);
    b[0] = 1;  // a one-letter name
    return b;
}

Bytes Join(const Bytes& a, const Bytes& b) {
    Bytes all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

Bytes RecordOf(const Bytes& file, std::size_t n) {
    if (file.size() < n * Size) return {};
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>((n - 1) * Size),
                 file.begin() + static_cast<std::ptrdiff_t>(n * Size));
}

int OutcomeOf(const Outcome& r) {
    if (r.ok()) return Saved;
    return r.status == Status::Busy ? Busy : Failed;
}

// The editors' save of one table, or their ADD.
std::function<int()> EditorWrites(const std::string& rates, std::uint32_t number, Bytes table) {
    return [=] { return OutcomeOf(RecordFile(rates, Size).write(number, table)); };
}
std::function<int()> EditorAdds(const std::string& rates, Bytes table) {
    return [=] { return OutcomeOf(RecordFile(rates, Size).append(table)); };
}

// The editors' save of one table, again and again until the other writer
// is done (done reads end of file), and once more: a writer that is much
// slower to start (a program) still meets these saves. Each pause is as
// long as the save before it, so the lock is free half the time, however
// slow the disk, and the other writer's tries find it.
std::function<int()> EditorKeepsWriting(const std::string& rates, std::uint32_t number, Bytes table, int done,
                                        int doneWriter) {
    return [=] {
        close(doneWriter);
        fcntl(done, F_SETFL, O_NONBLOCK);
        int outcome = Saved;
        for (bool last = false;;) {
            char c;
            last = last || read(done, &c, 1) == 0;
            const auto began = std::chrono::steady_clock::now();
            outcome = std::max(outcome, OutcomeOf(RecordFile(rates, Size).write(number, table)));
            if (last) return outcome;
            std::this_thread::sleep_for(std::chrono::steady_clock::now() - began);
        }
    };
}

// The vosktool program loading a text into rates.dat, its standard error
// into errors; done is closed when it has ended.
std::function<int()> VosktoolLoads(const std::string& text, const std::string& rates, const std::string& errors,
                                   int done = -1) {
    return [=] {
        pid_t pid = fork();
        if (pid == 0) {
            int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (err < 0 || dup2(err, 2) < 0) _exit(127);
            const std::string tool = VOSK_BINARY_DIR "/vosktool";
            execl(tool.c_str(), "vosktool", "load", text.c_str(), rates.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (done >= 0) close(done);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? int{Saved} : int{NotSaved};
    };
}

// Runs each writer in a process of its own; both wait on one pipe and start
// when it closes; then started runs. Returns their outcomes.
std::pair<int, int> Race(const std::function<int()>& a, const std::function<int()>& b,
                         const std::function<void()>& started) {
    int go[2];
    if (pipe(go) != 0) return {-1, -1};
    auto start = [&](const std::function<int()>& writer) {
        pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char c;
            [[maybe_unused]] ssize_t n = read(go[0], &c, 1);
            _exit(writer());
        }
        return pid;
    };
    const pid_t pa = start(a), pb = start(b);
    close(go[0]);
    close(go[1]);
    if (started) started();
    auto outcome = [](pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const int oa = outcome(pa);
    return {oa, outcome(pb)};
}

TEST(WriterRace, EveryRecordAWriterSavedIsInTheFile) {
    TempDir dir;
    const std::string rates = dir.file("rates.dat"), text = dir.file("rates.txt"), errors = dir.file("load.err");
    struct Round {
        std::function<int()> a, b;
        std::function<void()> started;  // in this process once both run
        // What the file must hold, given the file before and both outcomes.
        std::function<void(const Bytes& before, int oa, int ob, const Bytes& after)> check;
    };
    const struct {
        const char* what;
        int rounds;  // enough that without the lock some round loses a record
        std::function<Round(std::uint8_t)> round;
    } cases[] = {
        {"two editors, different tables", 20,
         [&](std::uint8_t k) {
             const Bytes one = Table(k), two = Table(static_cast<std::uint8_t>(k + 100));
             return Round{EditorWrites(rates, 1, one), EditorWrites(rates, 2, two), nullptr,
                          [=](const Bytes& before, int oa, int ob, const Bytes& after) {
                              EXPECT_EQ(after.size(), before.size());
                              EXPECT_EQ(RecordOf(after, 1), oa == Saved ? one : RecordOf(before, 1));
                              EXPECT_EQ(RecordOf(after, 2), ob == Saved ? two : RecordOf(before, 2));
                          }};
         }},
        {"two editors, the same table", 20,
         [&](std::uint8_t k) {
             const Bytes one = Table(k), other = Table(static_cast<std::uint8_t>(k + 100));
             return Round{EditorWrites(rates, 1, one), EditorWrites(rates, 1, other), nullptr,
                          [=](const Bytes& before, int oa, int ob, const Bytes& after) {
                              EXPECT_EQ(after.size(), before.size());
                              const Bytes got = RecordOf(after, 1);
                              if (oa == Saved && ob == Saved) EXPECT_TRUE(got == one || got == other);
                              else EXPECT_EQ(got, oa == Saved ? one : ob == Saved ? other : RecordOf(before, 1));
                              EXPECT_EQ(RecordOf(after, 2), RecordOf(before, 2));
                          }};
         }},
        {"an ADD and an edit", 20,
         [&](std::uint8_t k) {
             const Bytes added = Table(k), edited = Table(static_cast<std::uint8_t>(k + 100));
             return Round{EditorAdds(rates, added), EditorWrites(rates, 1, edited), nullptr,
                          [=](const Bytes& before, int oa, int ob, const Bytes& after) {
                              EXPECT_EQ(after.size(), before.size() + (oa == Saved ? Size : 0));
                              if (oa == Saved) {
                                  EXPECT_EQ(RecordOf(after, after.size() / Size), added);
                              }
                              EXPECT_EQ(RecordOf(after, 1), ob == Saved ? edited : RecordOf(before, 1));
                          }};
         }},
        {"an editor and vosktool load", 50,
         [&](std::uint8_t k) {
             const Bytes edited = Table(k);
             const Bytes loaded =
                 Join(Table(static_cast<std::uint8_t>(k + 50)), Table(static_cast<std::uint8_t>(k + 100)));
             const std::string dump = DumpFileText(FileKind::Rates, loaded, "rates.dat", false);
             WriteBytes(text, Bytes(dump.begin(), dump.end()));
             int done[2];
             EXPECT_EQ(pipe2(done, O_CLOEXEC), 0);
             return Round{EditorKeepsWriting(rates, 1, edited, done[0], done[1]),
                          VosktoolLoads(text, rates, errors, done[1]),
                          [=] {
                              close(done[0]);
                              close(done[1]);
                          },
                          [=](const Bytes& before, int oa, int ob, const Bytes& after) {
                              // The editor saved last: the loaded file with
                              // its table in it, unless the load was refused.
                              if (oa == Saved) {
                                  EXPECT_EQ(after, Join(edited, RecordOf(ob == Saved ? loaded : before, 2)));
                              } else {
                                  EXPECT_EQ(after, ob == Saved ? loaded : before);
                              }
                          }};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(rates, Join(Table(1), Table(2)));
        int saves = 0;
        std::string notSaved;  // what each program that did not save said, by round
        for (int round = 1; round <= c.rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const Round r = c.round(static_cast<std::uint8_t>(2 + round));
            const Bytes before = ReadBytes(rates);
            const auto [oa, ob] = Race(r.a, r.b, r.started);
            ASSERT_TRUE(oa == Saved || oa == Busy) << OutcomeName(oa);
            ASSERT_TRUE(ob == Saved || ob == Busy || ob == NotSaved) << OutcomeName(ob);
            if (ob == NotSaved) {
                const Bytes said = testing::Exists(errors) ? ReadBytes(errors) : Bytes();
                notSaved += "round " + std::to_string(round) + ": " + std::string(said.begin(), said.end());
            }
            saves += (oa == Saved) + (ob == Saved);
            r.check(before, oa, ob, ReadBytes(rates));
        }
        // The writers take turns; with a wait of seconds neither is refused,
        // and a program that did not save, for whatever reason, fails here.
        EXPECT_EQ(saves, 2 * c.rounds) << notSaved;
        for (const std::string& n : Listing(dir.path())) EXPECT_NE(n[0], '.') << n << " left behind";
    }
}

// A writer killed in the middle of its save, while it holds the lock: the
// old file stays whole, and the next save works and leaves nothing behind
// (the dead writer's lock file included).
TEST(WriterRace, AWriterKilledWhileItHoldsTheLockLeavesTheOldFileAndNoLock) {
    TempDir dir;
    const std::string rates = dir.file("rates.dat");
    const Bytes before = Join(Table(1), Table(2));
    WriteBytes(rates, before);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        close(ready[0]);
        (void)SaveFileAtomically(
            rates,
            [&](SaveSink& sink) {
                sink.write(Table(9));
                [[maybe_unused]] ssize_t n = write(ready[1], "r", 1);
                for (;;) pause();
                return Outcome::Done();
            },
            NewFileAccess::Shared);
        _exit(1);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_EQ(ReadBytes(rates), before);

    const RecordSaveResult saved = RecordFile(rates, Size).write(2, Table(7));
    ASSERT_EQ(saved.status, Status::Ok) << saved.message;
    EXPECT_EQ(ReadBytes(rates), Join(Table(1), Table(7)));
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"rates.dat"});
}

}  // namespace
}  // namespace vosk
