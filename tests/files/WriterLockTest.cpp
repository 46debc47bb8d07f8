// The writer's lock: held off while another program holds it, free at once
// when that program is killed, shared by the writers of one process, and
// never made through, or on, anything planted under the lock file's name.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "files/WriterLock.h"
#include "tests/setup/TestFiles.h"

namespace vosk {
namespace {

using namespace std::chrono_literals;
using testing::Bytes;
using testing::Exists;
using testing::Listing;
using testing::ReadBytes;
using testing::RunAsNobody;
using testing::TempDir;
using testing::WriteBytes;

// The site folder as a save holds it.
struct Folder {
    explicit Folder(const TempDir& dir) : fd(open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folder() { close(fd); }
    int fd;
};

// Another program's hold on the lock file: its own open file, flocked.
int HoldElsewhere(const std::string& lockFile) {
    int fd = open(lockFile.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
}

bool LockedElsewhere(const std::string& lockFile) {
    int fd = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return locked;
}

// How this process has the lock file open: the access mode (O_RDONLY,
// O_RDWR) of each of its descriptors of it.
std::vector<int> OpenModes(const std::string& lockFile) {
    std::vector<int> modes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) != lockFile) continue;
        const int flags = fcntl(std::stoi(entry.path().filename().string()), F_GETFL);
        if (flags >= 0) modes.push_back(flags & O_ACCMODE);
    }
    return modes;
}

TEST(WriterLock, WaitsForAnotherHolderAndLeavesNoLockFile) {
    TempDir dir;
    Folder folder(dir);
    const std::string lockFile = dir.file(".rates.dat.lock");
    EXPECT_EQ(LockFileName("rates.dat"), ".rates.dat.lock");

    int other = HoldElsewhere(lockFile);
    WriterLock busy = LockForWriting(folder.fd, "rates.dat", 30ms);
    EXPECT_EQ(busy.status(), WriterLockStatus::Busy);
    EXPECT_EQ(busy.error(), EBUSY);
    close(other);  // the other program is done; its lock file stays, unlocked

    WriterLock lock = LockForWriting(folder.fd, "rates.dat", 0ms);
    ASSERT_TRUE(lock.held());
    EXPECT_TRUE(LockedElsewhere(lockFile));
    lock.release();
    EXPECT_FALSE(Exists(lockFile));
    EXPECT_TRUE(Listing(dir.path()).empty());
}

// A kernel lock dies with its process: the lock file a killed writer left
// is taken without waiting, and removed.
TEST(WriterLock, AKilledHolderLeavesNoLockThatStays) {
    TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
        Folder folder(dir);
        WriterLock lock = LockForWriting(folder.fd, "sup.dat");
        [[maybe_unused]] ssize_t n = write(ready[1], lock.held() ? "y" : "n", 1);
        for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    ASSERT_EQ(c, 'y');
    EXPECT_TRUE(LockedElsewhere(dir.file(".sup.dat.lock")));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    EXPECT_TRUE(Exists(dir.file(".sup.dat.lock")));

    Folder folder(dir);
    WriterLock lock = LockForWriting(folder.fd, "sup.dat", 0ms);
    EXPECT_TRUE(lock.held());
    lock.release();
    EXPECT_TRUE(Listing(dir.path()).empty());
}

// A writer that read the file under the lock saves under the same lock: the
// save shares it instead of waiting for itself, and the lock goes with the
// last holder. Locks of other files are apart.
TEST(WriterLock, IsSharedWithinOneProgram) {
    TempDir dir;
    Folder folder(dir);
    const std::string lockFile = dir.file(".rates.dat.lock");
    WriterLock outer = LockForWriting(folder.fd, "rates.dat", 0ms);
    ASSERT_TRUE(outer.held());
    {
        WriterLock inner = LockForWriting(folder.fd, "rates.dat", 0ms);
        EXPECT_TRUE(inner.held());
        ASSERT_TRUE(SaveFileAtomically(dir.file("rates.dat"), Bytes(267, 1), NewFileAccess::Shared));
        WriterLock other = LockForWriting(folder.fd, "rates2.dat", 0ms);
        EXPECT_TRUE(other.held());
    }
    EXPECT_TRUE(LockedElsewhere(lockFile));
    WriterLock moved = std::move(outer);
    EXPECT_FALSE(outer.held());
    EXPECT_TRUE(LockedElsewhere(lockFile));
    moved.release();
    EXPECT_FALSE(Exists(lockFile));
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"rates.dat"});
}

