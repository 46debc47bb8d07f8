// The help compiler: its output of the real help text read back by the help
// file reader, its byte layout on a small source, the sources it refuses,
// and the hlpc program's exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "help/HelpCompiler.h"
#include "help/HelpFile.h"
#include "help/HelpViewer.h"
#include "screen/Cell.h"

namespace vosk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The shown width of each line of an unpacked text, codes and reference
// numbers left out; and the number of lines of each page between breaks.
void Measure(const Bytes& t, std::vector<int>& lineWidths, std::vector<int>& pageLines) {
    int width = 0, lines = 0;
    for (std::size_t i = 0; i < t.size() && t[i] != HelpCode::End; ++i) {
        std::uint8_t c = t[i];
        if (c == HelpCode::LineEnd) {
            lineWidths.push_back(width);
            width = 0;
            ++lines;
        } else if (c == HelpCode::PageBreak) {
            pageLines.push_back(lines);
            lines = 0;
        } else if (c == HelpCode::RefStart) {
            i += 2;
        } else if (c > HelpCode::RefEnd) {
            ++width;
        }
    }
    pageLines.push_back(lines);
}

TEST(HelpCompiler, TheUtilitysHelpTextReadsBackWhole) {
    HelpCompileResult r = CompileHelp(ReadText(fs::path(VOSK_SOURCE_DIR) / "data" / "vhelp.txt"));
    ASSERT_TRUE(r.ok()) << r.message;
    HelpFile h;
    ASSERT_EQ(h.load(r.bytes).status, Status::Ok);
    const int rateLines = HelpLinesPerPage(RateHelpWindow);
    const int w = h.width();
    EXPECT_LE(SetupHelpWindow.left + w - 1, ScreenCols);
    EXPECT_LE(RateHelpWindow.left + w - 1, ScreenCols);
    ASSERT_TRUE(h.hasText(111));
    EXPECT_FALSE(h.topicName(111).empty());

    std::size_t longestName = 0;
    int topics = 0;
    for (int t = 1; t <= h.topicCount(); ++t) {
        if (!h.hasText(t)) continue;
        ++topics;
        longestName = std::max(longestName, h.topicName(t).size());
        auto text = h.topicText(t);
        ASSERT_TRUE(text) << t;
        ASSERT_FALSE(text->empty()) << t;
        EXPECT_EQ(text->back(), HelpCode::End) << "topic " << t << " unpacks whole";
        std::vector<int> widths, pageLines;
        Measure(*text, widths, pageLines);
        for (int lw : widths) EXPECT_LE(lw, w - 4) << "topic " << t;
        // Every page fits the smaller window (rows 7 to 19), so the reader
        // never splits a page on its own.
        for (int pl : pageLines) EXPECT_LE(pl, RateHelpWindow.bottom - RateHelpWindow.top - 1) << "topic " << t;
        std::vector<HelpPage> pages = h.topicPages(t, rateLines);
        EXPECT_EQ(pages.size(), pageLines.size()) << "topic " << t;
        for (const HelpPage& p : pages)
            for (const HelpRef& ref : p.refs) EXPECT_TRUE(h.hasText(ref.topic)) << t << " -> " << ref.topic;
    }
    EXPECT_GE(topics, 10);
    EXPECT_EQ(h.header().nameSize, longestName + 1);
    std::vector<int> index = h.indexList();
    EXPECT_EQ(static_cast<int>(index.size()), topics);  // every topic is listed
    for (int t : index) EXPECT_TRUE(h.hasText(t)) << t;
    // Topic 111 leads to the other topics.
    int refsFrom111 = 0;
    for (const HelpPage& p : h.topicPages(111, rateLines)) refsFrom111 += static_cast<int>(p.refs.size());
    EXPECT_GE(refsFrom111, 5);
}

