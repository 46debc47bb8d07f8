// The standard rate table editor driven through the in-memory device in a
// temporary site folder: its screen against the field table, the tab order
// and help band, Edit changing only the bytes of the field typed into, Esc
// keeping the buffer, Next and Previous at the ends, ADD with F9 and with
// Esc, the loading rule's beeps, failed saves shown in a window with the
// file left as it was (another program's save among them), and rates.dat
// files of any bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "rates/RateTable.h"
#include "rates/StandardRateEditor.h"
#include "tests/rates/RateEditorTestKit.h"
#include "tests/setup/TestFiles.h"

namespace vosk {
namespace {

using namespace testkit;

struct EditorRun : testkit::EditorRun {
    EditorRun() : testkit::EditorRun(runStandardRateEditor) {}
};

using StandardRateEditorTest = SiteFolderTest;

constexpr std::size_t Size = 267;
constexpr int FieldCount = 96;

// Where field n (0-based, tab order) stands and how wide it is, from the
// field table: name, description, the 16-row block across each row, the
// 8-row block, the four periods, Saturday, Sunday.
struct Place {
    int col, row, width;
    bool numeric;
};

std::vector<Place> FieldTable() {
    std::vector<Place> t = {{15, 4, 17, false}, {20, 5, 55, false}};
    for (int i = 1; i <= 16; ++i)
        for (Place p : {Place{5, 6 + i, 4, true}, Place{12, 6 + i, 4, true}, Place{19, 6 + i, 3, true},
                        Place{26, 6 + i, 3, true}})
            t.push_back(p);
    for (int i = 1; i <= 8; ++i)
        for (Place p : {Place{32, 6 + i, 3, true}, Place{39, 6 + i, 3, true}}) t.push_back(p);
    for (int p = 1; p <= 4; ++p)
        for (Place q : {Place{50, 6 + p, 4, true}, Place{56, 6 + p, 4, true}, Place{62, 6 + p, 2, true}})
            t.push_back(q);
    t.push_back({62, 13, 2, true});
    t.push_back({62, 15, 2, true});
    return t;
}

// Tab order numbers of the fields the tests type into.
constexpr int Col1Row1 = 2, Col2Row3 = 2 + 2 * 4 + 1;

Bytes WithCol1(Bytes record, std::int16_t v) {
    RateTable t;
    std::copy(record.begin(), record.end(), t.bytes.begin());
    t.setCol1(1, v);
    return Bytes(t.bytes.begin(), t.bytes.end());
}

TEST_F(StandardRateEditorTest, ShowsTheFieldTableInTabOrderWithItsHelpLines) {
    RateTable t;
    t.setName("ZONE A");
    t.setCol2(3, -12);
    t.setCol1(16, 10000);  // wider than "9999": stars
    t.setSatDiscount(25);
    WriteFileBytes("rates.dat", Bytes(t.bytes.begin(), t.bytes.end()));

    EditorRun r;
    r.type({CharKey('V')});
    std::vector<std::size_t> steps;
    for (int k = 0; k < FieldCount; ++k) {
        steps.push_back(r.mark());
        r.type({Key::Tab});
    }
    r.type({Key::Esc});
    const std::size_t bar = r.mark();
    r.type({Key::Esc});
    r.run();

    const auto& s = r.shot(steps[0]);
    EXPECT_EQ(s.text(7, 4, 6), " Name ");
    EXPECT_EQ(s.attr(7, 4), 0x0F);
    EXPECT_EQ(s.text(6, 5, 13), " Description ");
    EXPECT_EQ(s.text(15, 4, 17), "ZONE A           ");
    EXPECT_EQ(s.attr(15, 4), 0x70);
    EXPECT_EQ(s.attr(32, 4), 0x17);  // the window, not the field
    EXPECT_EQ(s.text(12, 9, 4), " -12");
    EXPECT_EQ(s.text(5, 22, 4), "****");
    EXPECT_EQ(s.text(62, 13, 2), "25");
    EXPECT_EQ(s.text(39, 14, 3), "  0");
    // The window from column 1, row 2 to column 76, row 23, its title rule
    // on row 3; no "Status" window.
    EXPECT_EQ(s.cells[1 * 80 + 0].ch, 201);
    EXPECT_EQ(s.text(1, 3, 1), std::string(1, static_cast<char>(199)));
    EXPECT_EQ(s.text(76, 3, 1), std::string(1, static_cast<char>(182)));
    EXPECT_EQ(s.text(30, 3, 18), "SYSTEM SET UP FILE");
    EXPECT_EQ(s.cells[0 * 80 + 64].ch, 176);
    // The bar: the rate editors' six choices.
    EXPECT_EQ(s.text(1, 24, 80).substr(0, 31), "     View          Edit        ");

    const std::vector<Place> table = FieldTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(FieldCount));
    for (int k = 0; k < FieldCount; ++k) {
        const Place& p = table[static_cast<std::size_t>(k)];
        const auto& at = r.shot(steps[static_cast<std::size_t>(k)]);
        EXPECT_EQ(at.cursor.row, p.row) << "field " << k;
        EXPECT_EQ(at.cursor.col, p.numeric ? p.col + p.width - 1 : p.col) << "field " << k;
        EXPECT_EQ(at.attr(p.col, p.row), 0x70) << "field " << k;
        EXPECT_EQ(at.attr(5, 23), 0x37) << "field " << k;
        const std::string want = k == 0   ? BandWith(" The Table Name ")
                                 : k == 1 ? BandWith(" Table Description ")
                                          : std::string(70, ' ');
        EXPECT_EQ(HelpBand(at), want) << "field " << k;
    }
    // After View, row 23 is background pattern across all 80 columns.
    const auto& after = r.shot(bar);
    for (int c = 1; c <= 80; ++c) {
        EXPECT_EQ(after.cells[22 * 80 + (c - 1)].ch, 176) << c;
        EXPECT_EQ(after.attr(c, 23), 0x0F) << c;
    }
    EXPECT_TRUE(r.dev.beeps().empty());
    EXPECT_EQ(FileBytes("rates.dat"), Bytes(t.bytes.begin(), t.bytes.end()));
}

TEST_F(StandardRateEditorTest, F1ShowsTopic111OnTheNameAndDescriptionOnly) {
    WriteHelpWithTopic111();
    EditorRun r;
    r.type({CharKey('E'), Key::F1});
    const std::size_t onName = r.mark();
    r.type({Key::Esc, Key::Tab, Key::F1});
    const std::size_t onDescription = r.mark();
    r.type({Key::Esc, Key::Tab, Key::F1});
    const std::size_t onValue = r.mark();
    r.type({Key::Esc, Key::Esc});
    r.run();
    EXPECT_TRUE(ShowsRateHelp(r.shot(onName)));
    EXPECT_TRUE(ShowsRateHelp(r.shot(onDescription)));
    EXPECT_FALSE(ShowsRateHelp(r.shot(onValue)));
    EXPECT_EQ(r.shot(onValue).cursor.row, 7);
}

TEST_F(StandardRateEditorTest, EditMinusTwelveIntoCol2Row3ChangesOnlyItsTwoBytes) {
    const Bytes before = NamedRecords(Size, 3);
    WriteFileBytes("rates.dat", before);
    EditorRun r;
    r.type({CharKey('N'), CharKey('E')});  // record 2
    r.tabs(Col2Row3);
    r.type({Key::F5});
    r.text("-12");
    r.type({Key::F9});
    const std::size_t bar = r.mark();
    r.type({Key::Esc});
    r.run();

    Bytes want = before;
    want[Size + 143] = 0xF4;  // -12, little-endian
    want[Size + 144] = 0xFF;
    EXPECT_EQ(FileBytes("rates.dat"), want);
    EXPECT_EQ(r.shot(bar).text(12, 9, 4), " -12");
    EXPECT_NE(r.shot(bar).text(1, 23, 80).find(" Saved rates.dat "), std::string::npos);
}

// Unlike the band editor's page loop, the one screen of the standard editor
// takes every ending of editing but Esc as accepted: F9, Ctrl-Enter, PgDn
// and PgUp all write the Edit and append the ADD.
TEST_F(StandardRateEditorTest, EditAndAddSaveOnEveryEndingButEsc) {
    const Bytes before = NamedRecords(Size, 3);
    struct Ending {
        KeyWord key;
        const char* name;
        bool saves;
    };
    for (Ending e :
         {Ending{Key::F9, "F9", true}, Ending{Key::CtrlEnter, "Ctrl-Enter", true}, Ending{Key::PgDn, "PgDn", true},
          Ending{Key::PgUp, "PgUp", true}, Ending{Key::Esc, "Esc", false}}) {
        SCOPED_TRACE(e.name);
        WriteFileBytes("rates.dat", before);
        {
            EditorRun r;
            r.type({CharKey('E')});
            r.tabs(Col1Row1);
            r.type({Key::F5});
            r.text("9");
            r.type({e.key, Key::Esc});
            r.run();
            Bytes want = before;
            if (e.saves) {
                want[107] = 9;  // col1 row 1 of record 1
                want[108] = 0;
            }
            EXPECT_EQ(FileBytes("rates.dat"), want) << "Edit";
        }
        WriteFileBytes("rates.dat", before);
        {
            EditorRun r;
            r.type({CharKey('A')});
            r.text("NEW");
            r.type({e.key, Key::Esc});
            r.run();
            Bytes want = before;
            if (e.saves) {
                Bytes record4(Size, 0);
                record4[0] = 3;
                record4[1] = 'N';
                record4[2] = 'E';
                record4[3] = 'W';
                want.insert(want.end(), record4.begin(), record4.end());
            }
            EXPECT_EQ(FileBytes("rates.dat"), want) << "ADD";
        }
    }
}

TEST_F(StandardRateEditorTest, EscKeepsTheBufferAndPreviousAtRecordOneReloadsIt) {
    const Bytes before = WithCol1(NamedRecord(Size, "FIRST", 1), 345);
    WriteFileBytes("rates.dat", before);
    EditorRun r;
    r.type({CharKey('E')});
    r.tabs(Col1Row1);
    r.type({Key::F5});
    r.text("77");
    r.type({Key::Tab, Key::Esc});
    const std::size_t kept = r.mark();
    r.type({CharKey('P')});
    const std::size_t reloaded = r.mark();
    r.type({Key::Esc});
    r.run();

    EXPECT_EQ(FileBytes("rates.dat"), before);
    EXPECT_EQ(r.shot(kept).text(5, 7, 4), "  77");
    EXPECT_EQ(r.shot(reloaded).text(5, 7, 4), " 345");
    EXPECT_EQ(r.shot(reloaded).text(15, 4, 5), "FIRST");
    EXPECT_TRUE(r.dev.beeps().empty());  // Previous at record 1 does not beep
}

TEST_F(StandardRateEditorTest, NextBeepsAtTheLastRecordAndEditThenRewritesIt) {
    const Bytes before = NamedRecords(Size, 3);
    WriteFileBytes("rates.dat", before);
    EditorRun r;
    r.type({CharKey('N'), CharKey('N')});
    const std::size_t third = r.mark();
    r.type({CharKey('N')});
    const std::size_t still = r.mark();
    r.type({CharKey('E')});
    r.tabs(Col1Row1);
    r.type({Key::F5});
    r.text("9");
    r.type({Key::F9, Key::Esc});
    r.run();

    EXPECT_EQ(r.dev.beeps().size(), 1u);
    EXPECT_EQ(r.shot(third).text(15, 4, 7), "TABLE 3");
    EXPECT_EQ(r.shot(still).cells, r.shot(third).cells);
    Bytes want = before;
    want[2 * Size + 107] = 9;
    want[2 * Size + 108] = 0;
    EXPECT_EQ(FileBytes("rates.dat"), want);
}

TEST_F(StandardRateEditorTest, AddThenF9AppendsAndTheNewRecordIsCurrent) {
    const Bytes before = NamedRecords(Size, 3);
    WriteFileBytes("rates.dat", before);
    EditorRun r;
    r.type({CharKey('A')});
    const std::size_t added = r.mark();
    r.text("NEW TABLE");
    r.type({Key::F9});
    const std::size_t afterAdd = r.mark();
    r.type({CharKey('E')});
    r.tabs(Col1Row1);
    r.text("5");
    r.type({Key::F9});
    const std::size_t afterEdit = r.mark();
    r.type({Key::Esc});
    r.run();

    // ADD shows a new record, every field empty of the old values.
    EXPECT_EQ(r.shot(added).text(15, 4, 17), std::string(17, ' '));
    EXPECT_EQ(r.shot(added).text(5, 7, 4), "   0");
    EXPECT_EQ(HelpBand(r.shot(added)), BandWith(" The Table Name "));
    // Row 23 is not cleared after ADD (the saved notice stands on it), but
    // is after Edit.
    EXPECT_EQ(r.shot(afterAdd).text(5, 23, 17), " Saved rates.dat ");
    EXPECT_EQ(r.shot(afterAdd).attr(74, 23), 0x37);
    EXPECT_EQ(r.shot(afterEdit).attr(74, 23), 0x0F);

    Bytes record4(Size, 0);
    record4[0] = 9;
    std::string name = "NEW TABLE";
    std::copy(name.begin(), name.end(), record4.begin() + 1);
    record4[107] = 5;
    Bytes want = before;
    want.insert(want.end(), record4.begin(), record4.end());
    EXPECT_EQ(FileBytes("rates.dat"), want);
}

TEST_F(StandardRateEditorTest, AddThenEscWritesNothingAndShowsTheRecordCurrentBefore) {
    const Bytes before = NamedRecords(Size, 3);
    WriteFileBytes("rates.dat", before);
    EditorRun r;
    r.type({CharKey('N'), CharKey('A')});
    r.text("XYZ");
    r.type({Key::Esc});
    const std::size_t back = r.mark();
    // The record current before ADD is still the one Edit writes.
    r.type({CharKey('E')});
    r.tabs(Col1Row1);
    r.type({Key::F5});
    r.text("1");
    r.type({Key::F9, Key::Esc});
    r.run();

    EXPECT_EQ(r.shot(back).text(15, 4, 17), "TABLE 2          ");
    Bytes want = before;
    want[Size + 107] = 1;
    want[Size + 108] = 0;
    EXPECT_EQ(FileBytes("rates.dat"), want);
}

// When the record current before ADD cannot be read again (rates.dat holds
// no whole record, or was cut short meanwhile), an abandoned ADD still
// gives back what was shown before it: the reload beeps, and the table
// typed into ADD is gone, so a following Edit cannot save it by mistake.
TEST_F(StandardRateEditorTest, AddThenEscGivesBackTheRecordShownBeforeWhenItCannotBeReadAgain) {
    WriteFileBytes("rates.dat", PatternBytes(100, 9));
    EditorRun r;
    r.type({CharKey('A')});
    r.text("ABANDONED");
    r.type({Key::Tab, Key::Esc});
    const std::size_t back = r.mark();
    r.type({CharKey('E'), Key::F9, Key::Esc});
    r.run();

    EXPECT_EQ(r.shot(back).text(15, 4, 17), std::string(17, ' '));
    EXPECT_EQ(r.dev.beeps().size(), 2u);  // on entry, and the reload after Esc
    EXPECT_EQ(FileBytes("rates.dat"), Bytes(Size, 0));
}

TEST_F(StandardRateEditorTest, TheLoadingRuleBeepsOnlyForAFileWithoutAWholeRecord) {
    struct Case {
        const char* what;
        std::size_t bytes;  // of rates.dat; npos: no file
        std::size_t beeps;
    };
    for (Case c : {Case{"missing", std::string::npos, 0}, Case{"a 100-byte fragment", 100, 1}}) {
        SCOPED_TRACE(c.what);
        fs::remove("rates.dat");
        if (c.bytes != std::string::npos) WriteFileBytes("rates.dat", PatternBytes(c.bytes, 7));
        EditorRun r;
        const std::size_t first = r.mark();
        r.type({CharKey('E')});
        r.text("FRESH");
        r.type({Key::F9, Key::Esc});
        r.run();
        EXPECT_EQ(r.dev.beeps().size(), c.beeps);
        EXPECT_EQ(r.shot(first).text(15, 4, 17), std::string(17, ' '));
        // Edit writes the new record as record 1, over the fragment.
        Bytes want(Size, 0);
        want[0] = 5;
        std::string name = "FRESH";
        std::copy(name.begin(), name.end(), want.begin() + 1);
        EXPECT_EQ(FileBytes("rates.dat"), want);
    }
}

// The shown window's rows as one text.
std::string WindowText(const RecordingDevice::Shot& s) {
    std::string shown;
    for (int row = 10; row <= 18; ++row) shown += s.text(1, row, 80) + "\n";
    return shown;
}

TEST_F(StandardRateEditorTest, AFailedWriteOrAppendIsShownAndTheBufferStaysOnScreen) {
    // rates.dat is a directory: it reads as no file and cannot be replaced.
    fs::create_directory("rates.dat");
    std::ofstream("rates.dat/keep") << "old";
    EditorRun r;
    const std::size_t entryWindow = r.mark();
    r.type({Key::Space});
    r.type({CharKey('E')});
    r.text("KEPT");
    r.type({Key::F9});
    const std::size_t writeWindow = r.mark();
    r.type({Key::Space});
    const std::size_t afterWrite = r.mark();
    r.type({CharKey('A')});
    r.text("ADDED");
    r.type({Key::F9});
    const std::size_t appendWindow = r.mark();
    r.type({Key::Space});
    const std::size_t afterAppend = r.mark();
    r.type({Key::Esc});
    r.run();

    for (std::size_t step : {writeWindow, appendWindow}) {
        const std::string shown = WindowText(r.shot(step));
        EXPECT_NE(shown.find("ERROR"), std::string::npos) << shown;
        EXPECT_NE(shown.find("rates.dat is a directory"), std::string::npos) << shown;
        EXPECT_NE(shown.find("Record not saved "), std::string::npos) << shown;
    }
    // On entry a window says why the file is not shown, before the bar.
    const std::string entry = WindowText(r.shot(entryWindow));
    EXPECT_NE(entry.find("WARNING"), std::string::npos) << entry;
    EXPECT_NE(entry.find("rates.dat exists but could not be read:"), std::string::npos) << entry;
    EXPECT_NE(entry.find("rates.dat is a directory"), std::string::npos) << entry;
    EXPECT_EQ(r.shot(entryWindow).text(1, 24, 80).find("View"), std::string::npos) << "no bar yet";
    EXPECT_EQ(r.shot(afterWrite).text(15, 4, 4), "KEPT");
    EXPECT_EQ(r.shot(afterAppend).text(15, 4, 5), "ADDED");
    EXPECT_EQ(r.shot(afterAppend).text(1, 23, 80).find("Saved"), std::string::npos);
    EXPECT_TRUE(fs::is_directory("rates.dat"));
    EXPECT_EQ(FileBytes("rates.dat/keep"), (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(testing::Listing("."), (std::set<std::string>{"V.HLP", "rates.dat"}));
}

// Another program saving rates.dat for longer than the wait: the save is
// refused in the same window, the buffer stays on screen, and the next F9,
// once the other program is done, saves it.
TEST_F(StandardRateEditorTest, ASaveRefusedWhileAnotherProgramSavesIsSavedByTheNextF9) {
    const Bytes before = NamedRecords(Size, 2);
    WriteFileBytes("rates.dat", before);
    const int other = open(".rates.dat.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0444);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EditorRun r;
    r.type({CharKey('E')});
    r.text("KEPT");
    r.type({Key::F9});
    const std::size_t window = r.mark();
    r.type({Key::Space});
    const std::size_t afterWindow = r.mark();
    r.dev.probes[afterWindow] = [&] {
        EXPECT_EQ(FileBytes("rates.dat"), before);
        close(other);
    };
    r.type({CharKey('E'), Key::F9});
    const std::size_t saved = r.mark();
    r.type({Key::Esc});
    r.run();

    const std::string shown = WindowText(r.shot(window));
    EXPECT_NE(shown.find("ERROR"), std::string::npos) << shown;
    EXPECT_NE(shown.find("rates.dat is being saved by another program; not"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Record not saved "), std::string::npos) << shown;
    EXPECT_EQ(r.shot(afterWindow).text(15, 4, 4), "KEPT");
    EXPECT_EQ(r.shot(afterWindow).text(1, 23, 80).find("Saved"), std::string::npos);
    EXPECT_NE(r.shot(saved).text(1, 23, 80).find("Saved rates.dat"), std::string::npos)
        << r.shot(saved).text(1, 23, 80);
    const Bytes kept = FileBytes("rates.dat");
    ASSERT_EQ(kept.size(), before.size());
    EXPECT_EQ(Bytes(kept.begin() + Size, kept.end()), Bytes(before.begin() + Size, before.end()));
    EXPECT_EQ(std::string(kept.begin() + 1, kept.begin() + 1 + kept[0]), "KEPTTABLE 1");
    EXPECT_EQ(testing::Listing("."), (std::set<std::string>{"V.HLP", "rates.dat"}));
}

TEST_F(StandardRateEditorTest, AnAdditionThatFailedForAFullDiskIsAppendedByTheNextEdit) {
    // A private 64 kB tmpfs, filled up: the append cannot make its new file.
    // Once room is made, the Edit that follows appends the kept record; it
    // never writes it over the record current before ADD.
    const std::string mount = (dir / "disk").string();
    const std::string out = dir.string();
    const Bytes before = NamedRecords(Size, 2);
    int code = testing::RunInPrivateTmpfs(mount, 64, [&] {
        if (chdir(mount.c_str()) != 0) return 10;
        WriteTinyHelp("V.HLP");
        WriteFileBytes("rates.dat", before);
        {
            std::ofstream fill("filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (fill.write(block.data(), static_cast<std::streamsize>(block.size())) && fill.flush()) {}
        }
        EditorRun r;
        r.type({CharKey('N'), CharKey('A')});
        r.text("ADDED");
        r.type({Key::F9});
        const std::size_t window = r.mark();
        r.type({Key::Space});
        const std::size_t room = r.mark();
        r.dev.probes[room] = [] { fs::remove("filler"); };
        r.type({CharKey('E'), Key::F9, Key::Esc});
        r.run();
        WriteFileBytes(out + "/window.txt", [&] {
            std::string t = WindowText(r.shot(window));
            return Bytes(t.begin(), t.end());
        }());
        fs::copy_file("rates.dat", out + "/after.dat");
        return 0;
    });
    if (code == -1) GTEST_SKIP() << "no private tmpfs here";
    ASSERT_EQ(code, 0);
    const Bytes window = FileBytes(dir / "window.txt");
    const std::string shown(window.begin(), window.end());
    EXPECT_NE(shown.find("No space left on device"), std::string::npos) << shown;
    EXPECT_NE(shown.find("rates.dat"), std::string::npos) << shown;
    Bytes added(Size, 0);
    added[0] = 5;
    std::string name = "ADDED";
    std::copy(name.begin(), name.end(), added.begin() + 1);
    Bytes want = before;
    want.insert(want.end(), added.begin(), added.end());
    EXPECT_EQ(FileBytes(dir / "after.dat"), want);
}

// rates.dat of any bytes: every field entered, every step taken, and an
// Edit through all fields ended with F9 writes back exactly what it read.
TEST_F(StandardRateEditorTest, FilesOfAnyBytesLoadStepAndSaveUnchanged) {
    auto filled = [](std::uint16_t v) {
        Bytes b(Size);
        for (std::size_t i = 0; i + 1 < Size; i += 2) {
            b[i] = static_cast<std::uint8_t>(v & 0xFF);
            b[i + 1] = static_cast<std::uint8_t>(v >> 8);
        }
        return b;
    };
    Bytes longStrings = filled(0x4141);
    longStrings[0] = 255;  // a name longer than 20, a description longer than 55
    longStrings[21] = 255;
    struct Case {
        const char* what;
        Bytes file;
    };
    std::vector<Case> cases = {
        {"1 byte", PatternBytes(1, 1)},        {"266 bytes", PatternBytes(266, 2)},
        {"534 bytes", PatternBytes(534, 3)},   {"600 bytes", PatternBytes(600, 4)},
        {"801 bytes", PatternBytes(801, 5)},   {"lengths above the maximum", longStrings},
        {"every word 0x8000", filled(0x8000)}, {"every word 0xFFFF", filled(0xFFFF)},
        {"every word 0x7FFF", filled(0x7FFF)}, {"every word 10000", filled(10000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes("rates.dat", c.file);
        const bool whole = c.file.size() >= Size;
        EditorRun r;
        r.type({CharKey('V')});
        r.tabs(FieldCount);
        r.type({Key::Esc, CharKey('N'), CharKey('N'), CharKey('N'), CharKey('P'), CharKey('P')});
        if (whole) {
            r.type({CharKey('E')});
            r.tabs(FieldCount);
            r.type({Key::F9});
        }
        r.type({Key::Esc});
        r.run();
        for (const auto& s : r.dev.shots) {
            ASSERT_EQ(s.attr(32, 4), 0x17) << "the name runs past 17 characters";
            ASSERT_EQ(s.attr(75, 5), 0x17) << "the description runs past 55 characters";
        }
        if (whole) {
            EXPECT_EQ(FileBytes("rates.dat"), c.file);
        }
    }
}

}  // namespace
}  // namespace vosk
