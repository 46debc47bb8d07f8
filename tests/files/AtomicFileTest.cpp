#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "files/AtomicFile.h"
#include "tests/setup/TestFiles.h"

namespace vosk {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::Listing;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

const Bytes OldBytes = {'o', 'l', 'd', 0, 1, 2, 3};
const Bytes NewBytes = {'n', 'e', 'w', 0xFF, 0x00, 0x7F, 'x', 'y'};

mode_t ModeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
}

// A new file holds passwords: only its owner may read it, whatever the umask.
TEST(AtomicSave, CreatesANewFileReadableOnlyByItsOwnerAndLeavesNothingElse) {
    TempDir dir;
    mode_t old = umask(0);
    Outcome r = SaveFileAtomically(dir.file("sup.dat"), NewBytes);
    umask(old);
    EXPECT_EQ(r.status, Status::Ok);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.message, "");
    EXPECT_EQ(ReadBytes(dir.file("sup.dat")), NewBytes);
    EXPECT_EQ(ModeOf(dir.file("sup.dat")), 0600u);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"sup.dat"});
}

// A file with nothing private in it (a rate table the recorder reads, perhaps
// as another user) is made as any program makes its files.
TEST(AtomicSave, CreatesASharedFileUnderTheUmask) {
    TempDir dir;
    for (mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
        SCOPED_TRACE(mask);
        mode_t old = umask(mask);
        Outcome r = SaveFileAtomically(dir.file("Rate1.dat"), NewBytes, NewFileAccess::Shared);
        umask(old);
        EXPECT_EQ(r.status, Status::Ok);
        EXPECT_EQ(ModeOf(dir.file("Rate1.dat")), 0666u & ~mask);
        ASSERT_EQ(unlink(dir.file("Rate1.dat").c_str()), 0);
    }
}

TEST(AtomicSave, ReplacesAnOldFileKeepingItsModeAndDroppingItsLongerTail) {
    TempDir dir;
    WriteBytes(dir.file("sup.dat"), Bytes(500, 0xAA));
    chmod(dir.file("sup.dat").c_str(), 0640);
    ASSERT_TRUE(SaveFileAtomically(dir.file("sup.dat"), NewBytes));
    EXPECT_EQ(ReadBytes(dir.file("sup.dat")), NewBytes);
    EXPECT_EQ(ModeOf(dir.file("sup.dat")), 0640u);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"sup.dat"});
}

