// The terminal device on a pseudo-terminal of its own: the test types the
// bytes a terminal sends and reads the key words back, and reads back what
// curses was told to show. A thread drains the terminal's output so curses
// never blocks on a full buffer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

#include "screen/Exit.h"
#include "screen/NcursesDevice.h"

// ncurses keeps its terminfo cache and a few tables for the life of the
// process; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libncursesw\nleak:libtinfo\n"; }

namespace vosk {
namespace {

class PtyTerminal {
public:
    explicit PtyTerminal(int rows = ScreenRows, int cols = ScreenCols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) throw std::runtime_error("openpty");
        in_ = fdopen(slave_, "r");
        out_ = fdopen(dup(slave_), "w");
        reader_ = std::thread([this] { drain(); });
    }
    ~PtyTerminal() {
        stop_ = true;
        reader_.join();
        std::fclose(in_);
        std::fclose(out_);
        close(master_);
    }
    std::FILE* in() const { return in_; }
    std::FILE* out() const { return out_; }

    // Types the bytes and returns once the device can read all of them: the
    // terminal hands typed bytes on in a moment of its own, later on a busy
    // machine.
    void send(const std::string& bytes) {
        const int before = pendingInput();
        ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        const auto deadline = std::chrono::steady_clock::now() + kDeadline;
        while (pendingInput() < before + static_cast<int>(bytes.size())) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "typed bytes never reached the device";
            usleep(1000);
        }
    }
    void resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master_, TIOCSWINSZ, &ws);
    }
    std::size_t bytesWritten() {
        settle();
        std::lock_guard<std::mutex> lock(mu_);
        return total_;
    }
    // Everything the device wrote so far.
    std::string output() {
        settle();
        std::lock_guard<std::mutex> lock(mu_);
        return written_;
    }

private:
    static constexpr auto kDeadline = std::chrono::seconds(30);
    // Bytes typed that the device has not read yet.
    int pendingInput() const {
        int n = 0;
        return ioctl(slave_, FIONREAD, &n) == 0 ? n : 0;
    }
    // Waits until everything the device wrote so far has been read here: a
    // marker written after it comes back after it (the terminal keeps the
    // order), and is taken out again. The marker is an APC string, which
    // curses never sends.
    void settle() {
        static const std::string kMarker = "\x1b_pty-test-settle\x1b\\";
        std::size_t from;
        {
            std::lock_guard<std::mutex> lock(mu_);
            from = written_.size();
        }
        if (write(slave_, kMarker.data(), kMarker.size()) != static_cast<ssize_t>(kMarker.size())) {
            ADD_FAILURE() << "could not write the settle marker";
            return;
        }
        std::unique_lock<std::mutex> lock(mu_);
        const bool seen =
            arrived_.wait_for(lock, kDeadline, [&] { return written_.find(kMarker, from) != std::string::npos; });
        if (!seen) {
            ADD_FAILURE() << "the terminal's output did not come through";
            return;
        }
        written_.erase(written_.find(kMarker, from), kMarker.size());
        total_ -= kMarker.size();
    }
    void drain() {
        char buf[4096];
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) continue;
            std::lock_guard<std::mutex> lock(mu_);
            total_ += static_cast<std::size_t>(n);
            written_.append(buf, static_cast<std::size_t>(n));
            arrived_.notify_all();
        }
    }
    int master_ = -1, slave_ = -1;
    std::FILE* in_ = nullptr;
    std::FILE* out_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mu_;
    std::condition_variable arrived_;
    std::size_t total_ = 0;
    std::string written_;
};

// A UTF-8 locale for the test's life (curses reads it when it starts).
struct Utf8Locale {
    Utf8Locale() { std::setlocale(LC_ALL, "C.UTF-8"); }
    ~Utf8Locale() { std::setlocale(LC_ALL, "C"); }
};

std::unique_ptr<NcursesDevice> Open(PtyTerminal& pty, const char* term = "xterm-256color",
                                    const TerminalOptions& options = {}) {
    OpenedTerminal opened = NcursesDevice::openOn(pty.in(), pty.out(), term, options);
    if (!opened.ok()) ADD_FAILURE() << opened.message;
    return std::move(opened.device);
}

CellGrid Filled(std::uint8_t ch, std::uint8_t attr) {
    CellGrid g;
    g.fill(Cell{ch, attr});
    return g;
}

