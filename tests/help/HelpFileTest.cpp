// The help file's format and its reader: a V.HLP written out byte by byte
// here (not by the compiler), its header, tables, names, unpacking and pages;
// the open results and their messages; the search along PATH; and malformed
// files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "help/HelpFile.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Packing table: code 0 ' ', 1 'e', 2 't', 3 'o', 4 'a', 5 'n', 6 'i', 7 's',
// 8 'r', 9 'h', 10 'l', 11 line end, 12 end, 13 page break, 14 'x'.
//
// Topic 1 "Intro" unpacks to: "as" [1] "he" [1] CR, [4] 2 0 "no" [5] CR,
// [12] "X" CR [0]. Topic 2 "Next": "hi" CR [0]. Topic 3 "Missing" has no
// text (offset -1).
Bytes Fixture() {
    // clang-format off
    Bytes b = {
        'T', 'P', 'H', '2',
        0x03, 0x00,  // 4: topic count 3
        0x40, 0x00,  // 6: text buffer 64 bytes
        0x02, 0x00,  // 8: 2 entries in the index list
        0x08,        // 10: name records of 8 bytes
        0x14,        // 11: window width 20
        ' ', 'e', 't', 'o', 'a', 'n', 'i', 's', 'r', 'h', 'l', 0x0D, 0x00, 0x0C, 'x',  // 12..26
        0x00,        // 27: not read
        // 28: names
        0x05, 'I', 'n', 't', 'r', 'o', 0x00, 0x00,
        0x04, 'N', 'e', 'x', 't', 0x00, 0x00, 0x00,
        0x07, 'M', 'i', 's', 's', 'i', 'n', 'g',
        // 52: topic index (offset, packed length)
        76, 0x00, 0x00, 0x00, 15, 0x00,
        91, 0x00, 0x00, 0x00, 2, 0x00,
        0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00,
        // 70: index list
        0x01, 0x00, 0x02, 0x00, 0x00, 0x00,
        // 76: topic 1, codes 4 7 | F 1 0 | 9 1 | F 1 0 | B | F 4 0 | F 2 0 | C |
        // 5 3 | F 5 0 | B | D | F 8 5 | B | C, low half first
        0x74, 0x1F, 0x90, 0xF1, 0x01, 0xFB, 0x04, 0x2F, 0xC0, 0x35, 0x5F, 0xB0, 0xFD, 0x58, 0xCB,
        // 91: topic 2, codes 9 6 B C
        0x69, 0xCB,
    };
    // clang-format on
    EXPECT_EQ(b.size(), 93u);
    return b;
}

HelpFile Loaded(Bytes bytes) {
    HelpFile h;
    EXPECT_EQ(h.load(std::move(bytes)).status, Status::Ok);
    return h;
}

// The pages of a window of rows 3 to 6: two lines a page.
constexpr int kPageLines = 2;

void SetWord(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::vector<std::string> Lines(const HelpPage& p) {
    std::vector<std::string> out;
    for (const auto& l : p.lines) out.push_back(HelpLineText(l));
    return out;
}

// A private folder under the build directory, removed afterwards.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::current_path() / ("help-test-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(reinterpret_cast<std::uintptr_t>(this) & 0xFFFF));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path write(const std::string& name, const Bytes& b) const {
        fs::path p = path / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return p;
    }
};

TEST(HelpFile, HeaderNamesAndIndexOfTheFixture) {
    HelpFile h = Loaded(Fixture());
    EXPECT_EQ(h.topicCount(), 3);
    EXPECT_EQ(h.header().bufferSize, 64);
    EXPECT_EQ(h.header().nameSize, 8);
    EXPECT_EQ(h.width(), 20);
    EXPECT_EQ(h.topicName(1), "Intro");
    EXPECT_EQ(h.topicName(2), "Next");
    EXPECT_EQ(h.topicName(3), "Missing");  // length 7 fills the record exactly
    EXPECT_EQ(h.topicName(0), "");
    EXPECT_EQ(h.topicName(4), "");
    EXPECT_EQ(h.indexList(), (std::vector<int>{1, 2}));  // P = 2 of the 3 slots
    EXPECT_EQ(FittingIndexColumns(h.header(), 2), 2);    // (20 - 4) div (8 - 1) = 2
    EXPECT_EQ(HelpLineWidth(h.header()), 16);
    EXPECT_EQ(HelpEntriesAt(h.header()), 52u);
    EXPECT_EQ(HelpIndexListAt(h.header()), 70u);
    EXPECT_EQ(HelpTextsAt(h.header()), 76u);
}

