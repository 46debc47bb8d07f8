#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <string>
#include <vector>

#include "rates/BandRateTable.h"
#include "rates/RateTable.h"
#include "rates/RecordFile.h"
#include "tests/setup/TestFiles.h"

namespace vosk {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::Listing;
using testing::ReadBytes;
using testing::RunAsNobody;
using testing::TempDir;
using testing::WriteBytes;

// A file of `length` bytes where byte i holds i mod 251, so any moved or
// lost byte shows.
Bytes Pattern(std::size_t length) {
    Bytes b(length);
    for (std::size_t i = 0; i < length; ++i) b[i] = static_cast<std::uint8_t>(i % 251);
    return b;
}

Bytes Record(std::size_t size, std::uint8_t fill) { return Bytes(size, fill); }

TEST(RecordFile, CountsWholeRecordsOnly) {
    TempDir dir;
    const struct {
        std::size_t length, size;
        std::uint32_t count;
    } cases[] = {
        {0, 267, 0},   {266, 267, 0},   {267, 267, 1},   {534, 267, 2},   {600, 267, 2},
        {801, 267, 3}, {1114, 1115, 0}, {2230, 1115, 2}, {2300, 1115, 2}, {3345, 1115, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes of " + std::to_string(c.size));
        WriteBytes(dir.file("f"), Pattern(c.length));
        EXPECT_EQ(RecordFile(dir.file("f"), c.size).count(), c.count);
    }
    EXPECT_EQ(RecordFile(dir.file("missing"), 267).count(), 0u);
}

// Rate tables hold nothing private: a new rates.dat is made under the umask,
// not owner-only like sup.dat, so a recorder of another user can read it.
TEST(RecordFile, MakesANewFileUnderTheUmask) {
    TempDir dir;
    mode_t old = umask(022);
    RecordSaveResult r = RecordFile(dir.file("rates.dat"), 267).append(Record(267, 7));
    umask(old);
    ASSERT_TRUE(r.ok()) << r.message;
    struct stat st {};
    ASSERT_EQ(stat(dir.file("rates.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(RecordFile, ReadsEachRecordAtItsOffset) {
    TempDir dir;
    const Bytes file = Pattern(600);
    WriteBytes(dir.file("rates.dat"), file);
    RecordFile rates(dir.file("rates.dat"), 267);
    for (std::uint32_t n : {1u, 2u}) {
        Bytes buffer(267, 0xEE);
        ASSERT_TRUE(rates.read(n, buffer).ok());
        EXPECT_EQ(buffer, Bytes(file.begin() + (n - 1) * 267, file.begin() + n * 267)) << n;
    }
}

TEST(RecordFile, TellsNoFileFromNoRecordAndLeavesTheBuffer) {
    TempDir dir;
    WriteBytes(dir.file("empty"), {});
    WriteBytes(dir.file("600"), Pattern(600));
    mkdir(dir.file("dir").c_str(), 0755);
    const struct {
        std::string name;
        std::uint32_t number;
        Status status;
        std::string message;  // a part of it
    } cases[] = {
        {"missing", 1, Status::Missing, "missing could not be found"},
        {"dir", 1, Status::Directory, "is a directory"},
        {"empty", 1, Status::NoRecord, "no record 1"},
        {"600", 3, Status::NoRecord, "no record 3"},  // the fragment is no record
        {"600", 0, Status::NoRecord, "no record 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " record " + std::to_string(c.number));
        Bytes buffer(267, 0xEE);
        RecordReadResult r = RecordFile(dir.file(c.name), 267).read(c.number, buffer);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(buffer, Bytes(267, 0xEE));
    }
}

TEST(RecordFile, AppendGoesAtCountTimesSizeOverAFragment) {
    TempDir dir;
    const struct {
        std::size_t length, size;
        std::uint32_t number;
    } cases[] = {
        {0, 267, 1}, {534, 267, 3}, {600, 267, 3}, {2230, 1115, 3}, {2300, 1115, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " bytes of " + std::to_string(c.size));
        const Bytes old = Pattern(c.length);
        if (c.length) WriteBytes(dir.file("f"), old);
        RecordSaveResult r = RecordFile(dir.file("f"), c.size).append(Record(c.size, 0xAB));
        ASSERT_EQ(r.status, Status::Ok) << r.message;
        EXPECT_EQ(r.number, c.number);
        Bytes want(old.begin(), old.begin() + (c.number - 1) * c.size);
        Bytes rec = Record(c.size, 0xAB);
        want.insert(want.end(), rec.begin(), rec.end());
        EXPECT_EQ(ReadBytes(dir.file("f")), want);
        std::remove(dir.file("f").c_str());
    }
}

TEST(RecordFile, WriteReplacesOneRecordAndKeepsEveryOtherByte) {
    TempDir dir;
    const Bytes old = Pattern(801 + 100);  // three records and a fragment
    WriteBytes(dir.file("rates.dat"), old);
    RecordFile rates(dir.file("rates.dat"), 267);
    for (std::uint32_t n : {1u, 2u, 3u}) {
        ASSERT_TRUE(rates.write(n, Record(267, 0x5A)).ok());
        Bytes want = old;
        std::fill(want.begin() + (n - 1) * 267, want.begin() + n * 267, 0x5A);
        EXPECT_EQ(ReadBytes(dir.file("rates.dat")), want) << n;
        WriteBytes(dir.file("rates.dat"), old);
    }
    // Record count + 1 over the fragment, as an append would.
    RecordSaveResult r = rates.write(4, Record(267, 0x5A));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.number, 4u);
    EXPECT_EQ(rates.count(), 4u);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"rates.dat"});
}

TEST(RecordFile, WriteMakesAMissingFileWithRecordOne) {
    TempDir dir;
    RecordFile rates(dir.file("rates.dat"), 267);
    ASSERT_TRUE(rates.write(1, Record(267, 7)).ok());
    EXPECT_EQ(ReadBytes(dir.file("rates.dat")), Record(267, 7));
}

TEST(RecordFile, RefusedSavesLeaveTheFileAsItWas) {
    TempDir dir;
    const Bytes old = Pattern(534);
    WriteBytes(dir.file("rates.dat"), old);
    WriteBytes(dir.file("readonly.dat"), old);
    chmod(dir.file("readonly.dat").c_str(), 0444);
    mkdir(dir.file("dir.dat").c_str(), 0755);
    ASSERT_EQ(mkfifo(dir.file("fifo.dat").c_str(), 0644), 0);
    RecordFile rates(dir.file("rates.dat"), 267);

    const struct {
        std::string what;
        std::function<RecordSaveResult()> save;
        std::string message;
    } cases[] = {
        {"record 0", [&] { return rates.write(0, Record(267, 1)); }, "no record 0"},
        {"past count + 1", [&] { return rates.write(4, Record(267, 1)); }, "no record 4 (it holds 2)"},
        {"a buffer of the wrong size", [&] { return rates.write(1, Record(266, 1)); }, "a record is 267 bytes"},
        {"a directory", [&] { return RecordFile(dir.file("dir.dat"), 267).append(Record(267, 1)); }, "is a directory"},
        {"a FIFO", [&] { return RecordFile(dir.file("fifo.dat"), 267).write(1, Record(267, 1)); },
         "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordSaveResult r = c.save();
        EXPECT_EQ(r.status, Status::Failed);
        EXPECT_NE(r.message.find("could not save "), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(ReadBytes(dir.file("rates.dat")), old);
    }
    // A file nobody may write stays as its owner made it, even for root.
    RecordSaveResult r = RecordFile(dir.file("readonly.dat"), 267).write(1, Record(267, 1));
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.message.find("read-only"), std::string::npos) << r.message;
    EXPECT_EQ(ReadBytes(dir.file("readonly.dat")), old);
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"rates.dat", "readonly.dat", "dir.dat", "fifo.dat"}));
}

// A FIFO, a socket or a device under the name is looked at, never read or
// waited on.
TEST(RecordFile, SpecialFilesNeverBlock) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string sockPath = dir.file("sock");
    ASSERT_LT(sockPath.size(), sizeof(addr.sun_path));
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    for (const std::string& name : {dir.file("fifo"), sockPath, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(name);
        RecordFile f(name, 267);
        EXPECT_EQ(f.count(), 0u);
        Bytes buffer(267, 0xEE);
        RecordReadResult r = f.read(1, buffer);
        EXPECT_EQ(r.status, Status::NotRegular);
        EXPECT_NE(r.message.find("is not a regular file"), std::string::npos) << r.message;
        EXPECT_FALSE(f.append(Record(267, 1)).ok());
        EXPECT_EQ(buffer, Bytes(267, 0xEE));
    }
    close(sock);
}

// A full disk and a read-only file system, for real, in a private tmpfs.
TEST(RecordFile, FailedWriteAndAppendOnARealFileSystemAreReported) {
    TempDir dir;
    std::string mnt = dir.file("mnt");
    int code = testing::RunInPrivateTmpfs(mnt, 64, [&] {
        const std::string path = mnt + "/rates.dat";
        const Bytes old = Pattern(40 * 1024);  // a 40 KB file cannot be copied into the 24 KB left
        WriteBytes(path, old);
        RecordFile rates(path, 267);
        RecordSaveResult w = rates.write(2, Record(267, 1));
        if (w.ok() || w.message.find("No space left on device") == std::string::npos ||
            w.message.find("rates.dat") == std::string::npos)
            return 1;
        RecordSaveResult a = rates.append(Record(267, 1));
        if (a.ok() || a.message.find("No space left on device") == std::string::npos) return 2;
        if (ReadBytes(path) != old || Listing(mnt) != std::set<std::string>{"rates.dat"}) return 3;

        if (!testing::RemountReadOnly(mnt)) return 4;
        w = rates.write(1, Record(267, 1));
        a = rates.append(Record(267, 1));
        if (w.ok() || a.ok() || a.message.find("Read-only file system") == std::string::npos) return 5;
        return ReadBytes(path) == old ? 0 : 6;
    });
    if (code == -1) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0);
}