// The lock is held through a descriptor open for writing, which an
// exclusive flock on NFS needs; the lock file it makes is 0666 whatever the
// umask, so every other writer of the folder can open it so too.
TEST(WriterLock, HoldsItsLockFileOpenForWriting) {
    const struct {
        const char* what;
        mode_t leftMode;  // a lock file a killed writer left, unlocked; 0: none
    } cases[] = {
        {"a lock file it makes", 0},
        {"one a killed writer left", 0666},
        {"one an older build left at 0444", 0444},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        Folder folder(dir);
        const std::string lockFile = dir.file(".rates.dat.lock");
        if (c.leftMode != 0) {
            WriteBytes(lockFile, {});
            ASSERT_EQ(chmod(lockFile.c_str(), c.leftMode), 0);
        }
        const mode_t umaskWas = umask(077);
        WriterLock lock = LockForWriting(folder.fd, "rates.dat", 0ms);
        umask(umaskWas);
        ASSERT_TRUE(lock.held());
        EXPECT_EQ(OpenModes(lockFile), std::vector<int>{O_RDWR});
        struct stat st;
        ASSERT_EQ(stat(lockFile.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.leftMode != 0 ? c.leftMode : 0666);
        lock.release();
        EXPECT_TRUE(OpenModes(lockFile).empty());
        EXPECT_TRUE(Listing(dir.path()).empty());
    }
}

// Another user takes a lock file root left read-write; one it may only read
// (an older build's, 0444) it still takes, through a read-only descriptor,
// where flock is the kernel's own. Either way it removes the file.
TEST(WriterLock, AnotherUserOpensALeftLockFileForWritingWhereItMay) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to become nobody";
    const struct {
        mode_t leftMode;
        int openMode;
    } cases[] = {
        {0666, O_RDWR},
        {0444, O_RDONLY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftMode);
        TempDir dir;
        ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
        const std::string lockFile = dir.file(".rates.dat.lock");
        WriteBytes(lockFile, {});
        ASSERT_EQ(chmod(lockFile.c_str(), c.leftMode), 0);
        const int code = RunAsNobody([&] {
            Folder folder(dir);
            WriterLock lock = LockForWriting(folder.fd, "rates.dat", 0ms);
            if (!lock.held()) return 1;
            if (OpenModes(lockFile) != std::vector<int>{c.openMode}) return 2;
            lock.release();
            return Exists(lockFile) ? 3 : 0;
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(Listing(dir.path()).empty());
    }
}

// Whatever another user put under the lock file's name is left as it is:
// no link is followed, no device or FIFO opened, no file with other names
// used; the lock (and so the save) is refused, saying what is in the way.
TEST(WriterLock, RefusesWhatIsPlantedUnderItsName) {
    const struct {
        const char* what;
        std::function<void(const TempDir&, const std::string&)> plant;
        const char* reason;
    } cases[] = {
        {"a symlink to a file",
         [](const TempDir& d, const std::string& at) {
             WriteBytes(d.file("victim"), {'v'});
             ASSERT_EQ(symlink(d.file("victim").c_str(), at.c_str()), 0);
         },
         "a symlink"},
        {"a symlink to nothing yet",
         [](const TempDir& d, const std::string& at) { ASSERT_EQ(symlink(d.file("victim").c_str(), at.c_str()), 0); },
         "a symlink"},
        {"a FIFO", [](const TempDir&, const std::string& at) { ASSERT_EQ(mkfifo(at.c_str(), 0666), 0); },
         "not a plain file"},
        {"a folder", [](const TempDir&, const std::string& at) { ASSERT_EQ(mkdir(at.c_str(), 0777), 0); },
         "not a plain file"},
        {"another name of a file",
         [](const TempDir& d, const std::string& at) {
             WriteBytes(d.file("victim"), {'v'});
             ASSERT_EQ(link(d.file("victim").c_str(), at.c_str()), 0);
         },
         "a file with other names"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string lockFile = dir.file(".rates.dat.lock");
        c.plant(dir, lockFile);
        const std::set<std::string> before = Listing(dir.path());
        WriteBytes(dir.file("rates.dat"), Bytes(267, 7));

        Folder folder(dir);
        WriterLock lock = LockForWriting(folder.fd, "rates.dat", 0ms);
        EXPECT_EQ(lock.status(), WriterLockStatus::Failed);
        EXPECT_EQ(lock.reason(),
                  std::string(".rates.dat.lock is in the way (not a lock file: ") + c.reason + "); remove it");

        SaveResult saved = SaveFileAtomically(dir.file("rates.dat"), Bytes(267, 8), NewFileAccess::Shared);
        EXPECT_EQ(saved.status, SaveStatus::Failed);
        EXPECT_EQ(saved.message, "could not save " + dir.file("rates.dat") + ": " + lock.reason());
        EXPECT_EQ(ReadBytes(dir.file("rates.dat")), Bytes(267, 7));
        std::set<std::string> after = before;
        after.insert("rates.dat");
        EXPECT_EQ(Listing(dir.path()), after);
        if (Exists(dir.file("victim"))) {
            EXPECT_EQ(ReadBytes(dir.file("victim")), Bytes{'v'});
        }
    }
}

// A save while another program holds the lock for the whole wait is refused
// with the words the editors show, and changes nothing; once the lock is
// free the same save works.
TEST(WriterLock, ASaveRefusedWhileTheLockIsHeldWorksOnceItIsFree) {
    TempDir dir;
    const std::string rates = dir.file("rates.dat");
    WriteBytes(rates, Bytes(534, 1));
    int other = HoldElsewhere(dir.file(".rates.dat.lock"));

    SaveResult refused = SaveFileAtomically(rates, Bytes(534, 2), NewFileAccess::Shared);
    EXPECT_EQ(refused.status, SaveStatus::Failed);
    EXPECT_EQ(refused.message, rates + " is being saved by another program; not saved");
    EXPECT_EQ(refused.systemError, EBUSY);
    EXPECT_EQ(ReadBytes(rates), Bytes(534, 1));
    SaveLock held = LockForSaving(rates);
    EXPECT_FALSE(held.ok());
    EXPECT_FALSE(held.lock.held());
    EXPECT_EQ(held.failure.message, refused.message);

    close(other);
    EXPECT_EQ(SaveFileAtomically(rates, Bytes(534, 2), NewFileAccess::Shared).status, SaveStatus::Saved);
    EXPECT_EQ(ReadBytes(rates), Bytes(534, 2));
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"rates.dat"});
}

}  // namespace
}  // namespace vosk