TEST(HelpFile, IndexColumnsAreTheSmallerOfAskedAndWhatFits) {
    struct Case {
        int asked;
        std::uint8_t s, w;
        int expected;
    };
    for (Case c : {Case{1, 8, 20, 1}, Case{5, 8, 20, 2}, Case{2, 30, 72, 2}, Case{3, 30, 72, 2}, Case{2, 0, 72, 2},
                   Case{2, 1, 72, 2}, Case{2, 8, 3, 1}}) {
        Bytes b = Fixture();
        b[10] = c.s;
        b[11] = c.w;
        HelpFile h;
        ASSERT_EQ(h.load(b).status, Status::Ok);
        EXPECT_EQ(FittingIndexColumns(h.header(), c.asked), c.expected)
            << "asked " << c.asked << " S " << int(c.s) << " W " << int(c.w);
    }
}

TEST(HelpFile, UnpacksTheFixtureTopicsExactly) {
    HelpFile h = Loaded(Fixture());
    auto t1 = h.topicText(1);
    ASSERT_TRUE(t1);
    EXPECT_EQ(*t1, (Bytes{'a', 's', 1, 'h', 'e', 1, 13, 4, 2, 0, 'n', 'o', 5, 13, 12, 'X', 13, 0}));
    auto t2 = h.topicText(2);
    ASSERT_TRUE(t2);
    EXPECT_EQ(*t2, (Bytes{'h', 'i', 13, 0}));
}

TEST(HelpFile, TopicsWithoutTextGiveNothing) {
    HelpFile h = Loaded(Fixture());
    for (int t : {0, 3, 4, 65535}) {
        EXPECT_FALSE(h.hasText(t)) << t;
        EXPECT_FALSE(h.topicText(t)) << t;
        EXPECT_TRUE(h.topicPages(t, kPageLines).empty()) << t;
    }
}

TEST(HelpFile, PagesOfTheFixture) {
    // Window rows 3 to 6: two lines a page; width 20: 16 characters a line.
    HelpFile h = Loaded(Fixture());
    std::vector<HelpPage> pages = h.topicPages(1, kPageLines);
    ASSERT_EQ(pages.size(), 2u);  // the break right after a full page makes no empty page
    EXPECT_EQ(Lines(pages[0]), (std::vector<std::string>{"ashe", "no"}));
    EXPECT_EQ(Lines(pages[1]), (std::vector<std::string>{"X"}));
    const auto& l0 = pages[0].lines[0];
    EXPECT_EQ(l0[1].role, HelpRole::Text);
    EXPECT_EQ(l0[2].role, HelpRole::Highlight1);
    EXPECT_EQ(l0[3].role, HelpRole::Highlight1);
    EXPECT_EQ(pages[0].lines[1][0].role, HelpRole::Ref);
    ASSERT_EQ(pages[0].refs.size(), 1u);
    EXPECT_EQ(pages[0].refs[0], (HelpRef{1, 0, 2, 2}));
    EXPECT_TRUE(pages[1].refs.empty());
}

TEST(HelpFile, SplitterCutsLinesAndHonoursPageBreaks) {
    const Bytes text{12, 'a', 'b', 'c', 'd', 13, 12, 12, 'e', 13, 'f', 13, 'g', 13, 12, 0, 'z', 13};
    std::vector<HelpPage> p = SplitHelpPages(text, 2, 3);
    // The break at the very start is ignored, the second of two breaks in a
    // row too; "abcd" shows 3 characters; a page fills at two lines; the
    // trailing break leaves no empty page; nothing after the end code shows.
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(Lines(p[0]), (std::vector<std::string>{"abc"}));
    EXPECT_EQ(Lines(p[1]), (std::vector<std::string>{"e", "f"}));
    EXPECT_EQ(Lines(p[2]), (std::vector<std::string>{"g"}));
}