TEST(AtomicSave, ReplacesTheTargetOfASymlinkAndKeepsTheLink) {
    TempDir dir;
    mkdir(dir.file("real").c_str(), 0755);
    WriteBytes(dir.file("real/sup.dat"), OldBytes);
    ASSERT_EQ(symlink("real/sup.dat", dir.file("sup.dat").c_str()), 0);
    ASSERT_TRUE(SaveFileAtomically(dir.file("sup.dat"), NewBytes));
    struct stat st;
    ASSERT_EQ(lstat(dir.file("sup.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadBytes(dir.file("real/sup.dat")), NewBytes);
    EXPECT_EQ(Listing(dir.file("real")), std::set<std::string>{"sup.dat"});
}

TEST(AtomicSave, RefusesNamesItCannotWriteAndCreatesNothing) {
    TempDir dir;
    mkdir(dir.file("sup.dat").c_str(), 0755);
    WriteBytes(dir.file("plain"), OldBytes);
    ASSERT_EQ(symlink("loop", dir.file("loop").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink("fifo", dir.file("vcomm.dat").c_str()), 0);
    struct Case {
        std::string path;
        std::string message;
        // clang-format off
    } cases[] = {
        {dir.file("sup.dat"), "could not save " + dir.file("sup.dat") + ": Is a directory"},
        {dir.file("plain/sup.dat"), "could not save " + dir.file("plain/sup.dat") + ": Not a directory"},
        {dir.file("loop"), "could not save " + dir.file("loop") + ": Too many levels of symbolic links"},
        {dir.file("vcomm.dat"), "could not save " + dir.file("vcomm.dat") + ": not a regular file"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Outcome r = SaveFileAtomically(c.path, NewBytes);
        EXPECT_EQ(r.status, Status::Failed);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(Listing(dir.path()), (std::set<std::string>{"sup.dat", "plain", "loop", "fifo", "vcomm.dat"}));
    EXPECT_TRUE(Listing(dir.file("sup.dat")).empty());
    struct stat st;
    ASSERT_EQ(stat(dir.file("fifo").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(ReadBytes(dir.file("plain")), OldBytes);
}

// A streaming save writes in pieces; a writer that gives up (say, it could
// not read its source) leaves the old file and no temporary behind.
TEST(AtomicSave, StreamsInPiecesAndAWriterFailureChangesNothing) {
    TempDir dir;
    WriteBytes(dir.file("rates.dat"), OldBytes);
    Outcome r = SaveFileAtomically(dir.file("rates.dat"), [](SaveSink& sink) {
        sink.write(Bytes{'a', 'b'});
        sink.write(Bytes{});
        sink.write(Bytes{'c'});
        return Outcome::Done();
    });
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(ReadBytes(dir.file("rates.dat")), (Bytes{'a', 'b', 'c'}));

    r = SaveFileAtomically(dir.file("rates.dat"), [](SaveSink& sink) {
        sink.write(NewBytes);
        return Outcome::Fail("could not read rates.dat: Input/output error");
    });
    EXPECT_EQ(r.status, Status::Failed);
    EXPECT_EQ(r.message, "could not read rates.dat: Input/output error");
    EXPECT_EQ(ReadBytes(dir.file("rates.dat")), (Bytes{'a', 'b', 'c'}));
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"rates.dat"});
}

// A real full disk: an 8 KiB tmpfs holding the old file and a filler that
// takes the rest. The save must fail at the write, say so, keep the old
// file byte for byte and leave no temporary behind.
TEST(AtomicSave, AFullDiskKeepsTheOldFileAndSaysWhy) {
    TempDir dir;
    std::string mnt = dir.file("mnt");
    int code = testing::RunInPrivateTmpfs(mnt, 8, [&] {
        std::string target = mnt + "/sup.dat";
        WriteBytes(target, OldBytes);
        int fd = open((mnt + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        char block[1024] = {};
        while (write(fd, block, sizeof block) > 0) {}
        close(fd);
        Outcome r = SaveFileAtomically(target, Bytes(6000, 0x55));
        WriteBytes(dir.file("message"), Bytes(r.message.begin(), r.message.end()));
        WriteBytes(dir.file("after"), ReadBytes(target));
        std::string names;
        for (const std::string& n : Listing(mnt)) names += n + "\n";
        WriteBytes(dir.file("listing"), Bytes(names.begin(), names.end()));
        return r.status == Status::Failed ? 0 : 1;
    });
    if (code == -1) GTEST_SKIP() << "no mount namespace here";
    ASSERT_EQ(code, 0) << "the save did not fail";
    Bytes message = ReadBytes(dir.file("message"));
    EXPECT_EQ(std::string(message.begin(), message.end()),
              "could not write " + mnt + "/sup.dat: No space left on device");
    EXPECT_EQ(ReadBytes(dir.file("after")), OldBytes);
    Bytes listing = ReadBytes(dir.file("listing"));
    EXPECT_EQ(std::string(listing.begin(), listing.end()), "filler\nsup.dat\n");
}

TEST(AtomicSave, AReadOnlyFileSystemKeepsTheOldFileAndSaysWhy) {
    TempDir dir;
    std::string mnt = dir.file("mnt");
    int code = testing::RunInPrivateTmpfs(mnt, 64, [&] {
        std::string target = mnt + "/vcomm.dat";
        WriteBytes(target, OldBytes);
        if (!testing::RemountReadOnly(mnt)) return 2;
        Outcome r = SaveFileAtomically(target, NewBytes);
        Outcome made = SaveFileAtomically(mnt + "/sup.dat", NewBytes);
        std::string messages = r.message + "\n" + made.message;
        WriteBytes(dir.file("message"), Bytes(messages.begin(), messages.end()));
        WriteBytes(dir.file("after"), ReadBytes(target));
        return !r.ok() && !made.ok() && Listing(mnt).size() == 1 ? 0 : 1;
    });
    if (code == -1) GTEST_SKIP() << "no mount namespace here";
    ASSERT_EQ(code, 0);
    Bytes message = ReadBytes(dir.file("message"));
    EXPECT_EQ(std::string(message.begin(), message.end()), "could not save " + mnt +
                                                               "/vcomm.dat: Read-only file system\n"
                                                               "could not create " +
                                                               mnt + "/sup.dat: no new file can be made in " + mnt +
                                                               ": Read-only file system");
    EXPECT_EQ(ReadBytes(dir.file("after")), OldBytes);
}

// The files a save meets on a shared machine, as root and as another user
// (root passes every permission check, so the cases about permissions save
// as nobody). Each case lays out its own site as root, saves one name, and
// checks the bytes of the file the name leads to before and after, with its
// owner, group and mode when the save went through.
struct Owner {
    uid_t uid;
    gid_t gid;
};

struct FileCase {
    const char* name;
    std::function<void(const std::string& site, Owner other)> plant;  // as root
    bool asOther;                                                     // save as nobody, else as root
    const char* saved;                                                // the name the save is given, under the site
    const char* lands;                                                // the file the save replaces or must leave alone
    Bytes before;                                                     // its bytes after planting (empty: none)
    std::string message;  // "" when the save goes through; {site} stands for the site
    mode_t mode = 0;      // after a save that went through
    bool otherOwns = false;
};

// Saves as the given user in a child process; the result comes back through a pipe.
Outcome SaveAs(Owner who, const std::string& path, std::span<const std::uint8_t> bytes) {
    int fds[2];
    if (pipe(fds) != 0) return {Status::Failed, "no pipe"};
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        umask(022);
        if (setgroups(0, nullptr) != 0 || setresgid(who.gid, who.gid, who.gid) != 0 ||
            setresuid(who.uid, who.uid, who.uid) != 0)
            _exit(3);
        Outcome r = SaveFileAtomically(path, bytes);
        std::string out = std::to_string(static_cast<int>(r.status)) + ":" + r.message;
        [[maybe_unused]] ssize_t n = write(fds[1], out.data(), out.size());
        _exit(0);
    }
    close(fds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got.empty()) return {Status::Failed, "the saving child died"};
    const std::size_t colon = got.find(':');
    return {static_cast<Status>(std::stoi(got.substr(0, colon))), got.substr(colon + 1)};
}

void Plant(const std::string& path, const Bytes& bytes, mode_t mode, Owner owner) {
    WriteBytes(path, bytes);
    ASSERT_EQ(chmod(path.c_str(), mode), 0);
    ASSERT_EQ(lchown(path.c_str(), owner.uid, owner.gid), 0);
}

void PlantLink(const std::string& to, const std::string& at, Owner owner) {
    ASSERT_EQ(symlink(to.c_str(), at.c_str()), 0);
    ASSERT_EQ(lchown(at.c_str(), owner.uid, owner.gid), 0);
}

std::string Filled(std::string text, const std::string& site) {
    for (std::size_t at; (at = text.find("{site}")) != std::string::npos;) text.replace(at, 6, site);
    return text;
}

TEST(AtomicSave, FilesOfOtherUsersAreReplacedOnlyAsTheirOwnersChose) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant files of another user";
    const passwd* nobody = getpwnam("nobody");
    if (!nobody) GTEST_SKIP() << "no user nobody";
    const Owner other{nobody->pw_uid, nobody->pw_gid};
    const Owner root{0, 0};
    const std::string otherName = nobody->pw_name;

    // clang-format off
    const FileCase cases[] = {
        {"a link planted in a shared folder to root's file",
         [&](const std::string& site, Owner o) {
             Plant(site + "/roots/victim", OldBytes, 0644, root);
             PlantLink(site + "/roots/victim", site + "/shared/sup.dat", o);
         },
         false, "shared/sup.dat", "roots/victim", OldBytes,
         "could not save {site}/shared/sup.dat: it is a symlink made by another user (" + otherName +
             ") to a file that is not theirs; a save does not follow such a link"},
        {"a planted link to a file not made yet, in root's folder",
         [&](const std::string& site, Owner o) { PlantLink(site + "/roots/new", site + "/shared/sup.dat", o); },
         false, "shared/sup.dat", "roots/new", {},
         "could not save {site}/shared/sup.dat: it is a symlink made by another user (" + otherName +
             ") to a file that is not theirs; a save does not follow such a link"},
        {"a link in a sticky folder to its maker's own file",
         [&](const std::string& site, Owner o) {
             Plant(site + "/others/own", OldBytes, 0644, o);
             PlantLink(site + "/others/own", site + "/sticky/sup.dat", o);
         },
         false, "sticky/sup.dat", "others/own", OldBytes,
         "could not save {site}/sticky/sup.dat: it is a symlink made by another user (" + otherName +
             ") in a folder that everyone may write; a save does not follow such a link"},
        {"the installer's link to the installer's file, saved by root",
         [&](const std::string& site, Owner o) {
             Plant(site + "/others/real", OldBytes, 0640, o);
             PlantLink("real", site + "/others/sup.dat", o);
         },
         false, "others/sup.dat", "others/real", OldBytes, "", 0640, true},
        {"another user's file, saved by root, keeps its owner, group and mode",
         [&](const std::string& site, Owner o) { Plant(site + "/others/vcomm.dat", OldBytes, 0604, o); },
         false, "others/vcomm.dat", "others/vcomm.dat", OldBytes, "", 0604, true},
        {"a file the user may not read",
         [&](const std::string& site, Owner) { Plant(site + "/shared/sup.dat", OldBytes, 0600, root); },
         true, "shared/sup.dat", "shared/sup.dat", OldBytes,
         "could not save {site}/shared/sup.dat: it exists but could not be read (Permission denied; mode 0600, "
         "owner root), so its contents would be lost: rename it to start a new one"},
        {"a file the user may read but not write",
         [&](const std::string& site, Owner) { Plant(site + "/shared/sup.dat", OldBytes, 0644, root); },
         true, "shared/sup.dat", "shared/sup.dat", OldBytes,
         "could not save {site}/shared/sup.dat: you may not write it (mode 0644, owner root)"},
        {"the user's own read-only file",
         [&](const std::string& site, Owner o) { Plant(site + "/others/sup.dat", OldBytes, 0444, o); },
         true, "others/sup.dat", "others/sup.dat", OldBytes,
         "could not save {site}/others/sup.dat: it is read-only (mode 0444)"},
        {"a read-only file, saved by root",
         [&](const std::string& site, Owner) { Plant(site + "/roots/sup.dat", OldBytes, 0444, root); },
         false, "roots/sup.dat", "roots/sup.dat", OldBytes,
         "could not save {site}/roots/sup.dat: it is read-only (mode 0444)"},
        {"the user's writable file in a folder he may not write",
         [&](const std::string& site, Owner o) { Plant(site + "/roots/sup.dat", OldBytes, 0644, o); },
         true, "roots/sup.dat", "roots/sup.dat", OldBytes,
         "could not replace {site}/roots/sup.dat: no new file can be made in {site}/roots: Permission denied"},
        {"a new file, under umask 022",
         [](const std::string&, Owner) {}, true, "others/sup.dat", "others/sup.dat", {}, "", 0600, true},
    };
    // clang-format on

    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string site = dir.path();
        ASSERT_EQ(chmod(site.c_str(), 0755), 0);
        ASSERT_EQ(mkdir((site + "/shared").c_str(), 0777), 0);
        ASSERT_EQ(chmod((site + "/shared").c_str(), 0777), 0);
        ASSERT_EQ(mkdir((site + "/sticky").c_str(), 0777), 0);
        ASSERT_EQ(chmod((site + "/sticky").c_str(), 01777), 0);
        ASSERT_EQ(mkdir((site + "/roots").c_str(), 0755), 0);
        ASSERT_EQ(mkdir((site + "/others").c_str(), 0755), 0);
        ASSERT_EQ(chown((site + "/others").c_str(), other.uid, other.gid), 0);
        c.plant(site, other);
        const std::string lands = site + "/" + c.lands;
        ASSERT_EQ(Exists(lands) ? ReadBytes(lands) : Bytes{}, c.before);

        Outcome r = c.asOther ? SaveAs(other, site + "/" + c.saved, NewBytes)
                              : SaveFileAtomically(site + "/" + c.saved, NewBytes);
        EXPECT_EQ(r.message, Filled(c.message, site));
        if (c.message.empty()) {
            EXPECT_EQ(r.status, Status::Ok);
            EXPECT_EQ(ReadBytes(lands), NewBytes);
            struct stat st;
            ASSERT_EQ(lstat(lands.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.mode);
            Owner expected = c.otherOwns ? other : root;
            EXPECT_EQ(st.st_uid, expected.uid);
            EXPECT_EQ(st.st_gid, expected.gid);
        } else {
            EXPECT_EQ(r.status, Status::Failed);
            EXPECT_EQ(Exists(lands) ? ReadBytes(lands) : Bytes{}, c.before);
        }
        // No temporary anywhere, whatever happened.
        for (const char* folder : {"shared", "sticky", "roots", "others"})
            for (const std::string& n : Listing(site + "/" + folder)) EXPECT_NE(n[0], '.') << folder << "/" << n;
    }
}

// A save killed at any instant leaves the old file or the new one, whole,
// and no file of its own but its lock file, which holds no lock: with an
// unnamed temporary there is nothing else to leave but for the instant
// between naming it and the rename, and the next save removes what a killed
// one left. The other rows take /proc away (a
// tmpfs over it in a mount namespace of the saving child), so the saves
// fall back to named temporaries, which a kill often leaves; the last saves
// as root a file of another user, whose temporaries take that user's name.
TEST(AtomicSave, AKilledSaveLeavesNoFileBehindAndNeverATornOne) {
    const Bytes a(109, 'a'), b(48, 'b');
    const passwd* nobody = getpwnam("nobody");
    const struct Row {
        const char* what;
        bool hideProc;
        bool othersFile;
        // clang-format off
    } rows[] = {
        {"unnamed", false, false},
        {"named", true, false},
        {"named, another user's file", true, true},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const bool hideProc = row.hideProc;
        if (row.othersFile && (geteuid() != 0 || !nobody)) continue;  // needs root and nobody
        TempDir dir;
        const std::string target = dir.file("sup.dat");
        WriteBytes(target, a);
        if (row.othersFile) {
            ASSERT_EQ(chown(target.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        int left = 0, kills = 0;
        std::uint32_t noise = 12345;
        for (int round = 0; round < 100; ++round) {
            int ready[2];
            ASSERT_EQ(pipe(ready), 0);
            pid_t pid = fork();
            if (pid == 0) {
                close(ready[0]);
                if (hideProc) {
                    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                        mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") != 0)
                        _exit(200);
                }
                [[maybe_unused]] ssize_t n = write(ready[1], "r", 1);
                for (unsigned k = 0;; ++k) (void)SaveFileAtomically(target, k % 2 ? a : b);
            }
            close(ready[1]);
            char c;
            bool started = read(ready[0], &c, 1) == 1;
            close(ready[0]);
            noise = noise * 1103515245u + 12345u;
            if (started) usleep((noise >> 8) % 4000);
            kill(pid, SIGKILL);
            int status = 0;
            waitpid(pid, &status, 0);
            if (!started) {
                ASSERT_TRUE(hideProc);
                GTEST_SKIP() << "no mount namespace here";
            }
            ++kills;
            Bytes now = ReadBytes(target);
            ASSERT_TRUE(now == a || now == b) << "torn: " << now.size() << " bytes";
            for (const std::string& n : Listing(dir.path())) {
                // A killed writer's lock file is left unlocked (its lock died
                // with it): the next save takes it and removes it.
                if (n == "sup.dat" || n == ".sup.dat.lock") continue;
                ++left;
                EXPECT_EQ(n.rfind(".sup.dat.tmp", 0), 0u) << n;
            }
        }
        ASSERT_TRUE(SaveFileAtomically(target, a));
        EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"sup.dat"});
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, row.othersFile ? nobody->pw_uid : geteuid());
        std::printf("[ measured ] %s: %d kills, %d temporaries seen right after a kill\n", row.what, kills, left);
    }
}

}  // namespace
}  // namespace vosk