// As a plain user: a read-only rates.dat in a writable folder is not
// replaced behind its owner's back, and a writable one in a read-only
// folder cannot be rebuilt; both say why and leave every byte.
TEST(RecordFile, APlainUserCannotSaveWhereTheFileOrFolderIsReadOnly) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
    TempDir dir;
    chmod(dir.path().c_str(), 0755);
    const Bytes old = Pattern(534);
    mkdir(dir.file("open").c_str(), 0777);
    chmod(dir.file("open").c_str(), 0777);  // past the umask
    mkdir(dir.file("closed").c_str(), 0755);
    WriteBytes(dir.file("open/rates.dat"), old);
    chmod(dir.file("open/rates.dat").c_str(), 0444);
    WriteBytes(dir.file("closed/rates.dat"), old);
    chmod(dir.file("closed/rates.dat").c_str(), 0666);
    int code = RunAsNobody([&] {
        RecordFile readOnlyFile(dir.file("open/rates.dat"), 267);
        RecordFile readOnlyDir(dir.file("closed/rates.dat"), 267);
        const struct {
            RecordSaveResult result;
            const char* reason;
        } cases[] = {
            {readOnlyFile.write(1, Record(267, 1)), "read-only"},
            {readOnlyFile.append(Record(267, 1)), "read-only"},
            {readOnlyDir.write(2, Record(267, 1)), "Permission denied"},
            {readOnlyDir.append(Record(267, 1)), "Permission denied"},
        };
        for (const auto& c : cases)
            if (c.result.ok() || c.result.message.find(c.reason) == std::string::npos ||
                c.result.message.find("rates.dat") == std::string::npos)
                return 1;
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadBytes(dir.file("open/rates.dat")), old);
    EXPECT_EQ(ReadBytes(dir.file("closed/rates.dat")), old);
    EXPECT_EQ(Listing(dir.file("open")), std::set<std::string>{"rates.dat"});
}

