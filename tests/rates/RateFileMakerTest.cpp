// The rate-file maker through the in-memory device: its screen and lists,
// the four questions and what each answer does to its rate file, lastPick
// from one run to the next, source files of any bytes and length, and the
// fatal ending when a rate file cannot be replaced (the old file kept), and
// a rate file whose writer's lock cannot be had, which is no failed copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "rates/RateFileMaker.h"
#include "screen/Exit.h"
#include "screen/NcursesDevice.h"
#include "screen/Screen.h"
#include "tests/setup/TestFiles.h"
#include "tests/support/EditorTestKit.h"
#include "tests/support/Picture.h"

namespace vosk {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::Listing;
using testing::ReadBytes;
using testing::WriteBytes;
using testkit::Picture;
using testkit::RecordingDevice;

constexpr std::size_t StandardSize = 267;
constexpr std::size_t BandSize = 1115;

// A table of `size` bytes: every byte a pattern of its own seed (so a copy of
// the wrong table or a shifted copy shows), the name's length byte at 0 and
// its text from 1, the description's length byte at 21 and its text from 22.
// The bytes of the strings beyond their lengths keep the pattern.
Bytes Table(std::size_t size, const std::string& name, const std::string& description, int seed) {
    Bytes b(size);
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
    b[0] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), b.begin() + 1);
    b[21] = static_cast<std::uint8_t>(description.size());
    std::copy(description.begin(), description.end(), b.begin() + 22);
    return b;
}

Bytes Concat(const std::vector<Bytes>& parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::string PadTo(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

Bytes Slice(const Bytes& b, std::size_t from, std::size_t size) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + size));
}

// Three standard tables and two band tables.
const Bytes ThreeStandard =
    Concat({Table(StandardSize, "LOCAL", "Local calls", 1), Table(StandardSize, "INTRASTATE", "Within the state", 2),
            Table(StandardSize, "INTERSTATE", "Across state lines", 3)});
const Bytes TwoBand =
    Concat({Table(BandSize, "OCC EAST", "Eastern carrier", 4), Table(BandSize, "OCC WEST", "Western carrier", 5)});

// One run of the maker on a device that keeps the screen at every key wait;
// the maker object is the test's, so several runs share its lastPick. The
// text attribute is the one the main menu leaves (light grey on black).
struct MakerRun {
    explicit MakerRun(RateFileMaker& maker, bool mono = false) : maker(maker), dev(mono) { screen.setTextAttr(0x07); }
    RateFileMaker& maker;
    RecordingDevice dev;
    Screen screen{dev};
    void type(std::initializer_list<KeyWord> keys) { dev.type(keys); }
    std::string notice;  // what the run left for the main menu
    void run() { notice = maker.run(screen); }
    // The pick list row of line `row` (1 = first row in view), columns 6 to 74.
    std::string row(std::size_t shot, int r) const { return dev.shots.at(shot).text(6, 5 + r, 69); }
    // The row of the highlight bar in a shot (1 = first row in view), 0 for none.
    int highlighted(std::size_t shot) const {
        for (int r = 1; r <= 14; ++r)
            if (dev.shots.at(shot).attr(6, 5 + r) == 0x3F) return r;
        return 0;
    }
    std::string header(std::size_t shot) const { return dev.shots.at(shot).text(6, 5, 69); }
};

// A fatal ending caught: the exit handler throws it instead of exiting.
struct CaughtExit {
    bool ended = false;
    ProgramExit exit{0, {}};
};

CaughtExit RunCatchingExit(MakerRun& r) {
    CaughtExit caught;
    SetExitHandler([](const ProgramExit& e) { throw e; });
    try {
        r.run();
    } catch (const ProgramExit& e) {
        caught = {true, e};
    }
    SetExitHandler(nullptr);
    return caught;
}

using RateFileMakerTest = testkit::SiteFolderTest;