TEST(HelpFile, MalformedTopicTextsShowWhatTheyCan) {
    struct Case {
        const char* what;
        Bytes text;
        std::vector<std::string> lines;  // of the first page
        std::size_t refs;
        HelpRole lastRole;  // of the last character of the first line
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"reference without its end runs to the line end", {4, 9, 0, 'a', 'b', 13, 'c', 13}, {"ab", "c"}, 1, HelpRole::Ref},
        {"reference number cut off", {'a', 4, 9}, {"a"}, 0, HelpRole::Text},
        {"reference inside a reference", {4, 1, 0, 'a', 4, 2, 0, 'b', 5, 13}, {"ab"}, 2, HelpRole::Ref},
        {"nesting beyond six is ignored", {1, 2, 3, 1, 2, 3, 1, 'a', 13}, {"a"}, 0, HelpRole::Highlight3},
        {"a toggle closes the innermost", {1, 2, 'a', 2, 'b', 13}, {"ab"}, 0, HelpRole::Highlight1},
        {"reference beyond the shown width", {'a', 'b', 'c', 4, 1, 0, 'd', 5, 13}, {"abc"}, 0, HelpRole::Text},
        {"empty text", {}, {}, 0, HelpRole::Text},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<HelpPage> p = SplitHelpPages(c.text, 5, 3);
        ASSERT_EQ(p.size(), 1u) << c.what;
        EXPECT_EQ(Lines(p[0]), c.lines) << c.what;
        EXPECT_EQ(p[0].refs.size(), c.refs) << c.what;
        if (!p[0].lines.empty() && !p[0].lines[0].empty()) {
            EXPECT_EQ(p[0].lines[0].back().role, c.lastRole) << c.what;
        }
    }
}

TEST(HelpFile, AReferenceWithoutItsEndStopsAtAPageBreak) {
    // The reference starts on an empty line of page 1; its text comes after
    // the break, on a page that holds no reference.
    const Bytes text = {'a', 13, 4, 7, 0, 12, 'b', 13};
    std::vector<HelpPage> p = SplitHelpPages(text, 5, 10);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(Lines(p[0]), std::vector<std::string>{"a"});
    EXPECT_EQ(Lines(p[1]), std::vector<std::string>{"b"});
    EXPECT_TRUE(p[0].refs.empty());
    EXPECT_TRUE(p[1].refs.empty());
    EXPECT_EQ(p[1].lines[0][0].role, HelpRole::Text);
}

TEST(HelpFile, PageAndReferenceLimits) {
    Bytes many;
    for (int i = 0; i < 30; ++i) many.insert(many.end(), {'p', 13, 12});
    EXPECT_EQ(SplitHelpPages(many, 5, 10).size(), static_cast<std::size_t>(HelpMaxPages));

    Bytes refs;
    for (int i = 0; i < 60; ++i) refs.insert(refs.end(), {4, 2, 0, 'r', 5, 13});
    std::size_t total = 0;
    for (const HelpPage& p : SplitHelpPages(refs, 20, 10)) total += p.refs.size();
    EXPECT_EQ(total, static_cast<std::size_t>(HelpMaxRefs));
}

TEST(HelpFile, UnpackerStopsAtTheEndOfItsInput) {
    HelpPackTable table{};
    for (int i = 0; i < 15; ++i) table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('A' + i);
    EXPECT_EQ(UnpackHelpText(Bytes{0x10}, table, 100), (Bytes{'A', 'B'}));
    EXPECT_EQ(UnpackHelpText(Bytes{0xF4}, table, 100), (Bytes{'E'}));                // escape cut off
    EXPECT_EQ(UnpackHelpText(Bytes{0x3F, 0xF7}, table, 100), (Bytes{0x73}));         // escape, low then high
    EXPECT_EQ(UnpackHelpText(Bytes{0x10, 0x32}, table, 3), (Bytes{'A', 'B', 'C'}));  // capacity
    EXPECT_TRUE(UnpackHelpText(Bytes{}, table, 100).empty());
}