// Every editor opens topic 111 on F1; its first page leads to the topic of
// each editor's own action bar, and each says what that bar does: four
// commands where PgDn saves (setup, comm), six where PgDn saves (standard
// rate tables), six where PgDn turns the page (band type rate tables).
TEST(HelpCompiler, EachEditorsBarHasATopicOfItsOwnFromTheFirstPage) {
    HelpCompileResult r = CompileHelp(ReadText(fs::path(VOSK_SOURCE_DIR) / "data" / "vhelp.txt"));
    ASSERT_TRUE(r.ok()) << r.message;
    HelpFile h;
    ASSERT_EQ(h.load(r.bytes).status, Status::Ok);
    const int setupLines = HelpLinesPerPage(SetupHelpWindow);
    auto text = [&](int topic) {
        std::string all;
        for (const HelpPage& p : h.topicPages(topic, setupLines))
            for (const auto& cells : p.lines) all += HelpLineText(cells) + "\n";
        return all;
    };
    std::vector<int> firstPageRefs;
    const std::vector<HelpPage> usingTheEditors = h.topicPages(111, setupLines);
    for (const HelpRef& ref : usingTheEditors.at(0).refs) firstPageRefs.push_back(ref.topic);
    struct Case {
        int topic;
        std::vector<std::string> says, saysNot;
    } cases[] = {
        {112, {"View", "Edit", "List", "Quit", "F9, PgDn or PgUp"}, {"Next", "ADD"}},
        {115, {"View", "Edit", "Next", "Previous", "Quit", "ADD", "F9, PgDn or PgUp"}, {"  List"}},
        {116,
         {"View", "Edit", "Next", "Previous", "Quit", "ADD", "PgDn and PgUp turn the page",
          "In Edit and ADD, F9 saves"},
         {"  List"}},
    };
    for (const Case& c : cases) {
        EXPECT_NE(std::find(firstPageRefs.begin(), firstPageRefs.end(), c.topic), firstPageRefs.end()) << c.topic;
        const std::string t = text(c.topic);
        for (const std::string& s : c.says) EXPECT_NE(t.find(s), std::string::npos) << c.topic << ": " << s;
        for (const std::string& s : c.saysNot) EXPECT_EQ(t.find(s), std::string::npos) << c.topic << ": " << s;
    }
    EXPECT_EQ(text(111).find("Only F9 saves"), std::string::npos);
}

// The help text's tables (a key or field name, then its description, and
// lines that carry a description on) line up on the screen, where the
// highlight marks and the reference numbers take no room.
TEST(HelpCompiler, TheUtilitysHelpTablesLineUpOnScreen) {
    HelpCompileResult r = CompileHelp(ReadText(fs::path(VOSK_SOURCE_DIR) / "data" / "vhelp.txt"));
    ASSERT_TRUE(r.ok()) << r.message;
    HelpFile h;
    ASSERT_EQ(h.load(r.bytes).status, Status::Ok);
    int tables = 0;
    for (int t = 1; t <= h.topicCount(); ++t) {
        std::vector<HelpPage> pages = h.topicPages(t, HelpLinesPerPage(SetupHelpWindow));
        for (std::size_t p = 0; p < pages.size(); ++p) {
            int column = -1;
            std::string first;
            for (const auto& cells : pages[p].lines) {
                const std::string line = HelpLineText(cells);
                const std::size_t start = line.find_first_not_of(' ');
                if (start == std::string::npos) continue;
                std::size_t at;
                if (start >= 8) {
                    at = start;  // a description carried on
                } else {
                    const std::size_t gap = line.find("  ", start);
                    if (gap == std::string::npos) continue;  // prose
                    at = line.find_first_not_of(' ', gap);
                    if (at == std::string::npos) continue;
                }
                if (column < 0) {
                    column = static_cast<int>(at);
                    first = line;
                    ++tables;
                    continue;
                }
                EXPECT_EQ(static_cast<int>(at), column)
                    << "topic " << t << " page " << p + 1 << ":\n  " << first << "\n  " << line;
            }
        }
    }
    EXPECT_GE(tables, 10);
}

