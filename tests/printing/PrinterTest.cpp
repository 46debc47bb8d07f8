#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "printing/Printer.h"
#include "process/Settings.h"
#include "screen/Exit.h"
#include "screen/MemoryDevice.h"
#include "windows/PrinterFailure.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the build directory for one test.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::current_path() / "printer-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        // SIGPIPE at its default: a write that raised it would kill the test.
        ASSERT_NE(::signal(SIGPIPE, SIG_DFL), SIG_ERR);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }
    static std::string slurp(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

// Every byte value, so that any translation on the way shows.
std::string AllBytes() {
    std::string s;
    for (int i = 0; i < 256; ++i) s += static_cast<char>(i);
    return s + "line\r\nbare\n\f\r\n";
}

TEST_F(PrinterTest, PlainFileGetsEachJobUnchangedAndAppendedWhenItEnds) {
    const std::string file = path("out.prn");
    Printer printer(file);
    printer.write(AllBytes());
    EXPECT_FALSE(fs::exists(file));  // nothing goes out before the job ends
    ASSERT_TRUE(printer.endJob().ok());
    EXPECT_EQ(slurp(file), AllBytes());
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::owner_write, fs::perms::owner_write);

    printer.writeLine("second job");
    ASSERT_TRUE(printer.endJob().ok());
    EXPECT_EQ(slurp(file), AllBytes() + "second job\r\n");

    EXPECT_TRUE(printer.endJob().ok());  // an empty job sends nothing
    EXPECT_EQ(slurp(file), AllBytes() + "second job\r\n");
}

TEST_F(PrinterTest, FailuresNameTheDestinationAndTheCause) {
    const std::string fifo = path("lp.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string destination, message;
    };
    const Case cases[] = {
        // A FIFO without a reader behaves like a printer that is not there.
        {fifo, "Printer " + fifo + " not ready: No such device or address"},
        {"/dev/full", "Printer /dev/full failed: No space left on device"},
        // A device that does not exist is never made as a plain file.
        {"/dev/vosk-no-such-lp", "Printer /dev/vosk-no-such-lp not ready: No such file or directory"},
        {path("no-dir/out.prn"), "Printer " + path("no-dir/out.prn") + " not ready: No such file or directory"},
        {"|echo paper jam >&2; exit 3", "Printer |echo paper jam >&2; exit 3 failed: exit status 3: paper jam"},
        {"|", "Printer | not ready: no command given"},
    };
    for (const Case& c : cases) {
        Printer printer(c.destination);
        printer.writeLine("a list");
        Outcome r = printer.endJob();
        EXPECT_FALSE(r.ok()) << c.destination;
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(printer.pendingJob().empty()) << "a failed job is dropped";
    }
    EXPECT_FALSE(fs::exists("/dev/vosk-no-such-lp"));
}

TEST_F(PrinterTest, SpoolerGetsTheWholeJobOnItsInputAndItsOutputIsKeptOffTheScreen) {
    const std::string file = path("spooled.prn");
    Printer printer("|cat > '" + file + "'; echo request id is lp-1");
    std::string big(300000, 'x');  // more than a pipe holds
    printer.write(AllBytes());
    printer.write(big);
    Outcome r = printer.endJob();
    ASSERT_TRUE(r.ok()) << r.message;
    EXPECT_EQ(slurp(file), AllBytes() + big);
}

TEST_F(PrinterTest, ReaderThatQuitsGivesBrokenPipeAndTheProgramLivesOn) {
    // A spooler that stops reading early.
    Printer spooler("|head -c 1 > /dev/null");
    spooler.write(std::string(1 << 20, 'x'));
    Outcome r = spooler.endJob();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message, "Printer |head -c 1 > /dev/null failed: Broken pipe");

    // A device whose reader goes away in the middle of a job.
    const std::string fifo = path("lp.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    std::thread quitter([reader] {
        pollfd p{reader, POLLIN, 0};
        ::poll(&p, 1, 5000);
        char c;
        (void)!::read(reader, &c, 1);
        ::close(reader);
    });
    Printer device(fifo);
    device.write(std::string(1 << 20, 'x'));
    r = device.endJob();
    quitter.join();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message, "Printer " + fifo + " failed: Broken pipe");

    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

TEST_F(PrinterTest, DeviceThatTakesNothingIsNotReadyAfterTheTimeout) {
    const std::string fifo = path("lp.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
    ASSERT_GE(reader, 0);
    Printer printer(fifo);
    printer.write(std::string(1 << 20, 'x'));
    Outcome r = printer.endJob();
    ::close(reader);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message, "Printer " + fifo + " not ready: no response in 2 seconds");
}

// The processes of a group that are still alive (not zombies).
int LiveProcessesInGroup(pid_t group) {
    int live = 0;
    for (const auto& e : fs::directory_iterator("/proc")) {
        std::ifstream in(e.path() / "stat");
        std::string line;
        if (!std::getline(in, line)) continue;
        // pid (comm) state ppid pgrp ...: comm may hold blanks, so start after ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        pid_t ppid = 0, pgrp = 0;
        if (rest >> state >> ppid >> pgrp && pgrp == group && state != 'Z') ++live;
    }
    return live;
}

