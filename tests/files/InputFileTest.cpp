// Reading input files that may be anything: the shared bounded read, and the
// three files the programs read (CCS.DAT, vosk.conf, V.HLP) given a FIFO, a
// device, an endless stream, a directory, a huge sparse file or a file they
// may not read. None may block, spin or say "could not be found".
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ccs/CcsCalc.h"
#include "ccs/CcsTable.h"
#include "files/InputFile.h"
#include "help/HelpFile.h"
#include "process/Settings.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

class InputFiles : public ::testing::Test {
protected:
    // Under /tmp, not the build folder: some cases read as another user,
    // who must reach the folder however private the checkout's own
    // folders are.
    void SetUp() override {
        char name[] = "/tmp/vosk-input-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        top = name;
        ASSERT_EQ(::chmod(name, 0755), 0);
        dir = top / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);  // another user may look inside
    }
    void TearDown() override {
        if (!top.empty()) fs::remove_all(top);
    }
    fs::path top, dir;
};

void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A file of that size holding no data: it costs no disk, only a read would.
void Sparse(const fs::path& p, off_t size) {
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

void Socket(const fs::path& p) {
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(p.string().size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, p.c_str());
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(s);
}

// Runs fn as the user nobody when this test runs as root (root reads every
// file whatever its mode); the result comes back through a pipe.
std::string AsAnotherUser(const std::function<std::string()>& fn) {
    if (::geteuid() != 0) return fn();
    int p[2];
    if (::pipe(p) != 0) return "no pipe";
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(p[0]);
        std::string out = (::setgid(65534) == 0 && ::setuid(65534) == 0) ? fn() : "could not become nobody";
        ssize_t n = ::write(p[1], out.data(), out.size());
        ::_exit(n == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(p[1]);
    std::string out;
    char buf[512];
    for (ssize_t n; (n = ::read(p[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
    ::close(p[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

TEST_F(InputFiles, BoundedReadTakesRegularFilesUpToTheBoundAndSaysWhyNot) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::size_t limit;
        Status status;
        std::string reason;
    };
    // clang-format off
    const Case cases[] = {
        {"empty file", [](const fs::path& p) { Write(p, ""); }, 64, Status::Ok, ""},
        {"exactly the bound", [](const fs::path& p) { Write(p, std::string(64, 'x')); }, 64,
         Status::Ok, ""},
        {"one byte over", [](const fs::path& p) { Write(p, std::string(65, 'x')); }, 64,
         Status::TooLarge, "is larger than 64 bytes"},
        {"2 GB sparse", [](const fs::path& p) { Sparse(p, off_t{2} << 30); }, 1 << 20,
         Status::TooLarge, "is larger than 1 MB"},
        // A kernel file reports size 0 yet has text: the bound still holds.
        {"file with no size, over the bound", [](const fs::path& p) { fs::create_symlink("/proc/self/status", p); },
         16, Status::TooLarge, "is larger than 16 bytes"},
        {"file with no size, within the bound", [](const fs::path& p) { fs::create_symlink("/proc/self/status", p); },
         64 * 1024, Status::Ok, ""},
        {"missing", [](const fs::path&) {}, 64, Status::Missing, "could not be found"},
        {"dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, 64,
         Status::Missing, "could not be found"},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, 64, Status::Directory,
         "is a directory"},
        {"FIFO without a writer", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, 64,
         Status::NotRegular, "is not a regular file"},
        {"endless stream", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 64,
         Status::NotRegular, "is not a regular file"},
        {"socket", Socket, 64, Status::NotRegular, "is not a regular file"},
    };
    // clang-format on
    int n = 0;
    for (const Case& c : cases) {
        fs::path p = dir / ("f" + std::to_string(n++));
        c.make(p);
        InputFileRead r = ReadInputFile(p.string(), c.limit);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.message, c.reason) << c.what;
        if (r.ok() && !fs::is_symlink(p)) {
            EXPECT_EQ(r.text.size(), fs::file_size(p)) << c.what;
        }
    }
}

// A one-record file is read only as far as its record: what follows is never
// read, and a short file gives what it holds.
TEST_F(InputFiles, PrefixReadStopsAtItsBound) {
    Write(dir / "long", std::string(200, '7'));
    Write(dir / "exact", std::string(109, '8'));
    Write(dir / "short", std::string(108, '9'));
    Write(dir / "empty", "");
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);  // no writer: must not block
    struct Case {
        std::string name;
        Status status;
        std::string text;
        // clang-format off
    } cases[] = {
        {"long", Status::Ok, std::string(109, '7')},
        {"exact", Status::Ok, std::string(109, '8')},
        {"short", Status::Ok, std::string(108, '9')},
        {"empty", Status::Ok, ""},
        {"none", Status::Missing, ""},
        {"long/x", Status::Missing, ""},
        {"long/", Status::Missing, ""},  // a file named as a folder
        {"folder", Status::Directory, ""},
        {"folder/", Status::Directory, ""},
        {"fifo", Status::NotRegular, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputFileRead r = ReadInputPrefix((dir / c.name).string(), 109);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.text, c.text);
    }
}

// The link rule on reads: a symlink is followed only when the reader made it
// or the owner of the file it leads to did, and in a sticky folder that
// everyone may write only when the reader or that folder's owner made it.
// Each case plants, as root, a folder and a link in it to a file full of a
// secret, and reads the link whole, by its first bytes and as an open file.
TEST_F(InputFiles, LinksAreFollowedOnlyAsTheirMakersMayChoose) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant the links of other users";
    constexpr uid_t Root = 0, Nobody = 65534, Stranger = 4242;
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner, linkOwner, targetOwner;
        bool readByNobody;    // else by root
        std::string refusal;  // empty when the link is followed
    };
    const std::string notTheirs = " to a file that is not theirs; a read does not follow such a link";
    const std::string sticky = " in a folder that everyone may write; a read does not follow such a link";
    // clang-format off
    const Case cases[] = {
        {"another user's link in their own folder, to root's file", 0755, Nobody, Nobody, Root, false,
         "is a symlink made by another user (nobody)" + notTheirs},
        {"another user's link in a sticky folder, to their own file", 01777, Root, Nobody, Nobody, false,
         "is a symlink made by another user (nobody)" + sticky},
        {"a stranger's link in a sticky folder, read by nobody", 01777, Root, Stranger, Stranger, true,
         "is a symlink made by another user (uid 4242)" + sticky},
        {"root's own link in another user's folder", 0755, Nobody, Root, Root, false, ""},
        {"the target's owner's link in their own folder", 0755, Nobody, Nobody, Nobody, false, ""},
        {"the sticky folder's owner's link to their own file", 01777, Nobody, Nobody, Nobody, false, ""},
        {"a link in a folder everyone may write, without the sticky bit", 0777, Root, Nobody, Nobody, false, ""},
    };
    // clang-format on
    const std::string secret(300, 'S');
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / ("site" + std::to_string(n)), target = dir / ("target" + std::to_string(n));
        ++n;
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        Write(target, secret);
        ASSERT_EQ(::chown(target.c_str(), c.targetOwner, c.targetOwner), 0);
        const fs::path link = folder / "rates.dat";
        fs::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        // Each read: its status, its reason and what it gave, a line each.
        auto reads = [&] {
            std::string out;
            for (const InputFileRead& r : {ReadInputFile(link.string(), 1 << 20), ReadInputPrefix(link.string(), 109),
                                           InputFile(link.string()).opened()})
                out += std::to_string(static_cast<int>(r.status)) + "|" + r.message + "|" + r.text + "\n";
            return out;
        };
        const std::string got = c.readByNobody ? AsAnotherUser(reads) : reads();
        const std::string status =
            std::to_string(static_cast<int>(c.refusal.empty() ? Status::Ok : Status::LinkRefused));
        const std::string want = c.refusal.empty() ? status + "||" + secret + "\n" + status + "||" +
                                                         secret.substr(0, 109) + "\n" + status + "||\n"
                                                   : status + "|" + c.refusal + "|\n" + status + "|" + c.refusal +
                                                         "|\n" + status + "|" + c.refusal + "|\n";
        EXPECT_EQ(got, want);
    }
}

// The link rule holds for every link on a name's way, not only the last
// name's. Each case builds, as root, a tree under its own folder from a
// list of steps (a folder with its mode and owner, a file of the secret, a
// link with its owner), then reads one path in it. A refused read names the
// link; a followed one gives exactly what the kernel's own open gives.
TEST_F(InputFiles, EveryLinkOnTheWayIsHeldToTheRule) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant the links of other users";
    constexpr uid_t Root = 0, Nobody = 65534;
    struct Step {
        char kind;  // 'd' a folder, 'f' a file of the secret, 'l' a link
        std::string name, linkText;
        mode_t mode;
        uid_t owner;
    };
    struct Case {
        const char* what;
        std::vector<Step> tree;
        std::string read;     // the path read, from the case's folder
        std::string refusal;  // empty when read; @ stands for the case's folder
    };
    const std::string notTheirs = ", to a folder that is not theirs; a read does not follow such a link";
    const std::string sticky = " in a folder that everyone may write; a read does not follow such a link";
    // clang-format off
    const Case cases[] = {
        {"another user's link in their folder to a folder of root's",
         {{'d', "home", "", 0755, Nobody}, {'d', "roots", "", 0700, Root}, {'f', "roots/rates.dat", "", 0600, Root},
          {'l', "home/sub", "@/roots", 0, Nobody}},
         "home/sub/rates.dat", "is reached through the symlink @/home/sub, made by another user (nobody)" + notTheirs},
        {"the same link with a relative text",
         {{'d', "home", "", 0755, Nobody}, {'d', "roots", "", 0700, Root}, {'f', "roots/rates.dat", "", 0600, Root},
          {'l', "home/sub", "../roots", 0, Nobody}},
         "home/sub/rates.dat", "is reached through the symlink @/home/sub, made by another user (nobody)" + notTheirs},
        {"another user's link in a sticky folder to a folder of theirs",
         {{'d', "tmp", "", 01777, Root}, {'d', "theirs", "", 0755, Nobody}, {'f', "theirs/rates.dat", "", 0644, Nobody},
          {'l', "tmp/sub", "@/theirs", 0, Nobody}},
         "tmp/sub/rates.dat", "is reached through the symlink @/tmp/sub, made by another user (nobody)" + sticky},
        {"root's own link that leads through another user's link",
         {{'d', "home", "", 0755, Nobody}, {'d', "roots", "", 0700, Root}, {'f', "roots/rates.dat", "", 0600, Root},
          {'l', "home/sub", "@/roots", 0, Nobody}, {'l', "rates.dat", "home/sub/rates.dat", 0, Root}},
         "rates.dat", "is reached through the symlink @/home/sub, made by another user (nobody)" + notTheirs},
        {"a chain of two of their links to a folder of root's",
         {{'d', "home", "", 0755, Nobody}, {'d', "roots", "", 0700, Root}, {'f', "roots/rates.dat", "", 0600, Root},
          {'l', "home/sub2", "@/roots", 0, Nobody}, {'l', "home/sub", "sub2", 0, Nobody}},
         "home/sub/rates.dat", "is reached through the symlink @/home/sub, made by another user (nobody)" + notTheirs},
        {"their link to their own folder",
         {{'d', "home", "", 0755, Nobody}, {'d', "home/data", "", 0755, Nobody}, {'f', "home/data/rates.dat", "", 0644, Nobody},
          {'l', "home/sub", "data", 0, Nobody}},
         "home/sub/rates.dat", ""},
        {"root's own link, then .. from where it leads",
         {{'d', "deep", "", 0755, Nobody}, {'d', "deep/inner", "", 0755, Nobody}, {'f', "deep/rates.dat", "", 0644, Nobody},
          {'d', "home", "", 0755, Nobody}, {'l', "home/sub", "@/deep/inner", 0, Root}},
         "home/sub/../rates.dat", ""},
        {"a link to the root folder and down again",
         {{'d', "data", "", 0755, Root}, {'f', "data/rates.dat", "", 0644, Root}, {'l', "top", "/", 0, Root}},
         "top/@/data/./rates.dat", ""},
    };
    // clang-format on
    const std::string secret(300, 'S');
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path top = dir / ("case" + std::to_string(n++));
        fs::create_directory(top);
        auto at = [&](std::string text) {
            for (std::size_t i; (i = text.find('@')) != std::string::npos;) text.replace(i, 1, top.string());
            return text;
        };
        for (const Step& s : c.tree) {
            const fs::path p = top / s.name;
            if (s.kind == 'd') fs::create_directory(p);
            if (s.kind == 'f') Write(p, secret);
            if (s.kind == 'l') fs::create_symlink(at(s.linkText), p);
            if (s.kind != 'l') {
                ASSERT_EQ(::chmod(p.c_str(), s.mode), 0);
            }
            ASSERT_EQ(::lchown(p.c_str(), s.owner, s.owner), 0);
        }
        const std::string path = top.string() + "/" + at(c.read);
        const InputFileRead r = ReadInputFile(path, 1 << 20);
        if (c.refusal.empty()) {
            std::string kernel;
            std::getline(std::ifstream(path, std::ios::binary), kernel);
            EXPECT_EQ(r.status, Status::Ok) << r.message;
            EXPECT_EQ(r.text, kernel);
            EXPECT_EQ(r.text, secret);
        } else {
            EXPECT_EQ(r.status, Status::LinkRefused);
            EXPECT_EQ(r.message, at(c.refusal));
            EXPECT_EQ(r.text, "");
        }
    }
}