TEST_F(RateFileMakerTest, ScreenLinesWindowAndColoursOfTheFirstQuestion) {
    WriteBytes("rates.dat", ThreeStandard);
    RateFileMaker maker;
    MakerRun r(maker);
    r.type({Key::Esc, Key::Esc, Key::Esc});  // rates2.dat is missing: three questions
    r.run();
    ASSERT_EQ(r.dev.shots.size(), 3u);
    const auto& s = r.dev.shots[0];
    // The three lines from the top left, in the text colour on blue; the
    // pattern in white on black everywhere else, row 25 included.
    EXPECT_EQ(Picture(s.cells, 1, 3, 1, 31),
              "This is to make Rate1-Rate4    \n"
              "Select proper table as needed  \n"
              "Press ESC if Not to change!    \n");
    EXPECT_EQ(s.attr(1, 1), 0x17);
    EXPECT_EQ(s.attr(31, 3), 0x17);
    for (auto [col, row] : {std::pair{32, 1}, {1, 4}, {1, 25}, {80, 25}, {80, 1}}) {
        EXPECT_EQ(s.text(col, row, 1), "\xB0") << col << "," << row;
        EXPECT_EQ(s.attr(col, row), 0x0F) << col << "," << row;
    }
    // The window from (5, 5) to (75, 20): frame 0x1B, header centred in 0x5E.
    EXPECT_EQ(s.attr(5, 5), 0x1B);
    EXPECT_EQ(s.attr(75, 20), 0x1B);
    EXPECT_EQ(s.text(5, 5, 1), "\xD5");
    EXPECT_EQ(s.text(75, 20, 1), "\xBE");
    const std::string header = "For Intra Lata, Intra State  Rate1: ";
    const int headerCol = 6 + (69 - static_cast<int>(header.size())) / 2;
    EXPECT_EQ(s.text(headerCol, 5, static_cast<int>(header.size())), header);
    EXPECT_EQ(s.attr(headerCol, 5), 0x5E);
    // Lines: highlight 0x3F on line 1, the others 0x53, empty rows 0x1D.
    EXPECT_EQ(r.row(0, 1), PadTo(" " + RateListLine("LOCAL", "Local calls"), 69));
    EXPECT_EQ(s.attr(6, 6), 0x3F);
    EXPECT_EQ(s.attr(6, 7), 0x53);
    EXPECT_EQ(s.attr(74, 8), 0x53);
    EXPECT_EQ(s.attr(6, 9), 0x1D);
    EXPECT_EQ(r.row(0, 4), std::string(69, ' '));
    // The questions in order, each over the standard list.
    EXPECT_EQ(r.header(1).find("For Inter Lata, Intra State  Rate2: ") != std::string::npos, true);
    EXPECT_EQ(r.header(2).find("For Inter Lata, Inter State  Rate3: ") != std::string::npos, true);
    EXPECT_EQ(r.row(2, 3), PadTo(" " + RateListLine("INTERSTATE", "Across state lines"), 69));
}

// In monochrome the list looks as the main menu does: the lines plain, the
// highlight reversed (not a bolder reverse among reversed lines), blank rows
// and frame plain, the header bright; the screen's lines and pattern as the
// device maps them.
TEST_F(RateFileMakerTest, MonochromeListShowsPlainLinesAndAReversedHighlight) {
    WriteBytes("rates.dat", ThreeStandard);
    RateFileMaker maker;
    MakerRun r(maker, true);
    r.type({Key::Down, Key::Esc, Key::Esc, Key::Esc});
    r.run();
    ASSERT_EQ(r.dev.shots.size(), 4u);
    auto look = [&](int col, int row) { return LookForAttr(r.dev.shots[1].attr(col, row), 0, true); };
    const TerminalLook plain = LookForAttr(0x07, 0, true);
    EXPECT_EQ(r.row(1, 2), PadTo(" " + RateListLine("INTRASTATE", "Within the state"), 69));
    for (int col : {6, 40, 74}) {
        EXPECT_TRUE(look(col, 7).reverse) << "the highlight, column " << col;
        EXPECT_EQ(look(col, 6), plain) << "the line above it";
        EXPECT_EQ(look(col, 8), plain) << "the line below it";
        EXPECT_EQ(look(col, 9), plain) << "a blank row";
    }
    EXPECT_EQ(look(5, 10), plain) << "the frame";
    const std::string header = "For Intra Lata, Intra State  Rate1: ";
    EXPECT_TRUE(look(6 + (69 - static_cast<int>(header.size())) / 2, 5).bold) << "the header";
    EXPECT_FALSE(look(1, 1).reverse) << "the maker's three lines";
}