// A process saving record after record is killed at random moments: the
// file is never torn. It always holds its 300 records and its fragment,
// each record whole, of one save or another.
TEST(RecordFile, AKillDuringSavesNeverLeavesATornFile) {
    TempDir dir;
    const std::string path = dir.file("rates.dat");
    constexpr std::uint32_t Records = 300;
    Bytes start(Records * 267 + 100, 0);
    WriteBytes(path, start);
    std::mt19937 random(8);
    for (int round = 0; round < 25; ++round) {
        // The first round's process says when its first save is done, so
        // that at least one save finishes however busy the machine is.
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(saved[0]);
            RecordFile rates(path, 267);
            for (std::uint32_t i = 0;; ++i) {
                std::uint8_t fill = static_cast<std::uint8_t>(1 + i % 250);
                if (!rates.write(1 + (i * 7) % Records, Record(267, fill)).ok()) _exit(1);
                if (i == 0 && round == 0) (void)!write(saved[1], "s", 1);
            }
        }
        close(saved[1]);
        if (round == 0) {
            char c;
            ASSERT_EQ(read(saved[0], &c, 1), 1) << "the first save did not finish";
        }
        close(saved[0]);
        usleep(1000 + random() % 20000);
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped on its own";

        Bytes now = ReadBytes(path);
        ASSERT_EQ(now.size(), start.size()) << "round " << round;
        for (std::uint32_t n = 0; n < Records; ++n) {
            auto first = now.begin() + n * 267;
            ASSERT_EQ(std::count(first, first + 267, *first), 267) << "record " << n + 1 << " is torn";
        }
        ASSERT_EQ(Bytes(now.end() - 100, now.end()), Bytes(100, 0)) << "the fragment changed";
    }
    EXPECT_NE(ReadBytes(path), start) << "no save ever finished";
}

