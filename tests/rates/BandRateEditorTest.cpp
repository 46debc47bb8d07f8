// The band type rate table editor driven through the in-memory device in a
// temporary site folder: page 1 against the field table (name and
// description on the window's frame lines), the help band of page 1 and the
// blank bands of pages 2 and 3, the "Page N" marker and the page ends, the
// window opened again after each page, writing only on F9, ADD with F9 and
// with Esc, each band's "First" value at its offset, the action bar kept
// while the pages turn, and rates2.dat files of any bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "rates/BandRateEditor.h"
#include "rates/BandRateTable.h"
#include "tests/rates/RateEditorTestKit.h"

namespace vosk {
namespace {

using namespace testkit;

struct EditorRun : testkit::EditorRun {
    EditorRun() : testkit::EditorRun(runBandRateEditor) {}
};

using BandRateEditorTest = SiteFolderTest;

constexpr std::size_t Size = 1115;
// Fields per band: two lines of 20 codes, First, Other.
constexpr int BandFields = 42;
// Fields of each page: name, description and bands 1-6; bands 7-11; band
// 12; four periods of three, Saturday, Sunday.
constexpr int PageFields[] = {2 + 6 * BandFields, 5 * BandFields, BandFields, 14};

std::string PageMark(const RecordingDevice::Shot& s) { return s.text(68, 3, 6); }

Bytes Record(const BandRateTable& t) { return Bytes(t.bytes.begin(), t.bytes.end()); }

TEST_F(BandRateEditorTest, PageOneStandsAsTheFieldTableSaysWithItsHelpLines) {
    BandRateTable t;
    t.setName("BANDS EAST");
    t.setDescription("twelve bands");
    t.setAreaCode(1, 1, 212);
    t.setAreaCode(1, 21, 718);
    t.setAreaCode(6, 40, 999);
    t.setFirst(1, 7);
    t.setOther(6, 42);
    t.setAreaCode(7, 1, 305);
    WriteFileBytes("rates2.dat", Record(t));

    EditorRun r;
    const std::size_t first = r.mark();
    r.type({CharKey('V')});
    std::vector<std::size_t> steps;
    for (int k = 0; k < 4; ++k) {
        steps.push_back(r.mark());
        r.type({Key::Tab});
    }
    r.type({Key::PgDn});
    const std::size_t page2 = r.mark();
    r.type({Key::Esc});
    const std::size_t bar = r.mark();
    r.type({Key::Esc});
    r.run();

    const auto& s = r.shot(first);
    // Name and description overwrite the top frame line and the title rule.
    EXPECT_EQ(s.text(7, 1, 6), " Name ");
    EXPECT_EQ(s.attr(7, 1), 0x0F);
    EXPECT_EQ(s.text(15, 1, 17), "BANDS EAST       ");
    EXPECT_EQ(s.attr(15, 1), 0x70);
    EXPECT_EQ(s.text(6, 2, 13), " Description ");
    EXPECT_EQ(s.text(20, 2, 12), "twelve bands");
    EXPECT_EQ(s.attr(74, 2), 0x70);
    EXPECT_EQ(s.cells[0].ch, 201);            // the frame's corner at column 1, row 1
    EXPECT_EQ(s.cells[1 * 80 + 0].ch, 199);   // the title rule's joint
    EXPECT_EQ(s.cells[1 * 80 + 1].ch, 196);   // the rule left of the prompt
    EXPECT_EQ(s.cells[1 * 80 + 78].ch, 182);  // column 79
    // Band 1 on rows 4 to 6, band 6 on rows 19 to 21.
    EXPECT_EQ(s.text(1, 4, 3), "212");
    EXPECT_EQ(s.text(5, 4, 3), "  0");
    EXPECT_EQ(s.text(1, 5, 3), "718");
    EXPECT_EQ(s.text(5, 6, 6), "First ");
    EXPECT_EQ(s.text(12, 6, 2), " 7");
    EXPECT_EQ(s.text(30, 6, 6), "Other ");
    EXPECT_EQ(s.text(77, 20, 3), "999");
    EXPECT_EQ(s.text(42, 21, 2), "42");
    EXPECT_EQ(s.attr(77, 20), 0x70);

    // View starts the page loop on page 1.
    EXPECT_EQ(PageMark(r.shot(steps[0])), "Page 1");
    EXPECT_EQ(r.shot(steps[0]).attr(68, 3), 0x07);
    const std::string help[] = {BandWith(" Name of Table "), BandWith(" Discription of Table "),
                                BandWith(" Area Code "), std::string(70, ' ')};
    const int cursorCol[] = {15, 20, 3, 7};  // numbers keep the cursor at their right end
    const int cursorRow[] = {1, 2, 4, 4};
    for (int k = 0; k < 4; ++k) {
        const auto& at = r.shot(steps[static_cast<std::size_t>(k)]);
        EXPECT_EQ(HelpBand(at), help[k]) << "field " << k;
        EXPECT_EQ(at.attr(5, 23), 0x37) << "field " << k;
        EXPECT_EQ(at.cursor.col, cursorCol[k]) << "field " << k;
        EXPECT_EQ(at.cursor.row, cursorRow[k]) << "field " << k;
    }
    // Page 2 begins with band 7 on rows 4 to 6; its first code shows a
    // blank band, not the table-name text.
    const auto& p2 = r.shot(page2);
    EXPECT_EQ(PageMark(p2), "Page 2");
    EXPECT_EQ(p2.text(1, 4, 3), "305");
    EXPECT_EQ(p2.cursor.row, 4);
    EXPECT_EQ(HelpBand(p2), std::string(70, ' '));
    EXPECT_EQ(p2.attr(5, 23), 0x37);
    // The window was opened again, empty: its top line is frame again until
    // page 1 is drawn, and the title rule is gone for good.
    EXPECT_EQ(p2.text(7, 1, 6), std::string(6, static_cast<char>(205)));
    const auto& b = r.shot(bar);
    EXPECT_EQ(b.text(7, 1, 6), " Name ");  // page 1 drawn again before the bar
    EXPECT_EQ(b.cells[1 * 80 + 0].ch, 186);
    EXPECT_EQ(b.cells[1 * 80 + 1].ch, ' ');
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(b.cells[22 * 80 + (c - 1)].ch, 176) << c;  // row 23 after View
    EXPECT_EQ(FileBytes("rates2.dat"), Record(t));
}

TEST_F(BandRateEditorTest, F1ShowsTopic111OnTheNameAndDescriptionOnly) {
    WriteHelpWithTopic111();
    EditorRun r;
    r.type({CharKey('V'), Key::F1});
    const std::size_t onName = r.mark();
    r.type({Key::Esc, Key::Tab, Key::F1});
    const std::size_t onDescription = r.mark();
    r.type({Key::Esc, Key::Tab, Key::F1});
    const std::size_t onAreaCode = r.mark();
    r.type({Key::PgDn, Key::PgDn, Key::PgDn, Key::F1});
    const std::size_t onPage4 = r.mark();
    r.type({Key::Esc, Key::Esc});
    r.run();
    EXPECT_TRUE(ShowsRateHelp(r.shot(onName)));
    EXPECT_TRUE(ShowsRateHelp(r.shot(onDescription)));
    EXPECT_FALSE(ShowsRateHelp(r.shot(onAreaCode)));
    EXPECT_FALSE(ShowsRateHelp(r.shot(onPage4)));
    EXPECT_EQ(PageMark(r.shot(onPage4)), "Page 4");
}

TEST_F(BandRateEditorTest, PgDnAndPgUpStopAtTheFirstAndLastPage) {
    EditorRun r;
    r.type({CharKey('V')});
    std::vector<std::pair<std::size_t, std::string>> marks;
    auto step = [&](KeyWord k, const char* page) {
        r.type({k});
        marks.push_back({r.mark(), page});
    };
    step(Key::PgDn, "Page 2");
    step(Key::PgDn, "Page 3");
    step(Key::PgDn, "Page 4");
    step(Key::PgDn, "Page 4");
    step(Key::PgUp, "Page 3");
    step(Key::PgUp, "Page 2");
    step(Key::PgUp, "Page 1");
    step(Key::PgUp, "Page 1");
    r.type({Key::Esc, Key::Esc});
    r.run();
    for (const auto& [at, page] : marks) EXPECT_EQ(PageMark(r.shot(at)), page) << at;
    // Page 4: the schedule with its prompts, the cursor on period 1's start.
    const auto& p4 = r.shot(marks[2].first);
    EXPECT_EQ(p4.text(40, 7, 5), "Start");
    EXPECT_EQ(p4.text(40, 8, 5), "start");
    EXPECT_EQ(p4.text(46, 7, 3), "end");
    EXPECT_EQ(p4.text(65, 10, 8), "discount");
    EXPECT_EQ(p4.text(52, 13, 7), "sat dis");
    EXPECT_EQ(p4.text(52, 15, 7), "sun dis");
    EXPECT_EQ(p4.cursor.col, 53);
    EXPECT_EQ(p4.cursor.row, 7);
    // Page 4 has no help band: row 23 is the bottom frame of the window
    // opened again after page 3, where page 3 showed its blank band.
    EXPECT_EQ(r.shot(marks[1].first).attr(5, 23), 0x37);
    EXPECT_EQ(p4.text(5, 23, 70), std::string(70, static_cast<char>(205)));
    EXPECT_EQ(p4.attr(5, 23), 0x17);
    EXPECT_TRUE(FileBytes("rates2.dat").empty());
}

TEST_F(BandRateEditorTest, OnlyAnEditEndedWithF9Writes) {
    BandRateTable t;
    t.bytes = [] {
        std::array<std::uint8_t, Size> a{};
        Bytes p = NamedRecord(Size, "PATTERN", 3);
        std::copy(p.begin(), p.end(), a.begin());
        return a;
    }();
    const Bytes before = Record(t);
    WriteFileBytes("rates2.dat", before);

    // A code on page 2 (band 7, position 1), back to page 1, F9.
    {
        EditorRun r;
        r.type({CharKey('E'), Key::PgDn, Key::F5});
        r.text("305");
        r.type({Key::PgUp, Key::F9, Key::Esc});
        r.run();
        Bytes want = before;
        want[587] = 305 & 0xFF;  // 107 + 80 x 6
        want[588] = 305 >> 8;
        EXPECT_EQ(FileBytes("rates2.dat"), want);
        WriteFileBytes("rates2.dat", before);
    }
    // A code on page 1, the next field, Esc: nothing written, the change
    // still on page 1.
    {
        EditorRun r;
        r.type({CharKey('E'), Key::Tab, Key::Tab, Key::F5});
        r.text("411");
        r.type({Key::Tab, Key::Esc});
        const std::size_t bar = r.mark();
        r.type({Key::Esc});
        r.run();
        EXPECT_EQ(FileBytes("rates2.dat"), before);
        EXPECT_EQ(r.shot(bar).text(1, 4, 3), "411");
    }
    // "First" of bands 1, 7 and 12 at 1067 + 2 (b - 1): each typed on its page.
    struct FirstCase {
        std::size_t band;
        int pageDowns;
        int tabs;
    };
    for (FirstCase c : {FirstCase{1, 0, 2 + 40}, FirstCase{7, 1, 40}, FirstCase{12, 2, 40}}) {
        SCOPED_TRACE("band " + std::to_string(c.band));
        WriteFileBytes("rates2.dat", before);
        EditorRun r;
        r.type({CharKey('E')});
        for (int i = 0; i < c.pageDowns; ++i) r.type({Key::PgDn});
        r.tabs(c.tabs);
        r.type({Key::F5});
        r.text("7");
        r.type({Key::F9, Key::Esc});
        r.run();
        Bytes want = before;
        want[1067 + 2 * (c.band - 1)] = 7;
        want[1068 + 2 * (c.band - 1)] = 0;
        EXPECT_EQ(FileBytes("rates2.dat"), want);
    }
}

TEST_F(BandRateEditorTest, AddWritesOnlyOnF9AndEscShowsTheRecordBefore) {
    const Bytes before = NamedRecords(Size, 2);
    WriteFileBytes("rates2.dat", before);
    EditorRun r;
    r.type({CharKey('N'), CharKey('A')});
    r.text("LOST");
    r.type({Key::Esc});
    const std::size_t back = r.mark();
    r.type({CharKey('A')});
    r.text("KEPT");
    r.type({Key::PgDn, Key::PgDn, Key::PgDn, Key::F9});
    const std::size_t added = r.mark();
    r.type({Key::Esc});
    r.run();

    EXPECT_EQ(r.shot(back).text(15, 1, 17), "TABLE 2          ");
    EXPECT_EQ(r.shot(added).text(15, 1, 17), "KEPT             ");
    EXPECT_NE(r.shot(added).text(1, 23, 80).find(" Saved rates2.dat "), std::string::npos);
    Bytes record3(Size, 0);
    record3[0] = 4;
    std::string name = "KEPT";
    std::copy(name.begin(), name.end(), record3.begin() + 1);
    Bytes want = before;
    want.insert(want.end(), record3.begin(), record3.end());
    EXPECT_EQ(FileBytes("rates2.dat"), want);
}

// rates2.dat of any bytes: every page viewed field by field, every step
// taken, and an Edit through all four pages ended with F9 writes back
// exactly what it read.
TEST_F(BandRateEditorTest, FilesOfAnyBytesLoadStepAndSaveUnchanged) {
    auto filled = [](std::uint16_t v) {
        Bytes b(Size);
        for (std::size_t i = 0; i < Size; ++i) b[i] = static_cast<std::uint8_t>(i % 2 ? v >> 8 : v & 0xFF);
        return b;
    };
    Bytes longStrings = filled(0x4242);
    longStrings[0] = 255;
    longStrings[21] = 200;
    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases = {
        {"1114 bytes", PatternBytes(1114, 1)}, {"2230 bytes", PatternBytes(2230, 2)},
        {"2300 bytes", PatternBytes(2300, 3)}, {"lengths above the maximum", longStrings},
        {"every word 0x8000", filled(0x8000)}, {"every word 0xFFFF", filled(0xFFFF)},
        {"every word 1000", filled(1000)},
    };
    auto walk = [](EditorRun& r) {
        for (int page = 0; page < 4; ++page) {
            r.tabs(PageFields[page]);
            r.type({Key::PgDn});
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes("rates2.dat", c.file);
        const bool whole = c.file.size() >= Size;
        EditorRun r;
        r.type({CharKey('V')});
        walk(r);
        r.type({Key::Esc, CharKey('N'), CharKey('N'), CharKey('N'), CharKey('P'), CharKey('P')});
        if (whole) {
            r.type({CharKey('E')});
            walk(r);
            r.type({Key::F9});
        }
        r.type({Key::Esc});
        r.run();
        for (const auto& s : r.dev.shots) {
            if (s.text(7, 1, 6) != " Name ") continue;  // page 1 only
            ASSERT_EQ(s.attr(32, 1), 0x17) << "the name runs past 17 characters";
            ASSERT_EQ(s.attr(75, 2), 0x17) << "the description runs past 55 characters";
        }
        if (whole) {
            EXPECT_EQ(FileBytes("rates2.dat"), c.file);
        }
    }
}

// Turning the page closes and opens the editor window again; the action
// bar on row 24 and the chosen command's description on row 25 stay as
// page 1 shows them, in text and colours, on every page.
TEST_F(BandRateEditorTest, TheBarAndItsDescriptionStayWhileThePagesTurn) {
    WriteFileBytes("rates2.dat", NamedRecords(Size, 1));
    const struct {
        KeyWord command;
        int labelCol;  // where the chosen label starts, highlighted
        std::string description;
    } cases[] = {
        {CharKey('E'), 15, " Edit the record on the screen"},
        {CharKey('A'), 71, " ADD a record "},
    };
    for (const auto& c : cases) {
        EditorRun r;
        r.type({c.command});
        const std::size_t page1 = r.mark();
        std::vector<std::size_t> turned;
        for (KeyWord k : {Key::PgDn, Key::PgDn, Key::PgDn, Key::PgUp, Key::PgUp, Key::PgUp}) {
            r.type({k});
            turned.push_back(r.mark());
        }
        r.type({Key::Esc, Key::Esc});
        r.run();
        const auto& first = r.shot(page1);
        std::string wanted = c.description;
        wanted.resize(80, ' ');
        ASSERT_EQ(first.text(1, 25, 80), wanted) << c.description;
        EXPECT_EQ(first.attr(c.labelCol, 24), 0x71) << c.description;
        EXPECT_EQ(first.attr(1, 25), 0x17) << c.description;
        for (std::size_t at : turned) {
            const auto& s = r.shot(at);
            for (int col = 1; col <= 80; ++col)
                for (int row : {24, 25}) {
                    ASSERT_EQ(s.cells[(row - 1) * 80 + col - 1], first.cells[(row - 1) * 80 + col - 1])
                        << c.description << ": column " << col << ", row " << row << ", " << PageMark(s);
                }
        }
    }
}

}  // namespace
}  // namespace vosk