TEST_F(RateFileMakerTest, ListLinesPutTheNameInTwentyOneColumns) {
    struct Case {
        std::string name, description, line;
    } cases[] = {
        {"TWENTY CHARS NAME 20", "desc", "TWENTY CHARS NAME 20 desc"},
        {"ABC", "Three", "ABC                  Three"},
        {"", "", std::string(21, ' ')},
        // Longer texts than the fields hold are cut by the record, never
        // here: a line is at most 21 + 55 characters.
    };
    for (const Case& c : cases) EXPECT_EQ(RateListLine(c.name, c.description), c.line) << c.name;

    // On screen: name from column 7 (one blank after the frame and one before
    // the text), blank, description; the 3-character name then 18 blanks.
    WriteBytes("rates.dat", Concat({Table(StandardSize, "TWENTY CHARS NAME 20", "Twenty", 1),
                                    Table(StandardSize, "ABC", "Three", 2)}));
    RateFileMaker maker;
    MakerRun r(maker);
    r.type({Key::Esc, Key::Esc, Key::Esc});
    r.run();
    EXPECT_EQ(r.dev.shots[0].text(7, 6, 27), "TWENTY CHARS NAME 20 Twenty");
    EXPECT_EQ(r.dev.shots[0].text(7, 7, 26), "ABC                  Three");
}

TEST_F(RateFileMakerTest, EnterOnLineTwoCopiesBytes267To533IntoRate1) {
    WriteBytes("rates.dat", ThreeStandard);
    WriteBytes("rates2.dat", TwoBand);
    RateFileMaker maker;
    MakerRun r(maker);
    r.type({Key::Down, Key::Enter, Key::Esc, Key::Esc, Key::Esc});
    r.run();
    EXPECT_EQ(ReadBytes("Rate1.dat"), Slice(ThreeStandard, 267, 267));
    // The next question opens under a notice on row 4, gone with its first key.
    EXPECT_EQ(r.dev.shots[2].text(1, 4, 18), " Saved Rate1.dat \xB0");
    EXPECT_EQ(r.dev.shots[2].attr(2, 4), 0x1F);
    EXPECT_EQ(r.dev.shots[3].text(1, 4, 18), std::string(18, '\xB0'));
    EXPECT_EQ(Listing("."), (std::set<std::string>{"V.HLP", "rates.dat", "rates2.dat", "Rate1.dat"}))
        << "the questions refused with Esc make no file, and no temporary is left";
    EXPECT_EQ(ReadBytes("rates.dat"), ThreeStandard);
}