TEST(HelpCompiler, LayoutOfASmallSource) {
    HelpCompileResult r = CompileHelp(
        "@width 30\n"
        "@topic 3 Three\n"
        "ab *c* {d|1}\n"
        "@page\n"
        "e\n"
        "@topic 1 One\n"
        "x\n");
    ASSERT_TRUE(r.ok()) << r.message;
    const Bytes& b = r.bytes;
    ASSERT_GE(b.size(), 28u + 3 * 6 + 3 * 6 + 3 * 2);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "TPH2");
    EXPECT_EQ(b[4] | (b[5] << 8), 3);  // topics 1 to 3
    EXPECT_EQ(b[8] | (b[9] << 8), 2);  // index list: the two topics
    EXPECT_EQ(b[10], 6);               // S = "Three" + 1
    EXPECT_EQ(b[11], 30);              // W
    // Names at 28, six bytes each: topic 2 is empty.
    EXPECT_EQ(b[28], 3);
    EXPECT_EQ(std::string(b.begin() + 29, b.begin() + 32), "One");
    EXPECT_EQ(b[34], 0);
    EXPECT_EQ(b[40], 5);
    // Topic entries at 28 + 18 = 46: topic 2 has offset -1.
    EXPECT_EQ(b[52], 0xFF);
    EXPECT_EQ(b[55], 0xFF);
    const std::uint32_t off1 = b[46] | (b[47] << 8) | (b[48] << 16) | (b[49] << 24);
    EXPECT_EQ(off1, 28u + 18 + 18 + 6);  // the first text right after the index list
    // Index list at 64, in topic order without @index.
    EXPECT_EQ(b[64], 1);
    EXPECT_EQ(b[66], 3);
    HelpFile h;
    ASSERT_EQ(h.load(b).status, Status::Ok);
    EXPECT_EQ(*h.topicText(3), (Bytes{'a', 'b', ' ', 1, 'c', 1, ' ', 4, 1, 0, 'd', 5, 13, 12, 'e', 13, 0}));
    EXPECT_EQ(*h.topicText(1), (Bytes{'x', 13, 0}));
    // The buffer holds the largest text.
    EXPECT_EQ(h.header().bufferSize, 17);
}

// A site's own help: a topic of lowercase prose sets the pack table, and a
// topic of capitals, digits and punctuation then needs escapes for nearly
// every character, so it packs larger than the largest unpacked topic (the
// header's buffer size). It still shows whole, to its last line.
TEST(HelpCompiler, ATopicPackedLargerThanTheBufferSizeShowsWhole) {
    std::string source = "@width 40\n@lines 11\n@topic 1 Prose\n";
    for (int i = 0; i < 4; ++i) source += "the entries are set in the editor\n";
    source += "@topic 2 Codes\n";
    for (int i = 0; i < 5; ++i) source += "N" + std::to_string(i) + " 9XK-7QZ/4JW=8VB;2YU:\n";
    source += "LAST LINE 0123456789\n";
    HelpCompileResult r = CompileHelp(source);
    ASSERT_TRUE(r.ok()) << r.message;
    HelpFile h;
    ASSERT_EQ(h.load(r.bytes).status, Status::Ok);
    const Bytes& b = r.bytes;
    const std::size_t entry2 = HelpHeaderSize + 2 * b[10] + 6;  // topic 2's index entry
    const std::size_t packed2 = b[entry2 + 4] | (b[entry2 + 5] << 8);
    const std::size_t prose = h.topicText(1)->size(), codes = h.topicText(2)->size();
    EXPECT_EQ(h.header().bufferSize, std::max(prose, codes));  // the largest unpacked topic
    EXPECT_GT(packed2, h.header().bufferSize);
    std::vector<HelpPage> pages = h.topicPages(2, HelpLinesPerPage(SetupHelpWindow));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].lines.size(), 6u);
    EXPECT_EQ(HelpLineText(pages[0].lines[0]), "N0 9XK-7QZ/4JW=8VB;2YU:");
    EXPECT_EQ(HelpLineText(pages[0].lines[5]), "LAST LINE 0123456789");
}