TEST(HelpFile, MalformedFilesNeverReadOutsideTheirBuffers) {
    // Each case mends one field of the fixture into something wrong.
    struct Case {
        const char* what;
        void (*mend)(Bytes&);
        bool topic1HasText;
        std::size_t topic1TextSize;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"offset past the end of the file", [](Bytes& b) { b[52] = 200; }, false, 0},
        {"text buffer smaller than the topic", [](Bytes& b) { SetWord(b, 6, 4); }, true, 18},
        {"packed length past the end of the file", [](Bytes& b) { SetWord(b, 56, 0xFFFF); }, true, 22},
        {"topic index cut off by the end of the file", [](Bytes& b) { b.resize(55); }, false, 0},
        {"text cut off by the end of the file", [](Bytes& b) { b.resize(80); }, true, 5},
        {"zero packed length", [](Bytes& b) { SetWord(b, 56, 0); }, false, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        Bytes b = Fixture();
        c.mend(b);
        HelpFile h = Loaded(b);
        EXPECT_EQ(h.hasText(1), c.topic1HasText) << c.what;
        auto t = h.topicText(1);
        EXPECT_EQ(t.has_value(), c.topic1HasText) << c.what;
        if (t) {
            EXPECT_EQ(t->size(), c.topic1TextSize) << c.what;
        }
        (void)h.topicPages(1, kPageLines);
        (void)h.indexList();
    }

    Bytes longName = Fixture();
    longName[28] = 200;  // length byte beyond the 8-byte record
    EXPECT_EQ(Loaded(longName).topicName(1), std::string("Intro\0\0", 7));

    Bytes hugeCounts = Fixture();
    SetWord(hugeCounts, 4, 0xFFFF);  // 65535 topics, the tables far past the end
    SetWord(hugeCounts, 8, 0xFFFF);
    HelpFile h = Loaded(hugeCounts);
    EXPECT_FALSE(h.hasText(65535));
    EXPECT_EQ(h.topicName(65535), "");
    (void)h.indexList();
}

TEST(HelpFile, LoadRefusesShortAndForeignHeaders) {
    HelpFile h;
    Bytes b = Fixture();
    const HelpFileOpen shortOne = h.load(Bytes(b.begin(), b.begin() + 27));
    EXPECT_EQ(shortOne.status, Status::Malformed);
    EXPECT_EQ(shortOne.message, "Unexpected end of file reading V.HLP");
    EXPECT_EQ(h.load(Bytes(b.begin(), b.begin() + 28)).status, Status::Ok);
    b[3] = '1';
    const HelpFileOpen foreign = h.load(b);
    EXPECT_EQ(foreign.status, Status::Malformed);
    EXPECT_EQ(foreign.message, "Help file has invalid format");
    EXPECT_FALSE(h.isOpen());
}

TEST(HelpFile, OpenResultsFromFilesOnDisk) {
    TempDir dir;
    Bytes fx = Fixture();
    struct Case {
        std::string name;
        Bytes content;
        Status status;
        std::string message;  // @ stands for the file's path
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"good.hlp", fx, Status::Ok, ""},
        {"short.hlp", Bytes(fx.begin(), fx.begin() + 10), Status::Malformed, "Unexpected end of file reading V.HLP"},
        {"empty.hlp", Bytes{}, Status::Malformed, "Unexpected end of file reading V.HLP"},
        {"foreign.hlp", Bytes(28, 'Z'), Status::Malformed, "Help file has invalid format"},
        {"huge.hlp", Bytes(HelpFileMaxBytes + 1, 0), Status::TooLarge, "Help file @ is larger than 16 MB"},
    };
    // clang-format on
    for (const Case& c : cases) {
        fs::path p = dir.write(c.name, c.content);
        HelpFile h;
        HelpFileOpen r = h.open(p.string());
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(h.isOpen(), c.status == Status::Ok) << c.name;
        EXPECT_EQ(r.path, p.string()) << c.name;
        std::string want = c.message;
        if (const std::size_t at = want.find('@'); at != std::string::npos) want.replace(at, 1, p.string());
        EXPECT_EQ(r.message, want) << c.name;
    }
    HelpFile h;
    fs::create_directory(dir.path / "folder.hlp");
    const HelpFileOpen folder = h.open((dir.path / "folder.hlp").string());
    EXPECT_EQ(folder.status, Status::NotRegular);
    EXPECT_EQ(folder.message, "Help file " + (dir.path / "folder.hlp").string() + " is not a regular file");
    EXPECT_EQ(h.open((dir.path / "none.hlp").string()).status, Status::Missing);
    HelpFileOpen none = h.open("VOSK-NO-SUCH-HELP.HLP");
    EXPECT_EQ(none.status, Status::Missing);
    EXPECT_EQ(none.path, "VOSK-NO-SUCH-HELP.HLP");  // the name as given
    EXPECT_EQ(none.message, "Help file V.HLP not found");
}