TEST_F(RateFileMakerTest, EscAtAllFourQuestionsLeavesEveryRateFileAsItWas) {
    WriteBytes("rates.dat", ThreeStandard);
    WriteBytes("rates2.dat", TwoBand);
    const Bytes odd = {1, 2, 3};  // not even a record: still left alone
    WriteBytes("Rate2.dat", odd);
    WriteBytes("Rate5.dat", Slice(TwoBand, 0, BandSize));
    struct stat before;
    ASSERT_EQ(stat("Rate2.dat", &before), 0);
    RateFileMaker maker;
    MakerRun r(maker);
    r.type({Key::Esc, Key::Esc, Key::Esc, Key::Esc});
    r.run();
    EXPECT_EQ(r.dev.shots.size(), 4u);
    EXPECT_FALSE(Exists("Rate1.dat"));
    EXPECT_FALSE(Exists("Rate3.dat"));
    EXPECT_EQ(ReadBytes("Rate2.dat"), odd);
    EXPECT_EQ(ReadBytes("Rate5.dat"), Slice(TwoBand, 0, BandSize));
    struct stat after;
    ASSERT_EQ(stat("Rate2.dat", &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "Esc must not even replace the file";
    EXPECT_EQ(maker.lastPick(), 0);
}

TEST_F(RateFileMakerTest, AChosenTableReplacesARateFileOfAnyLengthByOneRecord) {
    WriteBytes("rates.dat", ThreeStandard);
    for (std::size_t oldSize : {0u, 1u, 266u, 267u, 268u, 5000u}) {
        WriteBytes("Rate2.dat", Bytes(oldSize, 0xEE));
        RateFileMaker maker;
        MakerRun r(maker);
        r.type({Key::Esc, Key::End, Key::Enter, Key::Esc});
        r.run();
        EXPECT_EQ(ReadBytes("Rate2.dat"), Slice(ThreeStandard, 534, 267)) << "old size " << oldSize;
    }
}

TEST_F(RateFileMakerTest, TheBandQuestionCopiesWholeBandTablesIntoRate5) {
    WriteBytes("rates.dat", ThreeStandard);
    WriteBytes("rates2.dat", TwoBand);
    WriteBytes("Rate5.dat", Bytes(40, 0x11));
    RateFileMaker maker;
    MakerRun r(maker);
    r.type({Key::Enter, Key::Enter, Key::Enter, Key::Down, Key::Enter});
    r.run();
    EXPECT_EQ(ReadBytes("Rate1.dat"), Slice(ThreeStandard, 0, 267));
    EXPECT_EQ(ReadBytes("Rate2.dat"), Slice(ThreeStandard, 0, 267));
    EXPECT_EQ(ReadBytes("Rate3.dat"), Slice(ThreeStandard, 0, 267));
    EXPECT_EQ(ReadBytes("Rate5.dat"), Slice(TwoBand, 1115, 1115));
    EXPECT_NE(r.header(3).find("Occ rate table RATE5:"), std::string::npos);
    EXPECT_EQ(r.row(3, 2), PadTo(" " + RateListLine("OCC WEST", "Western carrier"), 69));
}

TEST_F(RateFileMakerTest, AnEmptyListSkipsItsQuestionsAndTheMenuIsToldWhy) {
    const Bytes oldRate = Bytes(267, 0x21);
    struct Case {
        const char* what;
        bool standardFile, bandFile;  // rates.dat holds three tables, rates2.dat two
        int questions;                // pick lists shown, each answered with Enter
        Bytes rate1, rate5;           // afterwards; empty: missing
        int lastPick;
        std::string notice;
    } cases[] = {
        {"both there", true, true, 4, Slice(ThreeStandard, 0, 267), Slice(TwoBand, 0, 1115), 1, ""},
        {"rates2.dat missing",
         true,
         false,
         3,
         Slice(ThreeStandard, 0, 267),
         {},
         0,
         "There are no band type rate tables yet: make them with B first"},
        {"rates.dat missing", false, true, 1, oldRate, Slice(TwoBand, 0, 1115), 1,
         "There are no standard rate tables yet: make them with A first"},
        {"both missing", false, false, 0, oldRate, {}, 0, "There are no rate tables yet: make them with A and B first"},
    };
    for (const Case& c : cases) {
        for (const char* f : {"rates.dat", "rates2.dat", "Rate5.dat"}) std::filesystem::remove(f);
        if (c.standardFile) WriteBytes("rates.dat", ThreeStandard);
        if (c.bandFile) WriteBytes("rates2.dat", TwoBand);
        WriteBytes("Rate1.dat", oldRate);
        RateFileMaker maker;
        MakerRun r(maker);
        for (int i = 0; i < c.questions; ++i) r.type({Key::Enter});
        r.run();  // a question asked beyond the script would throw
        EXPECT_EQ(r.dev.shots.size(), static_cast<std::size_t>(c.questions)) << c.what;
        EXPECT_EQ(ReadBytes("Rate1.dat"), c.rate1) << c.what;
        EXPECT_EQ(Exists("Rate5.dat") ? ReadBytes("Rate5.dat") : Bytes{}, c.rate5) << c.what;
        EXPECT_EQ(maker.lastPick(), c.lastPick) << c.what;
        EXPECT_EQ(r.notice, c.notice) << c.what;
    }
    // An empty rates.dat is no list either: only the band question is asked.
    WriteBytes("rates.dat", {});
    WriteBytes("rates2.dat", TwoBand);
    RateFileMaker maker;
    MakerRun r(maker);
    r.type({Key::Esc});
    r.run();
    ASSERT_EQ(r.dev.shots.size(), 1u);
    EXPECT_NE(r.header(0).find("Occ rate table RATE5:"), std::string::npos);
}

// A source that is there but cannot be read (here a directory; another
// user's symlink reads the same way) is said so in a "WARNING" window before
// its questions, which it skips; its rate files stay as they were.
TEST_F(RateFileMakerTest, AnUnreadableSourceIsSaidSoAndItsQuestionsSkipped) {
    ASSERT_EQ(::mkdir("rates.dat", 0755), 0);
    WriteBytes("rates2.dat", TwoBand);
    WriteBytes("Rate1.dat", Bytes(267, 0x21));
    RateFileMaker maker;
    MakerRun r(maker);
    r.type({Key::Space, Key::Esc});  // the window, then the band question
    r.run();
    ASSERT_EQ(r.dev.shots.size(), 2u);
    const auto& w = r.dev.shots[0];
    EXPECT_NE(w.text(10, 11, 61).find("WARNING"), std::string::npos) << w.text(10, 11, 61);
    EXPECT_EQ(Picture(w.cells, 12, 14, 12, 68),
              "rates.dat exists but could not be read:                  \n"
              "rates.dat is a directory                                 \n"
              "Its tables are not listed; its rate files are unchanged. \n");
    EXPECT_EQ(w.attr(12, 12), 0x70);  // black on light grey
    EXPECT_NE(r.header(1).find("Occ rate table RATE5:"), std::string::npos);
    EXPECT_EQ(ReadBytes("Rate1.dat"), Bytes(267, 0x21));
    for (const char* f : {"Rate2.dat", "Rate3.dat", "Rate5.dat"}) EXPECT_FALSE(Exists(f)) << f;
    EXPECT_EQ(r.notice, "") << "the window said why; the menu does not say there are no tables";
}

TEST_F(RateFileMakerTest, LastPickCarriesFromOneQuestionAndOneRunToTheNext) {
    WriteBytes("rates.dat", ThreeStandard);
    WriteBytes("rates2.dat", TwoBand);
    RateFileMaker maker;
    {
        MakerRun r(maker);
        // Rate1: line 2; Rate2 starts there, Esc; Rate3 starts on line 1 and
        // takes it; the band list starts on line 1, line 2 is taken.
        r.type({Key::Down, Key::Enter, Key::Esc, Key::Enter, Key::Down, Key::Enter});
        r.run();
        EXPECT_EQ(r.highlighted(0), 1) << "the first run of the program starts on line 1";
        EXPECT_EQ(r.highlighted(2), 2) << "Rate2 starts on the line Rate1 took";
        EXPECT_EQ(r.highlighted(3), 1) << "Esc at Rate2 set lastPick to 0";
        EXPECT_EQ(r.highlighted(4), 1) << "the band question starts on line 1";
        EXPECT_EQ(maker.lastPick(), 2);
        EXPECT_FALSE(Exists("Rate2.dat"));
    }
    {
        MakerRun r(maker);
        // The second run starts where the band question ended: line 2.
        r.type({Key::Enter, Key::Esc, Key::Esc, Key::Esc});
        r.run();
        EXPECT_EQ(r.highlighted(0), 2);
        EXPECT_EQ(ReadBytes("Rate1.dat"), Slice(ThreeStandard, 267, 267));
        EXPECT_EQ(maker.lastPick(), 0) << "Esc at the band question";
    }
    {
        MakerRun r(maker);
        r.type({Key::Esc, Key::Esc, Key::Esc, Key::End, Key::Enter});
        r.run();
        EXPECT_EQ(r.highlighted(0), 1);
        EXPECT_EQ(maker.lastPick(), 2);
    }
    // A pick beyond the standard list (the band list is longer) starts on line 1.
    WriteBytes("rates.dat", Slice(ThreeStandard, 0, 267));
    {
        MakerRun r(maker);
        r.type({Key::Esc, Key::Esc, Key::Esc, Key::Esc});
        r.run();
        EXPECT_EQ(r.highlighted(0), 1);
    }
}

TEST_F(RateFileMakerTest, SourcesOfAnyBytesAndLengthListAndCopySafely) {
    // Length bytes of 255: the name shows 20 characters, the description 55.
    Bytes wild(StandardSize);
    for (std::size_t i = 0; i < wild.size(); ++i) wild[i] = static_cast<std::uint8_t>('A' + i % 26);
    wild[0] = 255;
    wild[21] = 255;
    // A second record of control bytes and zeros, then a 66-byte fragment
    // that is no record.
    Bytes control(StandardSize, 0);
    control[0] = 3;
    control[1] = 0;
    control[2] = '\n';
    control[3] = 7;
    WriteBytes("rates.dat", Concat({wild, control, Bytes(66, 0xFF)}));
    RateFileMaker maker;
    MakerRun r(maker);
    r.type({Key::End, Key::Down, Key::Enter, Key::Up, Key::Enter, Key::Esc});
    r.run();
    const std::string line = r.row(0, 1);
    EXPECT_EQ(line.substr(1, 21), std::string(reinterpret_cast<const char*>(wild.data()) + 1, 20) + " ");
    // The row is 69 columns: 46 characters of the description, then the
    // blank that marks a cut line.
    EXPECT_EQ(line.substr(22), std::string(reinterpret_cast<const char*>(wild.data()) + 22, 46) + " ");
    EXPECT_EQ(r.row(0, 3), std::string(69, ' ')) << "the fragment is no line";
    EXPECT_EQ(r.highlighted(2), 2) << "End and Down stop on the last whole record";
    EXPECT_EQ(ReadBytes("Rate1.dat"), control);
    EXPECT_EQ(ReadBytes("Rate2.dat"), wild);
}

// The lists hold every table: past 350 standard and 50 band tables too.
TEST_F(RateFileMakerTest, EveryTableIsListedPast350StandardAnd50BandTables) {
    std::vector<Bytes> standard, band;
    for (int n = 1; n <= 400; ++n) standard.push_back(Table(StandardSize, "STD " + std::to_string(n), "", n));
    for (int n = 1; n <= 60; ++n) band.push_back(Table(BandSize, "BAND " + std::to_string(n), "", n));
    WriteBytes("rates.dat", Concat(standard));
    WriteBytes("rates2.dat", Concat(band));
    RateFileMaker maker;
    MakerRun r(maker);
    r.type({Key::End, Key::Enter, Key::Esc, Key::Esc, Key::End, Key::Enter});
    r.run();
    // More lines below: the arrow on the right frame line in the sixth colour.
    EXPECT_EQ(r.dev.shots[0].text(75, 19, 1), "\x19");
    EXPECT_EQ(r.dev.shots[0].attr(75, 19), 0x1C);
    EXPECT_EQ(r.row(1, 14).substr(0, 8), " STD 400");
    EXPECT_EQ(ReadBytes("Rate1.dat"), standard[399]);
    EXPECT_EQ(r.row(5, 14).substr(0, 8), " BAND 60");
    EXPECT_EQ(ReadBytes("Rate5.dat"), band[59]);
}

TEST_F(RateFileMakerTest, AHugeSparseFileOpensAtOnceAndItsLastTableCopies) {
    // 64 GiB of holes: 257 million tables, of which only the rows in view are
    // ever read.
    const off_t size = off_t{64} << 30;
    int fd = ::open("rates.dat", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    if (::ftruncate(fd, size) != 0) {
        ::close(fd);
        GTEST_SKIP() << "no sparse files here";
    }
    ::close(fd);
    RateFileMaker maker;
    MakerRun r(maker);
    r.type({Key::End, Key::Enter, Key::Esc, Key::Esc});
    r.run();
    EXPECT_EQ(ReadBytes("Rate1.dat"), Bytes(StandardSize, 0));
    EXPECT_EQ(maker.lastPick(), 0);
}

TEST_F(RateFileMakerTest, ATableGoneBeforeItIsCopiedEndsWithRuntimeError100) {
    WriteBytes("rates.dat", ThreeStandard);
    WriteBytes("Rate1.dat", Bytes(267, 0x42));
    RateFileMaker maker;
    MakerRun r(maker);
    // While the first list waits, another program cuts rates.dat to one table.
    r.dev.probes[0] = [] { ::truncate("rates.dat", 267); };
    r.type({Key::End, Key::Enter});
    CaughtExit e = RunCatchingExit(r);
    ASSERT_TRUE(e.ended);
    EXPECT_EQ(e.exit.code, 100);
    EXPECT_EQ(e.exit.message, "Runtime error 100: rates.dat has no record 3");
    EXPECT_EQ(ReadBytes("Rate1.dat"), Bytes(267, 0x42));
    EXPECT_EQ(r.dev.text(6, 1, static_cast<int>(e.exit.message.size())), e.exit.message)
        << "the line is written at the cursor, below the three lines";
}

// A rate file that cannot be replaced ends the program with the line and the
// number; the old file stays as it was, and files written before stay written.
TEST_F(RateFileMakerTest, ARateFileThatCannotBeReplacedEndsTheProgramAndKeepsTheOldFile) {
    WriteBytes("rates.dat", ThreeStandard);
    struct Case {
        const char* what;
        void (*make)();  // puts the obstacle in place of Rate2.dat
        int code;
        std::string message;
    } cases[] = {
        {"a directory", [] { ::mkdir("Rate2.dat", 0755); }, 5,
         "Runtime error 5: could not save Rate2.dat: Is a directory"},
        {"a FIFO (never opened, never replaced)", [] { ::mkfifo("Rate2.dat", 0644); }, 5,
         "Runtime error 5: could not save Rate2.dat: not a regular file"},
        {"a read-only file",
         [] {
             WriteBytes("Rate2.dat", Bytes(267, 0x77));
             ::chmod("Rate2.dat", 0444);
         },
         5, "Runtime error 5: could not save Rate2.dat: it is read-only (mode "},
        {"a dangling symlink into a missing folder", [] { ::symlink("no-such-dir/Rate2.dat", "Rate2.dat"); }, 3,
         "Runtime error 3: could not save Rate2.dat: No such file or directory"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all("Rate1.dat");
        std::filesystem::remove_all("Rate2.dat");
        c.make();
        RateFileMaker maker;
        MakerRun r(maker);
        r.type({Key::Enter, Key::Down, Key::Enter});
        CaughtExit e = RunCatchingExit(r);
        ASSERT_TRUE(e.ended) << c.what;
        EXPECT_EQ(e.exit.code, c.code) << c.what;
        EXPECT_EQ(e.exit.message.substr(0, c.message.size()), c.message) << c.what;
        EXPECT_EQ(ReadBytes("Rate1.dat"), Slice(ThreeStandard, 0, 267)) << c.what << ": Rate1 stays written";
        EXPECT_EQ(Listing("."), (std::set<std::string>{"V.HLP", "rates.dat", "Rate1.dat", "Rate2.dat"}))
            << c.what << ": no temporary left";
        if (c.message.find("read-only") != std::string::npos) {
            EXPECT_EQ(ReadBytes("Rate2.dat"), Bytes(267, 0x77)) << c.what;
        }
        EXPECT_EQ(r.dev.text(6, 1, static_cast<int>(e.exit.message.size())), e.exit.message) << c.what;
    }
    struct stat st;
    ASSERT_EQ(lstat("Rate2.dat", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link is not replaced";
}

// Another program holds Rate2.dat's writer's lock, or something that is no
// lock file lies under the lock file's name: the maker waits its while,
// leaves Rate2.dat as Esc would, says why, and the other questions are
// answered and made as usual.
TEST_F(RateFileMakerTest, ARateFileWhoseLockCannotBeHadIsLeftAsItWasAndTheRestAreMade) {
    WriteBytes("rates.dat", ThreeStandard);
    WriteBytes("rates2.dat", TwoBand);
    const Bytes old = {1, 2, 3};
    struct Case {
        const char* what;
        bool held;  // else a symlink lies under the lock file's name
        std::initializer_list<KeyWord> keys;
    } cases[] = {
        {"the lock held by another program", true, {Key::Enter, Key::Enter, Key::Enter, Key::Enter}},
        {"a symlink under the lock file's name", false, {Key::Enter, Key::Enter, Key::Space, Key::Enter, Key::Enter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"Rate1.dat", "Rate3.dat", "Rate5.dat", ".Rate2.dat.lock"}) std::filesystem::remove(f);
        WriteBytes("Rate2.dat", old);
        struct stat before;
        ASSERT_EQ(stat("Rate2.dat", &before), 0);
        int other = -1;
        if (c.held) {
            other = ::open(".Rate2.dat.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
            ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        } else {
            ASSERT_EQ(::symlink("Rate2.dat", ".Rate2.dat.lock"), 0);
        }
        RateFileMaker maker;
        MakerRun r(maker);
        r.type(c.keys);
        CaughtExit e = RunCatchingExit(r);
        if (other >= 0) ::close(other);
        EXPECT_FALSE(e.ended) << e.exit.message;

        EXPECT_EQ(ReadBytes("Rate2.dat"), old);
        struct stat after;
        ASSERT_EQ(stat("Rate2.dat", &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "Rate2.dat was replaced";
        EXPECT_EQ(ReadBytes("Rate1.dat"), Slice(ThreeStandard, 0, 267));
        EXPECT_EQ(ReadBytes("Rate3.dat"), Slice(ThreeStandard, 0, 267));
        EXPECT_EQ(ReadBytes("Rate5.dat"), Slice(TwoBand, 0, BandSize));
        if (c.held) {
            // The Rate3 question opens under the notice, in the notice's colours.
            ASSERT_EQ(r.dev.shots.size(), 4u);
            const std::string said = " Rate2.dat is being saved by another program; not made ";
            EXPECT_EQ(r.dev.shots[2].text(1, 4, static_cast<int>(said.size()) + 1), said + "\xB0");
            EXPECT_EQ(r.dev.shots[2].attr(2, 4), 0x1F);
            EXPECT_NE(r.header(2).find("Rate3:"), std::string::npos);
        } else {
            ASSERT_EQ(r.dev.shots.size(), 5u);
            const auto& w = r.dev.shots[2];
            EXPECT_NE(w.text(10, 11, 61).find("WARNING"), std::string::npos) << w.text(10, 11, 61);
            EXPECT_EQ(Picture(w.cells, 12, 14, 12, 68),
                      "could not save Rate2.dat: .Rate2.dat.lock is in the way  \n"
                      "(not a lock file: a symlink); remove it                  \n"
                      "Rate2.dat was not made; it is unchanged.                 \n");
            EXPECT_NE(r.header(3).find("Rate3:"), std::string::npos);
        }
    }
}

// A real full disk: a 16 KiB tmpfs holding the site's files and a filler that
// takes the rest. Writing Rate1.dat fails: the old Rate1.dat is kept byte for
// byte, no temporary stays, and the program ends with Runtime error 101.
TEST_F(RateFileMakerTest, AFullDiskWhileWritingRate1KeepsTheOldFile) {
    const std::string outside = dir.string();
    const std::string mnt = outside + "/mnt";
    const Bytes oldRate1 = Table(StandardSize, "OLD", "the table in service", 9);
    int code = testing::RunInPrivateTmpfs(mnt, 16, [&] {
        if (::chdir(mnt.c_str()) != 0) return 10;
        WriteBytes("rates.dat", Slice(ThreeStandard, 0, 534));
        WriteBytes("Rate1.dat", oldRate1);
        int fd = ::open("filler", O_WRONLY | O_CREAT, 0644);
        char block[512] = {};
        while (::write(fd, block, sizeof block) > 0) {}
        ::close(fd);
        RateFileMaker maker;
        MakerRun r(maker);
        r.type({Key::Down, Key::Enter});
        CaughtExit e = RunCatchingExit(r);
        WriteBytes(outside + "/message", Bytes(e.exit.message.begin(), e.exit.message.end()));
        WriteBytes(outside + "/after", ReadBytes("Rate1.dat"));
        if (Listing(".") != std::set<std::string>{"filler", "rates.dat", "Rate1.dat"}) return 11;
        return e.ended ? e.exit.code : 12;
    });
    if (code == -1) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 101);
    const Bytes message = ReadBytes(outside + "/message");
    EXPECT_EQ(std::string(message.begin(), message.end()),
              "Runtime error 101: could not write Rate1.dat: No space left on device");
    EXPECT_EQ(ReadBytes(outside + "/after"), oldRate1);
}

}  // namespace
}  // namespace vosk