// A terabyte of holes with one table at its start: stepping reads only its
// records, and a save copies the holes as holes instead of writing a
// terabyte of zeros.
TEST(RecordFile, AHugeSparseFileStepsAndSavesWithoutFillingTheDisk) {
    TempDir dir;
    const std::string path = dir.file("rates.dat");
    const std::uint64_t length = std::uint64_t{1} << 40;
    WriteBytes(path, Pattern(267));
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(length)), 0);
    RecordFile rates(path, 267);
    const std::uint32_t count = static_cast<std::uint32_t>(length / 267);
    EXPECT_EQ(rates.count(), count);
    Bytes buffer(267, 0xEE);
    ASSERT_TRUE(rates.read(count, buffer).ok());
    EXPECT_EQ(buffer, Bytes(267, 0));
    EXPECT_EQ(rates.read(count + 1, buffer).status, Status::NoRecord);

    RecordSaveResult r = rates.write(count / 2, Record(267, 0x5A));
    if (!r.ok() && r.message.find("File too large") != std::string::npos) GTEST_SKIP() << r.message;
    ASSERT_TRUE(r.ok()) << r.message;
    r = rates.append(Record(267, 0x6B));
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(r.number, count + 1);

    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(static_cast<std::uint64_t>(st.st_size), (std::uint64_t{count} + 1) * 267);
    EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the holes were written out";
    ASSERT_TRUE(rates.read(1, buffer).ok());
    EXPECT_EQ(buffer, Pattern(267));
    ASSERT_TRUE(rates.read(count / 2, buffer).ok());
    EXPECT_EQ(buffer, Record(267, 0x5A));
    ASSERT_TRUE(rates.read(count / 2 + 1, buffer).ok());
    EXPECT_EQ(buffer, Bytes(267, 0));
    ASSERT_TRUE(rates.read(count + 1, buffer).ok());
    EXPECT_EQ(buffer, Record(267, 0x6B));
}

TEST(RecordFile, TypedRecordsRoundTrip) {
    TempDir dir;
    RecordFile bands(dir.file("rates2.dat"), BandRateTable::Size);
    BandRateTable t{};
    t.setName("Occ");
    t.setAreaCode(3, 21, 212);
    ASSERT_TRUE(bands.append(t.bytes).ok());
    BandRateTable back{};
    ASSERT_TRUE(bands.read(1, back.bytes).ok());
    EXPECT_EQ(back.bytes, t.bytes);
    EXPECT_EQ(ReadBytes(dir.file("rates2.dat")).size(), 1115u);
}

}  // namespace
}  // namespace vosk