// A link the administrator made is no planted link: homes moved to another
// disk (/home/alice a link of root's to /data/alice) are read by their own
// users, on the way and as the last name, as the kernel lets them.
TEST_F(InputFiles, LinksRootMadeAreFollowedForEveryUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make the links and another user to read through them";
    fs::create_directories(dir / "data" / "site");
    fs::create_directory(dir / "home");
    Write(dir / "data" / "site" / "rates.dat", "their own table");
    for (const char* p : {"data", "data/site", "data/site/rates.dat", "home"})
        ASSERT_EQ(::chown((dir / p).c_str(), 65534, 65534), 0);
    fs::create_symlink(dir / "data", dir / "home" / "moved");
    fs::create_symlink(dir / "data" / "site" / "rates.dat", dir / "home" / "rates.dat");
    for (const char* name : {"home/moved/site/rates.dat", "home/rates.dat"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        EXPECT_EQ(AsAnotherUser([&] {
                      const InputFileRead r = ReadInputFile(path, 64);
                      return r.status == Status::Ok ? r.text : r.message;
                  }),
                  "their own table");
    }
}

// A name no walk ends: refused at the kernel's bound of 40 links, saying
// so, like any file that cannot be read.
TEST_F(InputFiles, ALoopOfLinksIsRefused) {
    fs::create_symlink("b", dir / "a");
    fs::create_symlink("a", dir / "b");
    fs::create_directory(dir / "c");
    fs::create_symlink("../c/d", dir / "c" / "d");
    for (const char* name : {"a", "c/d/rates.dat"}) {
        SCOPED_TRACE(name);
        const InputFileRead r = ReadInputFile((dir / name).string(), 64);
        EXPECT_EQ(r.status, Status::Unreadable);
        EXPECT_EQ(r.message, "could not be read (Too many levels of symbolic links)");
    }
}

// A hard link: another name of a file, which another user can make of a
// file they may not read. In a folder of another user the file must be
// that user's own; in a sticky folder that everyone may write no file with
// more than one name is read. Root plants the second name and reads it.
TEST_F(InputFiles, AFileWithOtherNamesIsReadOnlyWhereNoOneElseCouldHaveNamedIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant files of other users";
    constexpr uid_t Root = 0, Nobody = 65534;
    struct Case {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner, fileOwner;
        bool secondName;
        std::string refusal;  // empty when read
    };
    const std::string read = "; a read does not follow such a link";
    // clang-format off
    const Case cases[] = {
        {"root's file named again in another user's folder", 0755, Nobody, Root, true,
         "is a hard link, in a folder of another user (nobody), to a file that is not theirs" + read},
        {"their own file named twice in their folder", 0755, Nobody, Nobody, true, ""},
        {"a file named twice in a sticky folder everyone may write", 01777, Root, Nobody, true,
         "is a hard link in a folder that everyone may write" + read},
        {"root's own file named twice in root's sticky folder", 01777, Root, Root, true,
         "is a hard link in a folder that everyone may write" + read},
        {"root's file named twice in root's folder", 0755, Root, Root, true, ""},
        {"root's file with one name in another user's folder", 0755, Nobody, Root, false, ""},
    };
    // clang-format on
    const std::string secret(300, 'S');
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir / ("site" + std::to_string(n)), original = dir / ("original" + std::to_string(n));
        ++n;
        fs::create_directory(folder);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        const fs::path name = folder / "rates.dat";
        Write(c.secondName ? original : name, secret);
        if (c.secondName) fs::create_hard_link(original, name);
        ASSERT_EQ(::chown(name.c_str(), c.fileOwner, c.fileOwner), 0);
        ASSERT_EQ(::chmod(name.c_str(), 0600), 0);

        for (const InputFileRead& r : {ReadInputFile(name.string(), 1 << 20), ReadInputPrefix(name.string(), 109),
                                       InputFile(name.string()).opened()}) {
            if (c.refusal.empty()) {
                EXPECT_EQ(r.status, Status::Ok) << r.message;
            } else {
                EXPECT_EQ(r.status, Status::LinkRefused);
                EXPECT_EQ(r.message, c.refusal);
                EXPECT_EQ(r.text, "");
            }
        }
    }
}