// A file the system will not let us read gives its error number, which is
// no status of ours.
TEST(HelpFile, UnreadableFileNamesTheSystemsErrorNumber) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TempDir dir;
    fs::path p = dir.write("locked.hlp", Fixture());
    fs::permissions(p, fs::perms::none);
    HelpFile h;
    const HelpFileOpen r = h.open(p.string());
    EXPECT_EQ(r.status, Status::Unreadable);
    EXPECT_EQ(r.systemError, EACCES);
    EXPECT_EQ(r.message, "Help initialization error " + std::to_string(EACCES));
}

TEST(HelpFile, SearchOrderIsCurrentDirectoryProgramDirectoryThenPath) {
    TempDir a, b, c;
    const std::string name = "VOSK-SEARCH-" + std::to_string(::getpid()) + ".HLP";
    b.write(name, Fixture());
    c.write(name, Fixture());
    std::string path = a.path.string() + "::" + b.path.string() + ":" + c.path.string();
    EXPECT_EQ(FindHelpFile(name, "", path), (b.path / name).string());  // first along PATH that has it
    a.write(name, Fixture());
    EXPECT_EQ(FindHelpFile(name, c.path.string(), path), (c.path / name).string());  // program directory first
    EXPECT_EQ(FindHelpFile(name, "", ""), std::nullopt);
    fs::create_directory(fs::current_path() / name);  // a directory of that name is not the file
    EXPECT_EQ(FindHelpFile(name, "", path), (a.path / name).string());
    fs::remove(fs::current_path() / name);
    EXPECT_EQ(FindHelpFile((b.path / "nothing").string(), "", path), std::nullopt);
}

TEST(HelpFile, InstalledShareFoldersComeAfterPath) {
    TempDir cwdLike, onPath, share1, share2;
    const std::string name = "VOSK-SHARE-" + std::to_string(::getpid()) + ".HLP";
    share2.write(name, Fixture());
    const std::vector<std::string> shares{share1.path.string(), share2.path.string()};
    EXPECT_EQ(FindHelpFile(name, "", onPath.path.string(), shares), (share2.path / name).string());
    share1.write(name, Fixture());
    EXPECT_EQ(FindHelpFile(name, "", onPath.path.string(), shares), (share1.path / name).string());
    onPath.write(name, Fixture());
    EXPECT_EQ(FindHelpFile(name, "", onPath.path.string(), shares), (onPath.path / name).string());
    cwdLike.write(name, Fixture());
    EXPECT_EQ(FindHelpFile(name, cwdLike.path.string(), onPath.path.string(), shares), (cwdLike.path / name).string());
}

TEST(HelpFile, FileFoundOnlyAlongPathOpens) {
    TempDir dir;
    const std::string name = "VOSK-PATHONLY-" + std::to_string(::getpid()) + ".HLP";
    dir.write(name, Fixture());
    const char* old = std::getenv("PATH");
    std::string saved = old ? old : "";
    ::setenv("PATH", ("/nonexistent:" + dir.path.string()).c_str(), 1);
    HelpFile h;
    HelpFileOpen r = h.open(name);
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_EQ(r.path, (dir.path / name).string());
    EXPECT_EQ(h.topicName(2), "Next");
}

}  // namespace
}  // namespace vosk