TEST(HelpCompiler, PackingRoundTripsAndUsesTheCommonestBytes) {
    const Bytes text{'a', 'a', 'a', 'b', 'b', 'c', 13, 0, 0xFE, 'a'};
    HelpPackTable table = ChoosePackTable({text});
    EXPECT_EQ(table[0], 'a');
    EXPECT_EQ(table[1], 'b');
    for (std::size_t n = 0; n <= text.size(); ++n) {
        Bytes part(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
        HelpPackTable t2 = table;
        t2[14] = 'a';  // 0xFE and others not in the table take escapes
        EXPECT_EQ(UnpackHelpText(PackHelpText(part, t2), t2, 1000), part) << n;
    }
    // A byte outside the table: escape, low half, high half.
    HelpPackTable t{};
    t.fill('q');
    EXPECT_EQ(PackHelpText(Bytes{0xA7}, t), (Bytes{0x7F, 0xFA}));
}

TEST(HelpCompiler, RefusesBadSources) {
    struct Case {
        const char* what;
        const char* source;
        const char* says;
    };
    const Case cases[] = {
        {"duplicate topic", "@topic 1 A\nx\n@topic 1 B\ny\n", "line 3: topic 1 is defined twice"},
        {"missing reference target", "@topic 1 A\nsee {that|2}\n", "line 2: a cross-reference to topic 2"},
        {"unterminated highlight", "@topic 1 A\n*bold\n", "line 2: unterminated highlight mark"},
        {"crossed highlights", "@topic 1 A\n*a _b* c_\n", "line 2: crossed highlight marks"},
        {"unterminated reference", "@topic 1 A\n{text|1\n", "line 2: unterminated cross-reference"},
        {"reference without a number", "@topic 1 A\n{text|}\n", "line 2: a cross-reference needs a topic number"},
        {"line too wide", "@width 20\n@topic 1 A\n12345678901234567\n", "line 3: the line is 17 characters"},
        {"page too long", "@lines 2\n@topic 1 A\na\nb\nc\n", "lines, at most 2 fit"},
        {"text before any topic", "hello\n", "line 1: text before the first @topic"},
        {"no topics", "# nothing\n", "no topics"},
        {"topic without a name", "@topic 5\n", "line 1: @topic needs a name"},
        {"index of a missing topic", "@index 9\n@topic 1 A\nx\n", "line 1: @index names topic 9"},
        {"unknown directive", "@topic 1 A\n@pgae\n", "line 2: unknown directive @pgae"},
        {"tab", "@topic 1 A\n\tx\n", "line 2: a tab"},
        {"character the window cannot show", "@topic 1 A\n\xE2\x82\xAC\n", "line 2: a character"},
    };
    for (const Case& c : cases) {
        HelpCompileResult r = CompileHelp(c.source);
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_TRUE(r.bytes.empty()) << c.what;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << c.what << ": " << r.message;
    }
}

TEST(HelpCompiler, ProgramWritesTheFileOrFailsWithCodeOneAndBadUsageWithTwo) {
    fs::path dir = fs::current_path() / ("hlpc-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string hlpc = std::string(VOSK_BINARY_DIR) + "/hlpc";
    std::ofstream(dir / "good.txt") << "@topic 1 One\nx\n";
    std::ofstream(dir / "bad.txt") << "@topic 1 One\n{x|2}\n";
    auto run = [&](const std::string& args) {
        int status = std::system((hlpc + " " + args + " 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run((dir / "good.txt").string() + " " + (dir / "V.HLP").string()), 0);
    HelpFile h;
    EXPECT_EQ(h.open((dir / "V.HLP").string()).status, Status::Ok);
    EXPECT_EQ(h.topicName(1), "One");
    const auto sizeBefore = fs::file_size(dir / "V.HLP");
    EXPECT_EQ(run((dir / "bad.txt").string() + " " + (dir / "V.HLP").string()), 1);
    EXPECT_EQ(fs::file_size(dir / "V.HLP"), sizeBefore);  // a refused source leaves the old file
    EXPECT_EQ(run((dir / "none.txt").string() + " " + (dir / "X.HLP").string()), 1);
    EXPECT_EQ(run(""), 2) << "bad usage";
    EXPECT_FALSE(fs::exists(dir / "V.HLP.tmp"));
    // A symlink planted under the old fixed temporary name is never written through.
    std::ofstream(dir / "victim") << "keep";
    fs::create_symlink(dir / "victim", dir / "V.HLP.tmp");
    EXPECT_EQ(run((dir / "good.txt").string() + " " + (dir / "V.HLP").string()), 0);
    std::ifstream victim(dir / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "keep");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"V.HLP", "V.HLP.tmp", "bad.txt", "good.txt", "victim"}));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vosk