void Put(CellGrid& g, int col, int row, std::uint8_t ch, std::uint8_t attr) {
    g[(row - 1) * ScreenCols + (col - 1)] = Cell{ch, attr};
}

// What ForEachTerm could open: how many TERMs, and why each other one failed.
struct TermsTried {
    int opened = 0;
    std::string missing;
};

// Runs check(term, pty, device) on a terminal and device of its own for each
// TERM that has a terminfo entry here, and says which had none, so a test
// that could open none of them skips with the reason instead of passing.
template <class Check>
TermsTried ForEachTerm(std::initializer_list<const char*> terms, Check check) {
    TermsTried tried;
    for (const char* term : terms) {
        SCOPED_TRACE(term);
        PtyTerminal pty;
        OpenedTerminal opened = NcursesDevice::openOn(pty.in(), pty.out(), term);
        if (!opened.ok()) {
            tried.missing += (tried.missing.empty() ? "" : "; ") + std::string(term) + ": " + opened.message;
            continue;
        }
        ++tried.opened;
        check(term, pty, *opened.device);
    }
    return tried;
}

// ---------------------------------------------------------------- opening

TEST(NcursesOpen, UnusableTerminalGivesNoDeviceAndSaysWhy) {
    struct Case {
        const char* term;
        std::string message;
    };
    const Case cases[] = {
        {"vosk-no-such-term",
         "The terminal type \"vosk-no-such-term\" is not known here: set TERM to a terminal this system knows "
         "(for example xterm-256color)."},
        {"dumb",
         "The terminal \"dumb\" cannot place the cursor; a full-screen terminal (for example "
         "xterm-256color) is needed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        PtyTerminal pty;
        OpenedTerminal opened = NcursesDevice::openOn(pty.in(), pty.out(), c.term);
        EXPECT_EQ(opened.status, Status::Failed);
        EXPECT_EQ(opened.message, c.message);
        EXPECT_EQ(opened.device, nullptr);
    }
    // A terminal that can be used opens after them: a failed start left no
    // curses state behind.
    PtyTerminal pty;
    OpenedTerminal opened = NcursesDevice::openOn(pty.in(), pty.out(), "xterm-256color");
    EXPECT_TRUE(opened.ok()) << opened.message;
    EXPECT_NE(opened.device, nullptr);
}

// ---------------------------------------------------------------- looks

TEST(TerminalLook, ColoursSwapRedAndBlueAndShowBrightByTheTerminalsMeans) {
    struct Case {
        std::uint8_t attr;
        int colours;
        TerminalLook want;
    };
    const Case cases[] = {
        {0x07, 256, {7, 0}},      // light grey on black
        {0x1E, 256, {3 + 8, 4}},  // yellow on blue: curses yellow 3 + 8, blue 4
        {0x4F, 256, {7 + 8, 1}},  // white on red: red is curses 1
        {0x0B, 16, {6 + 8, 0}},   // light cyan: cyan is 6 in both
        {0x0C, 256, {1 + 8, 0}},  // light red
        {0x1E, 8, {3, 4, true}},  // 8 colours: bright is bold
        {0x08, 8, {0, 0, true}},  // dark grey: bold black
        {0xCF, 256, {7 + 8, 1}},  // bright red background shows as red
        {0x71, 256, {4, 7}},      // blue on light grey
    };
    for (const auto& c : cases)
        EXPECT_EQ(LookForAttr(c.attr, c.colours, false), c.want)
            << "attr 0x" << std::hex << int(c.attr) << " with " << std::dec << c.colours;
}

TEST(TerminalLook, MonochromeKeepsHighlightsVisible) {
    auto mono = [](std::uint8_t a) { return LookForAttr(a, 256, true); };
    // A light background is reverse video: the menu's monochrome bar, a grey
    // bar, a red or cyan bar on a blue window all differ from the window.
    EXPECT_TRUE(mono(0xFF).reverse);
    EXPECT_TRUE(mono(0xFF).bold);
    EXPECT_TRUE(mono(0x70).reverse);
    EXPECT_TRUE(mono(0x4F).reverse);
    EXPECT_TRUE(mono(0x30).reverse);
    EXPECT_FALSE(mono(0x17).reverse);  // the blue window itself
    EXPECT_FALSE(mono(0x07).reverse);
    EXPECT_NE(mono(0x4F), mono(0x1F));
    EXPECT_TRUE(mono(0x0F).bold);
    EXPECT_FALSE(mono(0x07).bold);
    EXPECT_TRUE(mono(0x01).underline);  // blue on black, as a monochrome adapter
    EXPECT_TRUE(mono(0x09).underline);
    EXPECT_FALSE(mono(0x71).underline);
    EXPECT_TRUE(mono(0x08).dim);  // shadows
    EXPECT_FALSE(mono(0x08).bold);
}

TEST(TerminalLook, MonochromeWhenNoColoursOrNoColorIsSet) {
    EXPECT_TRUE(MonochromeWanted(0, nullptr));
    EXPECT_TRUE(MonochromeWanted(2, nullptr));
    EXPECT_FALSE(MonochromeWanted(8, nullptr));
    EXPECT_FALSE(MonochromeWanted(256, ""));  // set but empty: ignored
    EXPECT_TRUE(MonochromeWanted(256, "1"));
    EXPECT_EQ(CursesColour(Colour::Blue), 4);
    EXPECT_EQ(CursesColour(Colour::Red), 1);
    EXPECT_EQ(CursesColour(Colour::Brown), 3);
    EXPECT_EQ(CursesColour(Colour::Magenta), 5);
}

// ---------------------------------------------------------------- keys

struct KeyCase {
    const char* name;
    std::string bytes;
    std::optional<KeyWord> want;  // nothing: swallowed
};

// Sends each case's bytes, then a marker key '#' (gapUs later), and checks
// that the case gave its key word and left nothing else before the marker.
template <std::size_t N>
void ExpectKeyCases(PtyTerminal& pty, NcursesDevice& dev, const KeyCase (&cases)[N], useconds_t gapUs) {
    for (const auto& c : cases) {
        pty.send(c.bytes);
        if (gapUs) usleep(gapUs);
        pty.send("#");
        auto first = dev.readKey(10000);
        if (c.want) {
            EXPECT_EQ(first, c.want) << c.name << ": got " << (first ? KeyName(*first) : "nothing");
            first = dev.readKey(10000);
        }
        EXPECT_EQ(first, CharKey('#')) << c.name << ": left " << (first ? KeyName(*first) : "nothing");
    }
}

TEST(NcursesKeys, TerminalBytesBecomeKeyWords) {
    Utf8Locale utf8;
    PtyTerminal pty;
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    const KeyCase cases[] = {
        {"Shift-Tab", "\x1b[Z", Key::ShiftTab},
        {"F9", "\x1b[20~", Key::F9},
        {"F1", "\x1bOP", Key::F1},
        {"F10", "\x1b[21~", Key::F10},
        {"Ctrl-C", "\x03", Key::CtrlBreak},
        {"Ctrl-Space (NUL) is not Ctrl-Break", std::string(1, '\0'), Key::CtrlAt},
        {"Esc alone", "\x1b", Key::Esc},
        {"Enter", "\r", Key::Enter},
        {"Ctrl-J", "\n", Key::CtrlEnter},
        {"Tab", "\t", Key::Tab},
        {"Up", "\x1bOA", Key::Up},
        {"Down", "\x1bOB", Key::Down},
        {"Left", "\x1bOD", Key::Left},
        {"Right", "\x1bOC", Key::Right},
        {"Home", "\x1bOH", Key::Home},
        {"End", "\x1bOF", Key::End},
        {"PgUp", "\x1b[5~", Key::PgUp},
        {"PgDn", "\x1b[6~", Key::PgDn},
        {"Ins", "\x1b[2~", Key::Ins},
        {"Del", "\x1b[3~", Key::Del},
        {"Backspace 127", "\x7f", Key::BackSpace},
        {"Backspace 8", "\x08", Key::BackSpace},
        {"Ctrl-Left", "\x1b[1;5D", Key::CtrlLeft},
        {"Ctrl-Right", "\x1b[1;5C", Key::CtrlRight},
        {"Alt-F1", "\x1b[1;3P", Key::AltF1},
        {"letter", "a", CharKey('a')},
        {"digit", "7", CharKey('7')},
        {"Ctrl-A", "\x01", KeyWord{0x0001}},
        {"Ctrl-L", "\x0c", Key::CtrlL},
        {"Ctrl-Z", "\x1a", Key::CtrlZ},
        {"e acute in UTF-8", "\xc3\xa9", CharKey(0x82)},
        {"euro sign, not in CP437", "\xe2\x82\xac", std::nullopt},
        {"unknown CSI sequence", "\x1b[1;9P", std::nullopt},
        {"unknown CSI with tilde", "\x1b[99~", std::nullopt},
        {"unknown SS3 sequence", "\x1bOz", std::nullopt},
    };
    // The marker comes later than the Esc delay, as a person types.
    ExpectKeyCases(pty, *dev, cases, 80000);
}

// Home and End as PuTTY, rxvt, the Linux console and xterm send them work
// whatever TERM says, with or without the terminal's own entry for them.
TEST(NcursesKeys, HomeAndEndFromEveryKnownTerminalUnderAnyTerm) {
    Utf8Locale utf8;
    const KeyCase cases[] = {
        {"Esc [1~", "\x1b[1~", Key::Home}, {"Esc [7~", "\x1b[7~", Key::Home}, {"Esc [H", "\x1b[H", Key::Home},
        {"Esc O H", "\x1bOH", Key::Home},  {"Esc [4~", "\x1b[4~", Key::End},  {"Esc [8~", "\x1b[8~", Key::End},
        {"Esc [F", "\x1b[F", Key::End},    {"Esc O F", "\x1bOF", Key::End},
    };
    const TermsTried tried =
        ForEachTerm({"xterm-256color", "xterm", "linux", "rxvt", "putty", "screen", "tmux-256color", "vt100"},
                    [&](const char*, PtyTerminal& pty, NcursesDevice& dev) { ExpectKeyCases(pty, dev, cases, 80000); });
    if (tried.opened == 0) GTEST_SKIP() << "no TERM could be opened here: " << tried.missing;
}

TEST(NcursesKeys, MouseClicksWheelAndMovement) {
    Utf8Locale utf8;
    PtyTerminal pty;
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    // xterm-256color reports the mouse in SGR form: ESC [ < button ; col ; row M/m.
    const KeyCase cases[] = {
        {"left press", "\x1b[<0;10;5M", Key::MouseLeft},
        {"left release", "\x1b[<0;10;5m", std::nullopt},
        {"right press", "\x1b[<2;10;5M", Key::MouseRight},
        {"right release", "\x1b[<2;10;5m", std::nullopt},
        {"wheel up", "\x1b[<64;10;5M", Key::MouseUp},
        {"wheel down", "\x1b[<65;10;5M", Key::MouseDown},
        {"move along the row", "\x1b[<35;12;5M", std::nullopt},
        {"move a row up", "\x1b[<35;12;4M", Key::MouseUp},
        {"move two rows down", "\x1b[<35;12;6M", Key::MouseDown},
    };
    ExpectKeyCases(pty, *dev, cases, 0);
    // Where the event was, for the menu: 1-based, as the terminal counts.
    pty.send("\x1b[<0;31;13M");
    EXPECT_EQ(dev->readKey(10000), Key::MouseLeft);
    EXPECT_EQ(dev->mousePosition(), (MousePosition{31, 13}));
    EXPECT_NE(pty.output().find("\x1b[?1003h"), std::string::npos) << "movement reports asked for";
}

// A program with no use for the mouse leaves it to the terminal (selecting
// text): no mouse mode is asked for, none turned off at the end.
TEST(NcursesKeys, NoMouseReportsWhenTheProgramUsesNoMouse) {
    Utf8Locale utf8;
    PtyTerminal pty;
    {
        auto dev = Open(pty, "xterm-256color", TerminalOptions{.mouse = false});
        ASSERT_TRUE(dev);
        dev->show(Filled(' ', 0x07), CursorState{});
        dev->restore();
    }
    const std::string out = pty.output();
    for (const char* mode : {"?1000", "?1002", "?1003", "?1006"})
        EXPECT_EQ(out.find(mode), std::string::npos) << "mouse mode " << mode << " sent";
}

TEST(NcursesKeys, TimeoutAndKeyWaiting) {
    Utf8Locale utf8;
    PtyTerminal pty;
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    EXPECT_EQ(dev->readKey(50), std::nullopt);
    EXPECT_FALSE(dev->keyWaiting());
    pty.send("\x1b[20~");
    EXPECT_TRUE(dev->keyWaiting());
    EXPECT_TRUE(dev->keyWaiting());  // asking again does not eat the key
    EXPECT_EQ(dev->readKey(0), Key::F9);
    EXPECT_FALSE(dev->keyWaiting());
    pty.send("\x1bq");  // Esc typed ahead of a letter: both keys count
    EXPECT_EQ(dev->readKey(10000), Key::Esc);
    EXPECT_EQ(dev->readKey(10000), CharKey('q'));
    pty.send("\x1b[1;9P");  // swallowed: no key is waiting
    EXPECT_FALSE(dev->keyWaiting());
}

// A paste comes between 200~ and 201~: its characters are typed, its Tab,
// line ends and escape sequences (F9 here) are no keys; after it, Tab is Tab.
TEST(NcursesKeys, BracketedPasteTypesItsControlsAsNoKeys) {
    Utf8Locale utf8;
    PtyTerminal pty;
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    pty.send("\x1b[200~a\tb\r\n\x1b[20~c\x1b[201~\t");
    const std::optional<KeyWord> want[] = {CharKey('a'),       Key::PastedControl, CharKey('b'), Key::PastedControl,
                                           Key::PastedControl, Key::PastedControl, CharKey('c'), Key::Tab};
    for (const auto& w : want) {
        auto k = dev->readKey(10000);
        EXPECT_EQ(k, w) << "got " << (k ? KeyName(*k) : "nothing") << ", not " << KeyName(*w);
    }
    EXPECT_FALSE(dev->keyWaiting());
}

// The paste mode is asked for where terminfo offers it (or the terminal knows
// the xterm requests) and turned off again at every restore: the end, and
// each suspend, after which it is asked for again.
TEST(NcursesKeys, BracketedPasteIsAskedForAndGivenBack) {
    Utf8Locale utf8;
    auto check = [](const char* term, PtyTerminal& pty, NcursesDevice& dev) {
        const bool offered = std::string(term) != "linux";
        dev.show(Filled(' ', 0x07), CursorState{});
        const std::string started = pty.output();
        EXPECT_EQ(started.find("\x1b[?2004h") != std::string::npos, offered);
        dev.suspend();
        const std::string suspended = pty.output().substr(started.size());
        if (offered) {
            EXPECT_NE(suspended.find("\x1b[?2004l"), std::string::npos);
            EXPECT_GT(suspended.rfind("\x1b[?2004h"), suspended.find("\x1b[?2004l")) << "asked for again";
        }
        dev.restore();
        const std::string all = pty.output();
        if (offered) EXPECT_GT(all.rfind("\x1b[?2004l"), all.rfind("\x1b[?2004h")) << "off at the end";
        else EXPECT_EQ(all.find("2004"), std::string::npos);
    };
    const TermsTried tried = ForEachTerm({"xterm-256color", "tmux-256color", "linux"}, check);
    if (tried.opened == 0) GTEST_SKIP() << "no TERM could be opened here: " << tried.missing;
}

// What was typed before dropTypedKeys (some of it already read into curses)
// is gone; what comes after is read.
TEST(NcursesKeys, DroppedKeysAreGoneAndLaterOnesCome) {
    Utf8Locale utf8;
    PtyTerminal pty;
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    pty.send("hello\x1b[20~");
    EXPECT_TRUE(dev->keyWaiting());
    dev->dropTypedKeys();
    EXPECT_FALSE(dev->keyWaiting());
    pty.send("#");
    EXPECT_EQ(dev->readKey(10000), CharKey('#'));
}

// ---------------------------------------------------------------- drawing

TEST(NcursesShow, CharactersAndColoursInAUtf8Locale) {
    Utf8Locale utf8;
    PtyTerminal pty;
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    ASSERT_TRUE(dev->unicode());
    ASSERT_FALSE(dev->monochrome());
    ASSERT_GE(dev->colours(), 16);
    CellGrid g = Filled(176, MakeAttr(Colour::White, Colour::Black));
    Put(g, 19, 3, 201, 0x1B);  // ╔
    Put(g, 20, 3, 213, 0x1B);  // ╒ has no curses name
    Put(g, 25, 8, 16, 0x4B);   // ► light cyan on red
    Put(g, 26, 8, 'A', 0x4F);
    Put(g, 80, 25, 223, 0x1E);  // ▀ in the last cell
    dev->show(g, CursorState{26, 8, true});

    struct Want {
        int col, row;
        char32_t ch;
        int fg, bg;
    };
    const Want wants[] = {
        {1, 1, 0x2591, 15, 0},  {19, 3, 0x2554, 14, 4}, {20, 3, 0x2552, 14, 4},
        {25, 8, 0x25BA, 14, 1}, {26, 8, U'A', 15, 1},   {80, 25, 0x2580, 11, 4},
    };
    for (const auto& w : wants) {
        ShownCell s = dev->shownAt(w.col, w.row);
        EXPECT_EQ(s.ch, w.ch) << w.col << "," << w.row;
        EXPECT_FALSE(s.altCharset) << w.col << "," << w.row;
        EXPECT_EQ(s.look.fg, w.fg) << w.col << "," << w.row;
        EXPECT_EQ(s.look.bg, w.bg) << w.col << "," << w.row;
        EXPECT_FALSE(s.look.bold);
    }
}

TEST(NcursesShow, LineDrawingFallbackWithoutUtf8) {
    std::setlocale(LC_ALL, "C");
    PtyTerminal pty;
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    ASSERT_FALSE(dev->unicode());
    CellGrid g = Filled(' ', 0x07);
    Put(g, 1, 1, 201, 0x07);   // ╔
    Put(g, 2, 1, 205, 0x07);   // ═
    Put(g, 3, 1, 176, 0x07);   // ░
    Put(g, 4, 1, 16, 0x07);    // ►
    Put(g, 5, 1, 0x82, 0x07);  // é
    dev->show(g, CursorState{1, 1, false});
    struct Want {
        int col;
        char32_t ch;
        bool acs;
    };
    const Want wants[] = {{1, 'l', true}, {2, 'q', true}, {3, 'a', true}, {4, '+', true}, {5, 'e', false}};
    for (const auto& w : wants) {
        ShownCell s = dev->shownAt(w.col, 1);
        EXPECT_EQ(s.ch, w.ch) << "column " << w.col;
        EXPECT_EQ(s.altCharset, w.acs) << "column " << w.col;
    }
}

TEST(NcursesShow, EightColourTerminalShowsBrightAsBold) {
    Utf8Locale utf8;
    PtyTerminal pty;
    auto dev = Open(pty, "xterm");
    ASSERT_TRUE(dev);
    ASSERT_EQ(dev->colours(), 8);
    CellGrid g = Filled(' ', 0x07);
    Put(g, 1, 1, 'X', 0x1E);
    dev->show(g, CursorState{1, 1, false});
    ShownCell s = dev->shownAt(1, 1);
    EXPECT_EQ(s.look.fg, 3);
    EXPECT_EQ(s.look.bg, 4);
    EXPECT_TRUE(s.look.bold);
}

TEST(NcursesShow, NoColorGivesMonochromeWithAVisibleBar) {
    Utf8Locale utf8;
    setenv("NO_COLOR", "1", 1);
    PtyTerminal pty;
    auto dev = Open(pty);
    unsetenv("NO_COLOR");
    ASSERT_TRUE(dev);
    EXPECT_TRUE(dev->monochrome());
    CellGrid g = Filled(' ', 0x17);
    Put(g, 10, 5, 'Q', 0x4F);  // a red bar on a blue window
    Put(g, 11, 5, 'W', 0x17);
    dev->show(g, CursorState{1, 1, false});
    EXPECT_TRUE(dev->shownAt(10, 5).look.reverse);
    EXPECT_TRUE(dev->shownAt(10, 5).look.bold);
    EXPECT_FALSE(dev->shownAt(11, 5).look.reverse);
}

TEST(NcursesShow, SecondShowSendsOnlyTheChange) {
    Utf8Locale utf8;
    PtyTerminal pty;
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    CellGrid g = Filled(176, 0x0F);
    dev->show(g, CursorState{1, 1, false});
    std::size_t first = pty.bytesWritten();
    EXPECT_GT(first, 2000u);  // every cell went out
    Put(g, 40, 12, 'x', 0x4F);
    dev->show(g, CursorState{1, 1, false});
    std::size_t second = pty.bytesWritten() - first;
    EXPECT_GT(second, 0u);
    EXPECT_LT(second, 60u);
    dev->show(g, CursorState{1, 1, false});
    EXPECT_EQ(pty.bytesWritten() - first - second, 0u);  // nothing changed: nothing sent
}

// A hidden cursor is still placed: on the highlighted entry when there is
// one (a screen reader follows it there), else at the caret; a shown caret
// stands at its own place whatever is highlighted.
TEST(NcursesShow, TheCursorIsPlacedShownOrHidden) {
    Utf8Locale utf8;
    PtyTerminal pty;
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    CellGrid g = Filled(' ', 0x07);
    Put(g, 60, 20, 'z', 0x07);  // the last cell drawn, where curses would leave it
    struct Case {
        CursorState cursor;
        int col, row;
    };
    const Case cases[] = {
        {{5, 6, false, 31, 12}, 31, 12},
        {{5, 6, false}, 5, 6},
        {{5, 6, true, 31, 12}, 5, 6},
        {{5, 6, false, 2, 25}, 2, 25},
    };
    for (const Case& c : cases) {
        dev->show(g, c.cursor);
        EXPECT_EQ(dev->shownCursor(), std::make_pair(c.col, c.row)) << c.col << "," << c.row;
    }
}

TEST(NcursesShow, SmallTerminalAsksForMoreRoomAndRepaintsWhenResized) {
    Utf8Locale utf8;
    PtyTerminal pty(24, 80);
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    CellGrid g = Filled(176, 0x0F);
    Put(g, 1, 25, 'Z', 0x1E);
    dev->show(g, CursorState{1, 1, true});
    auto rowText = [&](int r, int from, int width) {
        std::string t;
        for (int c = from; c < from + width; ++c) t += static_cast<char>(dev->shownAt(c, r).ch);
        return t;
    };
    EXPECT_EQ(rowText(1, 1, 40), "Please make the window at least 80 x 25 ");
    EXPECT_EQ(dev->shownAt(1, 2).ch, U' ');
    EXPECT_EQ(rowText(3, 1, 23), "The window is 80 x 24. ") << "and how to make it larger";
    EXPECT_FALSE(dev->canShowScreen());
    // An xterm-like terminal was asked once to make itself 80 x 25.
    const std::string out = pty.output();
    ASSERT_NE(out.find("\x1b[8;25;80t"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[8;25;80t"), out.rfind("\x1b[8;25;80t"));
    // Keys still arrive (the screen refuses them), Ctrl-L shows the request again.
    pty.send("\x1b");
    EXPECT_EQ(dev->readKey(10000), Key::Esc);
    dev->redraw();
    EXPECT_EQ(rowText(1, 1, 11), "Please make");

    pty.resize(25, 80);
    std::raise(SIGWINCH);
    EXPECT_EQ(dev->readKey(200), std::nullopt);  // the resize is no key
    EXPECT_TRUE(dev->canShowScreen());
    EXPECT_EQ(dev->shownAt(1, 1).ch, U'\u2591');
    EXPECT_EQ(dev->shownAt(1, 25).ch, U'Z');
    EXPECT_EQ(dev->shownAt(1, 25).look.bg, 4);
}

// ---------------------------------------------------------------- signals

class NcursesSignals : public ::testing::Test {
protected:
    void SetUp() override {
        SetExitHandler([](const ProgramExit& e) { throw e; });
        NcursesDevice::installSignalHandlers();
    }
    void TearDown() override {
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) std::signal(sig, SIG_DFL);
        SetExitHandler(nullptr);
    }
};

int ExitCodeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const ProgramExit& e) {
        return e.code;
    }
    return -1;
}

TEST_F(NcursesSignals, KeyWaitAndPauseEndTheProgramWith128PlusSignal) {
    Utf8Locale utf8;
    PtyTerminal pty;
    auto dev = Open(pty);
    ASSERT_TRUE(dev);
    // Delivered while the wait is blocked, from another thread.
    std::thread later([] {
        usleep(100000);
        kill(getpid(), SIGTERM);
    });
    EXPECT_EQ(ExitCodeOf([&] { dev->readKey(-1); }), 128 + SIGTERM);
    later.join();
    std::raise(SIGHUP);
    EXPECT_EQ(ExitCodeOf([&] { dev->pause(5000); }), 128 + SIGHUP);
    std::raise(SIGINT);
    EXPECT_EQ(ExitCodeOf([&] { dev->readKey(1000); }), 128 + SIGINT);
    std::raise(SIGPIPE);  // ignored
    EXPECT_EQ(dev->readKey(10), std::nullopt);
}

}  // namespace
}  // namespace vosk