// Waits (with a deadline, a killed process takes a moment to go, longer on
// a busy machine) until no process of the group is alive; the count left.
int GroupLeftAfterKill(pid_t group) {
    for (int i = 0; i < 3000 && LiveProcessesInGroup(group) > 0; ++i) ::usleep(10000);
    return LiveProcessesInGroup(group);
}

pid_t ReadPid(const std::string& file) {
    std::ifstream in(file);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

// A spooler command that never reads its input, or reads it and never ends:
// at the time-out the whole process group ends, the shell's children too.
TEST_F(PrinterTest, HangingSpoolerIsEndedWithItsWholeProcessGroup) {
    const std::string group = path("group");
    struct Case {
        const char* what;
        std::string command;
        std::size_t jobSize;
    };
    const Case cases[] = {
        {"never reads", "|echo $$ > '" + group + "'; sleep 100; :", 1 << 20},
        {"never ends", "|echo $$ > '" + group + "'; cat > /dev/null; sleep 100 2>&1; :", 1000},
    };
    for (const Case& c : cases) {
        fs::remove(group);
        Printer printer(c.command);
        printer.setSpoolerTimeout(1000);
        printer.write(std::string(c.jobSize, 'x'));
        Outcome r = printer.endJob();
        EXPECT_EQ(r.message, "Printer " + c.command + " not ready: no response in 1 second") << c.what;
        pid_t pgid = ReadPid(group);
        ASSERT_GT(pgid, 0) << c.what;
        EXPECT_EQ(GroupLeftAfterKill(pgid), 0) << c.what << ": a process of the spooler is left";
    }
}

volatile std::sig_atomic_t gTermNoted = 0;
extern "C" void NoteTerm(int) { gTermNoted = 1; }

// SIGTERM while a job is handed over: the wait gives up at once (the program
// then ends at its next wait), and no process of the spooler is left.
TEST_F(PrinterTest, EndSignalDuringTheHandOverStopsTheWaitAtOnce) {
    struct sigaction sa {
    }, old{};
    sa.sa_handler = NoteTerm;
    sigemptyset(&sa.sa_mask);
    ASSERT_EQ(sigaction(SIGTERM, &sa, &old), 0);
    SetEndRequestedCheck([] { return gTermNoted != 0; });

    // A spooler that starts a child, asks its parent to end and then hangs.
    const std::string group = path("group");
    const std::string command = "|sleep 100 & echo $$ > '" + group + "'; kill -TERM $PPID; wait";
    Printer spooler(command);
    spooler.setSpoolerTimeout(60000);  // far longer than the test may take
    spooler.write("a list\r\n");
    Outcome r = spooler.endJob();
    EXPECT_EQ(r.message, "Printer " + command + " stopped: the program is ending");
    EXPECT_EQ(GroupLeftAfterKill(ReadPid(group)), 0);

    // A device that takes nothing, and a signal from elsewhere in the program.
    gTermNoted = 0;
    const std::string fifo = path("lp.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
    ASSERT_GE(reader, 0);
    Printer device(fifo);
    device.write(std::string(1 << 20, 'x'));
    pthread_t self = pthread_self();
    std::thread signaller([self] { pthread_kill(self, SIGTERM); });
    r = device.endJob();
    signaller.join();
    ::close(reader);
    EXPECT_EQ(r.message, "Printer " + fifo + " stopped: the program is ending");

    SetEndRequestedCheck(nullptr);
    sigaction(SIGTERM, &old, nullptr);
    gTermNoted = 0;
}

// A list written to a plain file named by `printer =` follows a symlink only
// by the save's rule: a link another user planted to someone else's file is
// refused and that file keeps its bytes.
TEST_F(PrinterTest, PlainFileBehindAnotherUsersSymlinkIsNotWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
    const uid_t nobody = 65534;
    struct Case {
        const char* what;
        uid_t linkOwner, targetOwner;
        bool written;
    };
    const Case cases[] = {
        {"own link", ::geteuid(), ::geteuid(), true},
        {"another user's link to a file not theirs", nobody, ::geteuid(), false},
        {"another user's link to their own file", nobody, nobody, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string target = path(("victim" + std::to_string(n)).c_str());
        const std::string link = path(("list" + std::to_string(n++) + ".txt").c_str());
        { std::ofstream(target) << "old\n"; }
        ASSERT_EQ(::chown(target.c_str(), c.targetOwner, c.targetOwner), 0);
        fs::create_symlink(target, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        Printer printer(link);
        printer.write("a list\r\n");
        Outcome r = printer.endJob();
        EXPECT_EQ(r.ok(), c.written) << c.what << ": " << r.message;
        EXPECT_EQ(slurp(target), c.written ? "old\na list\r\n" : "old\n") << c.what;
        if (!c.written) {
            EXPECT_EQ(r.message, "Printer " + link +
                                     " not ready: it is a symlink made by another user (nobody) to a file that "
                                     "is not theirs; a print job does not follow such a link");
        }
    }
}

TEST_F(PrinterTest, OpenPrinterUsesTheSettingOrTheDefault) {
    InstallationSettings s;
    s.printer = "  |lp -d office  ";
    EXPECT_EQ(OpenPrinter(s)->destination(), "|lp -d office");

    const char* oldPath = std::getenv("PATH");
    std::string saved = oldPath ? oldPath : "";
    // lp on PATH: the spooler in raw mode.
    fs::create_directory(dir / "bin");
    { std::ofstream(dir / "bin" / "lp") << "#!/bin/sh\n"; }
    fs::permissions(dir / "bin" / "lp", fs::perms::owner_all);
    ::setenv("PATH", (dir / "bin").c_str(), 1);
    s.printer.clear();
    EXPECT_EQ(OpenPrinter(s)->destination(), "|lp -o raw");
    // No lp: the first printer device there is.
    ::setenv("PATH", (dir / "empty").c_str(), 1);
    std::string expected = fs::exists("/dev/usb/lp0") ? "/dev/usb/lp0" : "/dev/lp0";
    EXPECT_EQ(OpenPrinter(s)->destination(), expected);
    ::setenv("PATH", saved.c_str(), 1);
}

TEST_F(PrinterTest, DeliveryNoticeSaysWhereAJobWent) {
    { std::ofstream(path("printer.txt")) << "old\n"; }
    const struct {
        std::string destination, notice;
    } cases[] = {
        {"|lp -o raw", "Sent to lp -o raw"},
        {"  | lp -d office -o raw ", "Sent to lp -d office -o raw"},
        {"/dev/null", "Sent to /dev/null"},  // a device
        {path("printer.txt"), "Written to " + path("printer.txt")},
        {path("new.txt"), "Written to " + path("new.txt")},  // made by the first job
    };
    for (const auto& c : cases) EXPECT_EQ(Printer(c.destination).deliveryNotice(), c.notice) << c.destination;
}

// --- the failure window

class PrinterFailureTest : public ::testing::Test {
protected:
    PrinterFailureTest() : screen(dev) {
        screen.clear(0x00);
        screen.fillRect(1, 1, 80, 24, 176, MakeAttr(15, 0));
        screen.gotoXY(12, 7);
    }
    MemoryDevice dev;
    Screen screen;
};

TEST_F(PrinterFailureTest, RedWindowShowsTheMessageAndAnyKeyGivesTheScreenBack) {
    const std::string message = "Printer /dev/lp0 not ready: No such device or address";
    for (KeyWord key : {Key::Esc, Key::F9, CharKey('x')}) {
        CellGrid before = screen.cells();
        CursorState cursorBefore{screen.cursorCol(), screen.cursorRow(), screen.cursorVisible()};
        dev.type(key);
        ShowPrinterFailure(screen, EditorWindows, message);
        EXPECT_EQ(dev.pending(), 0u);

        // What was shown while the window waited for the key: the 53-character
        // message with two blanks each side in a frame from (11,9) to (69,14),
        // white on red, the header in the top frame line.
        EXPECT_EQ(dev.cell(11, 9).ch, 201);  // ╔ of the editors' frame set
        EXPECT_EQ(dev.cell(69, 14).ch, 188);
        EXPECT_NE(dev.text(9, 11, 59).find(" Printer "), std::string::npos);
        EXPECT_EQ(dev.text(11, 14, 53), message);
        EXPECT_EQ(dev.text(13, 14, 25), "Press any key to continue");
        for (int col : {11, 14, 40, 69}) EXPECT_EQ(dev.attr(col, 11), 0x4F) << col;
        EXPECT_EQ(dev.attr(10, 11), 0x0F);  // outside: the background pattern
        EXPECT_FALSE(dev.cursor().visible);

        EXPECT_EQ(screen.cells(), before);
        EXPECT_EQ(screen.windowCount(), 0);
        EXPECT_EQ(screen.cursorCol(), cursorBefore.col);
        EXPECT_EQ(screen.cursorRow(), cursorBefore.row);
        EXPECT_EQ(screen.cursorVisible(), cursorBefore.visible);
    }
}

TEST_F(PrinterFailureTest, LongMessageIsWrappedInsideTheScreen) {
    std::string dest = "|" + std::string(90, 'q');
    dev.type(Key::Enter);
    ShowPrinterFailure(screen, CalculatorWindows, "Printer " + dest + " failed: exit status 1");
    // The window keeps within the screen and the message's end is shown.
    EXPECT_EQ(dev.cell(2, 9).ch, 213);  // ╒ of ccscalc's frame set: 76 columns from column 2
    bool found = false;
    for (int row = 10; row < 20; ++row)
        found = found || dev.text(row).find("failed: exit status 1") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(PrinterFailureTest, ReportShowsNothingForASuccess) {
    EXPECT_TRUE(ReportPrinterResult(screen, EditorWindows, Outcome::Done()));
    EXPECT_EQ(dev.showCount(), 0);  // no window, no key wait
    dev.type(Key::Esc);
    EXPECT_FALSE(ReportPrinterResult(screen, EditorWindows, Outcome::Fail("Printer x failed: y")));
    EXPECT_EQ(dev.pending(), 0u);
}

}  // namespace
}  // namespace vosk