// The three readers on the same kinds of name: each refuses it at once with
// a message that says what is wrong, and the program can go on.
TEST_F(InputFiles, EveryFileWeReadRefusesWhatIsNoFileOfItsKind) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool asAnotherUser;
        // What CCS.DAT, VOSK_CONF and V.HLP say; @ stands for the path.
        std::array<const char*, 3> says;
    };
    // clang-format off
    const Case cases[] = {
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, false,
         {"The CCS data file (CCS.DAT) is not a regular file - system halting.", "VOSK_CONF names @, which is not a regular file",
          "Help file @ is not a regular file"}},
        {"device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, false,
         {"The CCS data file (CCS.DAT) is not a regular file - system halting.", "VOSK_CONF names @, which is not a regular file",
          "Help file @ is not a regular file"}},
        {"endless stream", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, false,
         {"The CCS data file (CCS.DAT) is not a regular file - system halting.", "VOSK_CONF names @, which is not a regular file",
          "Help file @ is not a regular file"}},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }, false,
         {"The CCS data file (CCS.DAT) is a directory - system halting.", "VOSK_CONF names @, which is a directory",
          "Help file @ is not a regular file"}},
        {"2 GB sparse", [](const fs::path& p) { Sparse(p, off_t{2} << 30); }, false,
         {"The CCS data file (CCS.DAT) is larger than 1 MB - system halting.", "VOSK_CONF names @, which is larger than 64 KB",
          "Help file @ is larger than 16 MB"}},
        {"one byte over the largest bound", [](const fs::path& p) { Sparse(p, (16 << 20) + 1); }, false,
         {"The CCS data file (CCS.DAT) is larger than 1 MB - system halting.", "VOSK_CONF names @, which is larger than 64 KB",
          "Help file @ is larger than 16 MB"}},
        // Needs root to plant it: as another user the row reads the file.
        {"another user's link to root's file",
         [](const fs::path& p) {
             Write(p.parent_path() / "victim", "1\r\n");
             fs::create_symlink(p.parent_path() / "victim", p);
             if (::geteuid() == 0) {
                 ASSERT_EQ(::lchown(p.c_str(), 65534, 65534), 0);
             }
         },
         false,
         {"The CCS data file (CCS.DAT) is a symlink made by another user (nobody) to a file that is not theirs; a "
          "read does not follow such a link - system halting.",
          "VOSK_CONF names @, which is a symlink made by another user (nobody) to a file that is not theirs; a read "
          "does not follow such a link",
          "Help file @ is a symlink made by another user; it is not followed"}},
        {"unreadable", [](const fs::path& p) { Write(p, "1\r\n"); fs::permissions(p, fs::perms::none); }, true,
         {"The CCS data file (CCS.DAT) could not be read (Permission denied) - system halting.",
          "VOSK_CONF names @, which could not be read (Permission denied)", "Help initialization error 13"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        if (std::string(c.what).find("link") != std::string::npos && ::geteuid() != 0) continue;
        const fs::path sub = dir / c.what;
        fs::create_directory(sub);
        fs::permissions(sub, fs::perms::all);
        const fs::path p = sub / CcsFileName;
        c.make(p);
        auto read = [&] {
            CcsLoadResult ccs = LoadCcsTable(sub.string());
            std::vector<SettingsProblem> problems;
            const char* oldConf = ::getenv("VOSK_CONF");
            const std::string saved = oldConf ? oldConf : "";
            ::setenv("VOSK_CONF", p.c_str(), 1);
            LoadInstallationSettings(&problems);
            oldConf ? ::setenv("VOSK_CONF", saved.c_str(), 1) : ::unsetenv("VOSK_CONF");
            std::string conf =
                problems.size() == 1 && problems[0].fatal ? problems[0].message : "not one fatal problem";
            HelpFile help;
            return CcsHaltLine(ccs) + "\n" + std::to_string(CcsHaltExitCode(ccs.status)) + "\n" + conf + "\n" +
                   help.open(p.string()).message;
        };
        std::string got = c.asAnotherUser ? AsAnotherUser(read) : read();
        std::string want;
        for (std::string s : c.says) {
            for (std::size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, p.string());
            want += (want.empty() ? "" : "\n") + s;
            if (want.find('\n') == std::string::npos) want += "\n1";  // CCS.DAT's exit code
        }
        EXPECT_EQ(got, want) << c.what;
    }
}

}  // namespace
}  // namespace vosk
