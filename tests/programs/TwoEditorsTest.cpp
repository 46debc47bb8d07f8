// Two editors of one record, as two administrators at two terminals would
// run them: editor B opens the record, and while B is typing, editor A
// opens the same record, changes it and saves (A runs whole inside one of
// B's key waits). Then B saves. Changes to different fields are both kept;
// the same field changed by both, or a rate table renamed by A, stops B's
// save with the red window, leaves the file as A saved it, and B's next F9
// saves B's values over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rates/BandRateEditor.h"
#include "rates/StandardRateEditor.h"
#include "setup/CommEditor.h"
#include "setup/CommRecord.h"
#include "setup/SetupEditor.h"
#include "setup/SetupRecord.h"
#include "tests/rates/RateEditorTestKit.h"

namespace vosk {
namespace {

using namespace testkit;

using TwoEditorsTest = SiteFolderTest;

// The changed-record window (columns 5 to 75 from row 11): its header row,
// then its text lines joined with one blank, as a sentence wrapped over them
// reads.
std::string ChangedWindow(const EditorRun& r, std::size_t step) {
    std::string text = r.shot(step).text(5, 11, 71);
    for (int row = 12; row <= 24 && r.shot(step).cells[(row - 1) * 80 + 4].ch == 186; ++row) {
        std::string line = r.shot(step).text(7, row, 67);
        line.erase(line.find_last_not_of(' ') + 1);
        text += " " + line;
    }
    return text;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs editor A whole, with these keys, when B's next key is read.
void OtherEditorBeforeNextKey(EditorRun& b, std::function<void(UtilityContext&)> editor,
                              std::function<void(EditorRun&)> keys) {
    b.dev.probes[b.mark()] = [editor = std::move(editor), keys = std::move(keys)] {
        EditorRun a(editor);
        keys(a);
        a.run();
    };
}

// --- rates.dat --------------------------------------------------------------

constexpr std::size_t RateSize = 267;
// Tab order of the standard editor's fields used here.
constexpr int Description = 1, Col1Row1 = 2, Col2Row3 = 11;
// Offsets in a standard table.
constexpr std::size_t NameAt = 0, DescriptionAt = 21, Col1Row1At = 107, Col2Row3At = 143;

Bytes WithText(Bytes b, std::size_t at, const std::string& text) {
    b[at] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) b[at + 1 + i] = static_cast<std::uint8_t>(text[i]);
    return b;
}

Bytes WithWord(Bytes b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
    return b;
}

// Record n of a rates.dat image, and the image with record n replaced.
Bytes Record(const Bytes& file, std::size_t n) {
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>((n - 1) * RateSize),
                 file.begin() + static_cast<std::ptrdiff_t>(n * RateSize));
}
Bytes WithRecord(Bytes file, std::size_t n, const Bytes& record) {
    std::copy(record.begin(), record.end(), file.begin() + static_cast<std::ptrdiff_t>((n - 1) * RateSize));
    return file;
}

TEST_F(TwoEditorsTest, RateTableChangesToDifferentFieldsAreBothKept) {
    const Bytes before = NamedRecords(RateSize, 2);
    WriteFileBytes("rates.dat", before);
    EditorRun b(runStandardRateEditor);
    b.type({CharKey('E')});
    b.tabs(Description);
    b.type({Key::F5});
    b.text("TOLD BY B");
    OtherEditorBeforeNextKey(b, runStandardRateEditor, [](EditorRun& a) {
        a.type({CharKey('E')});
        a.tabs(Col1Row1);
        a.type({Key::F5});
        a.text("77");
        a.type({Key::F9, Key::Esc});
    });
    b.type({Key::F9});
    const std::size_t bar = b.mark();
    b.type({Key::Esc});
    b.run();

    const Bytes one = WithWord(WithText(Record(before, 1), DescriptionAt, "TOLD BY B"), Col1Row1At, 77);
    EXPECT_EQ(FileBytes("rates.dat"), WithRecord(before, 1, one));
    EXPECT_EQ(b.shot(bar).text(5, 7, 4), "  77");  // B shows A's value now
    EXPECT_EQ(b.shot(bar).text(20, 5, 9), "TOLD BY B");
    EXPECT_TRUE(Has(b.shot(bar).text(1, 23, 80), " Saved rates.dat "));
}

// A's save stands until B has been told; then B's next F9 saves B's values.
struct RateConflict {
    const char* what;
    std::function<void(EditorRun&)> a, b;  // each one's typing before its F9
    std::string window;                    // the window's sentence
    Bytes afterA, afterB;                  // record 1 as each left it
    int col, row;                          // where B's value stays on screen
    std::string shown;
};

TEST_F(TwoEditorsTest, RateTableChangedInTheSameFieldOrRenamedIsNotSavedUntilTheNextF9) {
    const Bytes before = NamedRecords(RateSize, 2);
    const Bytes one = Record(before, 1);
    const auto typeInto = [](int field, std::string text) {
        return [field, text](EditorRun& r) {
            r.type({CharKey('E')});
            r.tabs(field);
            r.type({Key::F5});
            r.text(text);
        };
    };
    const RateConflict cases[] = {
        {"both change Col2 Row 3", typeInto(Col2Row3, "-12"), typeInto(Col2Row3, "55"),
         "Col2 Row 3 was changed by another program since you opened this table", WithWord(one, Col2Row3At, 0xFFF4),
         WithWord(one, Col2Row3At, 55), 12, 9, "  55"},
        {"A renames the table, B changes its description", typeInto(0, "RENAMED"), typeInto(Description, "TOLD BY B"),
         "Name was changed by another program since you opened this table", WithText(one, NameAt, "RENAMED"),
         WithText(one, DescriptionAt, "TOLD BY B"), 15, 4, "TABLE 1"},
        // A's other change, which the window does not name, survives B's
        // second F9: only the field B was told of is B's.
        {"both change Col2 Row 3, A Col1 Row 1 too",
         [&](EditorRun& a) {
             typeInto(Col1Row1, "77")(a);
             a.tabs(Col2Row3 - Col1Row1);
             a.type({Key::F5});
             a.text("-12");
         },
         typeInto(Col2Row3, "55"), "Col2 Row 3 was changed by another program since you opened this table",
         WithWord(WithWord(one, Col1Row1At, 77), Col2Row3At, 0xFFF4),
         WithWord(WithWord(one, Col1Row1At, 77), Col2Row3At, 55), 12, 9, "  55"},
    };
    for (const RateConflict& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes("rates.dat", before);
        EditorRun b(runStandardRateEditor);
        c.b(b);
        OtherEditorBeforeNextKey(b, runStandardRateEditor, [&c](EditorRun& a) {
            c.a(a);
            a.type({Key::F9, Key::Esc});
        });
        b.type({Key::F9});
        const std::size_t window = b.mark();
        b.type({Key::Space});
        const std::size_t afterWindow = b.mark();
        b.dev.probes[afterWindow] = [&] { EXPECT_EQ(FileBytes("rates.dat"), WithRecord(before, 1, c.afterA)); };
        b.type({CharKey('E'), Key::F9});
        const std::size_t saved = b.mark();
        b.type({Key::Esc});
        b.run();

        const std::string shown = ChangedWindow(b, window);
        EXPECT_TRUE(Has(shown, "ERROR")) << shown;
        EXPECT_TRUE(Has(shown, c.window)) << shown;
        EXPECT_TRUE(
            Has(shown, "table Your values stay on screen: F9 on the next Edit saves them over it Record not saved"))
            << shown;
        EXPECT_EQ(b.shot(window).attr(5, 11), 0x4F);  // white on red
        EXPECT_FALSE(Has(b.shot(afterWindow).text(1, 23, 80), "Saved"));
        EXPECT_EQ(b.shot(afterWindow).text(c.col, c.row, static_cast<int>(c.shown.size())), c.shown);
        EXPECT_TRUE(Has(b.shot(saved).text(1, 23, 80), " Saved rates.dat "));
        EXPECT_EQ(FileBytes("rates.dat"), WithRecord(before, 1, c.afterB));
    }
}

// The band editor meets the same merge through its own field table.
TEST_F(TwoEditorsTest, BandTableChangesToDifferentFieldsAreBothKept) {
    constexpr std::size_t BandSize = 1115;
    constexpr int Band1First = 42;
    constexpr std::size_t Band1FirstAt = 1067;
    const Bytes before = NamedRecords(BandSize, 1);
    WriteFileBytes("rates2.dat", before);
    EditorRun b(runBandRateEditor);
    b.type({CharKey('E')});
    b.tabs(Description);
    b.type({Key::F5});
    b.text("TOLD BY B");
    OtherEditorBeforeNextKey(b, runBandRateEditor, [](EditorRun& a) {
        a.type({CharKey('E')});
        a.tabs(Band1First);
        a.type({Key::F5});
        a.text("42");
        a.type({Key::F9, Key::Esc});
    });
    b.type({Key::F9, Key::Esc});
    b.run();

    EXPECT_EQ(FileBytes("rates2.dat"), WithWord(WithText(before, DescriptionAt, "TOLD BY B"), Band1FirstAt, 42));
}

// --- sup.dat -----------------------------------------------------------------

// Tab order and offsets of the two trap numbers.
constexpr int Exchange1Trap = 2, Exchange2Trap = 4;
constexpr std::size_t Exchange1TrapAt = 14, Exchange2TrapAt = 18;

Bytes NewSetupBytes() {
    const SetupRecord r = newSetup("quindort", "Tin Marvel");
    return Bytes(r.bytes.begin(), r.bytes.end());
}

void TypeTrap(EditorRun& r, int field, const std::string& number) {
    r.type({CharKey('E')});
    r.tabs(field);
    r.type({Key::F5});
    r.text(number);
}

TEST_F(TwoEditorsTest, SetupChangesToDifferentFieldsAreBothKept) {
    Bytes before = NewSetupBytes();
    before[100] = 0xA5;  // a reserved byte: kept as it is
    WriteFileBytes("sup.dat", before);
    EditorRun b(runSetupEditor);
    TypeTrap(b, Exchange2Trap, "222");
    OtherEditorBeforeNextKey(b, runSetupEditor, [](EditorRun& a) {
        TypeTrap(a, Exchange1Trap, "555");
        a.type({Key::F9, Key::Esc});
    });
    b.type({Key::F9});
    const std::size_t bar = b.mark();
    b.type({Key::Esc});
    b.run();

    EXPECT_EQ(FileBytes("sup.dat"), WithWord(WithWord(before, Exchange1TrapAt, 555), Exchange2TrapAt, 222));
    EXPECT_EQ(b.shot(bar).text(19, 9, 3), "555");  // A's, shown on B's screen
    EXPECT_EQ(b.shot(bar).text(19, 10, 3), "222");
    EXPECT_TRUE(Has(b.shot(bar).text(1, 5, 80), "Saved sup.dat"));
}

TEST_F(TwoEditorsTest, SetupChangedInTheSameFieldIsNotSavedUntilTheNextF9) {
    const Bytes before = NewSetupBytes();
    WriteFileBytes("sup.dat", before);
    EditorRun b(runSetupEditor);
    TypeTrap(b, Exchange1Trap, "222");
    OtherEditorBeforeNextKey(b, runSetupEditor, [](EditorRun& a) {
        TypeTrap(a, Exchange1Trap, "555");
        a.type({Key::F9, Key::Esc});
    });
    b.type({Key::F9});
    const std::size_t window = b.mark();
    b.type({Key::Space});
    const std::size_t afterWindow = b.mark();
    b.dev.probes[afterWindow] = [&] { EXPECT_EQ(FileBytes("sup.dat"), WithWord(before, Exchange1TrapAt, 555)); };
    b.type({CharKey('E'), Key::F9});
    const std::size_t saved = b.mark();
    b.type({Key::Esc});
    b.run();

    const std::string shown = ChangedWindow(b, window);
    EXPECT_TRUE(Has(shown, "ERROR")) << shown;
    EXPECT_TRUE(Has(shown, "Exchg1 Trap was changed by another program since you opened this table")) << shown;
    EXPECT_TRUE(Has(shown, "table Your values stay on screen: F9 on the next Edit saves them over it Record not saved"))
        << shown;
    EXPECT_EQ(b.shot(afterWindow).text(19, 9, 3), "222");
    EXPECT_FALSE(Has(b.shot(afterWindow).text(1, 5, 80), "Saved"));
    EXPECT_TRUE(Has(b.shot(saved).text(1, 5, 80), "Saved sup.dat"));
    EXPECT_EQ(FileBytes("sup.dat"), WithWord(before, Exchange1TrapAt, 222));
}

// A's change of a field B did not touch stays through B's second F9, which
// saves over A's value of the one field the window named.
TEST_F(TwoEditorsTest, SetupConflictKeepsTheOtherProgramsChangesTheWindowDidNotName) {
    const Bytes before = NewSetupBytes();
    WriteFileBytes("sup.dat", before);
    EditorRun b(runSetupEditor);
    TypeTrap(b, Exchange1Trap, "222");
    OtherEditorBeforeNextKey(b, runSetupEditor, [](EditorRun& a) {
        TypeTrap(a, Exchange1Trap, "555");
        a.type({Key::F9});
        TypeTrap(a, Exchange2Trap, "444");
        a.type({Key::F9, Key::Esc});
    });
    b.type({Key::F9});
    const std::size_t window = b.mark();
    b.type({Key::Space});
    const std::size_t afterWindow = b.mark();
    b.type({CharKey('E'), Key::F9, Key::Esc});
    b.run();

    const std::string shown = ChangedWindow(b, window);
    EXPECT_TRUE(Has(shown, "Exchg1 Trap was changed by another program since you opened this table")) << shown;
    EXPECT_EQ(b.shot(afterWindow).text(19, 9, 3), "222");   // B's own value stays
    EXPECT_EQ(b.shot(afterWindow).text(19, 10, 3), "444");  // A's other value is shown
    EXPECT_EQ(FileBytes("sup.dat"), WithWord(WithWord(before, Exchange1TrapAt, 222), Exchange2TrapAt, 444));
}

// --- vcomm.dat ----------------------------------------------------------------

// The comm editor shows the file again after every Edit, so the window is
// one Edit long: the same field saved by A during B's Edit is still told,
// and B's screen then shows A's value.
TEST_F(TwoEditorsTest, CommChangedInTheSameFieldDuringOneEditShowsTheOtherProgramsValue) {
    constexpr int In1 = 4;            // In. Buffer-COM1
    constexpr std::size_t In1At = 8;  // COM1's input buffer size
    const auto image = newComm().toBytes();
    const Bytes before(image.begin(), image.end());
    WriteFileBytes("vcomm.dat", before);
    const auto typeIn1 = [](EditorRun& r, const std::string& n) {
        r.type({CharKey('E')});
        r.tabs(In1);
        r.type({Key::F5});
        r.text(n);
    };
    EditorRun b(runCommEditor);
    typeIn1(b, "2000");
    OtherEditorBeforeNextKey(b, runCommEditor, [&](EditorRun& a) {
        typeIn1(a, "3000");
        a.type({Key::F9, Key::Esc});
    });
    b.type({Key::F9});
    const std::size_t window = b.mark();
    b.type({Key::Space});
    const std::size_t bar = b.mark();
    b.type({Key::Esc});
    b.run();

    const std::string shown = ChangedWindow(b, window);
    EXPECT_TRUE(Has(shown, "In. Buffer-COM1 was changed by another program since you opened this table")) << shown;
    EXPECT_TRUE(Has(shown, "table The screen shows the record as the other program saved it Record not saved"))
        << shown;
    EXPECT_TRUE(Has(b.shot(bar).text(1, 12, 40), "03000")) << b.shot(bar).text(1, 12, 40);
    EXPECT_EQ(FileBytes("vcomm.dat"), WithWord(before, In1At, 3000));
}

}  // namespace
}  // namespace vosk
