// The action bar: both editors' choice sets drawn cell by cell (the rate
// editors' 81-character line included), the highlight and description, and
// every key through the in-memory device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "windows/ActionBar.h"

namespace vosk {
namespace {

constexpr std::uint8_t kBar = 0x17;   // light grey on blue
constexpr std::uint8_t kHigh = 0x71;  // blue on light grey

std::string Row(const Screen& s, int row) {
    std::string r;
    for (int c = 1; c <= ScreenCols; ++c) r += static_cast<char>(s.cell(c, row).ch);
    return r;
}

std::string Pad80(std::string s) {
    s.resize(80, ' ');
    return s;
}

// Checks the attributes of a row: kHigh on [from, from + len), kBar elsewhere.
void ExpectHighlight(const Screen& s, int row, int from, int len) {
    for (int c = 1; c <= ScreenCols; ++c) {
        const std::uint8_t want = c >= from && c < from + len ? kHigh : kBar;
        EXPECT_EQ(s.cell(c, row).attr, want) << "column " << c << " row " << row;
    }
}

TEST(ActionBarDrawing, EditorChoicesOnRow24WithEachChoiceHighlighted) {
    struct Case {
        std::uint8_t current;
        int col;
        int len;
        std::string description;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {1, 1, 6, " View, Allows cursor movement without editing "},
        {2, 8, 6, " Edit the record on the screen"},
        {3, 15, 6, " Print All the records in the database "},
        {4, 22, 6, " Quit and Return to Main Menu"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.current));
        MemoryDevice dev;
        Screen screen(dev);
        DrawActionBar(screen, EditorActionBar(), 24, c.current);
        EXPECT_EQ(Row(screen, 24), Pad80(" View   Edit   List   Quit  "));
        ExpectHighlight(screen, 24, c.col, c.len);
        EXPECT_EQ(Row(screen, 25), Pad80(c.description));
        ExpectHighlight(screen, 25, 0, 0);
        EXPECT_EQ(Row(screen, 23), std::string(80, ' '));  // nothing above the bar
    }
}

TEST(ActionBarDrawing, RateChoicesRunOneCharacterIntoTheDescriptionRow) {
    // 5 labels of 13 + "    ADD   " (10), each with its blank: 81 characters.
    const std::string line = std::string("     View     ")  // columns 1-14
                             + "     Edit     "             // 15-28
                             + "    Next      "             // 29-42
                             + "    Previous  "             // 43-56
                             + "    Quit      "             // 57-70
                             + "    ADD   ";                // 71-80
    ASSERT_EQ(line.size(), 80u);                            // the 81st, a blank, runs into the next row
    struct Case {
        std::uint8_t current;
        int col;
        int len;
        std::string description;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {1, 1, 13, " View, Allows cursor movement without editing "},
        {4, 43, 13, " Previous Record "},
        {6, 71, 10, " ADD a record "},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.current));
        MemoryDevice dev;
        Screen screen(dev);
        screen.fillRect(1, 25, 80, 25, 'x', 0x4F);  // the description must cover all of it
        DrawActionBar(screen, RateActionBar(), 24, c.current);
        EXPECT_EQ(Row(screen, 24), line);
        ExpectHighlight(screen, 24, c.col, c.len);
        EXPECT_EQ(Row(screen, 25), Pad80(c.description));
        ExpectHighlight(screen, 25, 0, 0);
    }
}

TEST(ActionBarDrawing, RunOnPastTheLastRowIsDroppedNotWrappedToTheTop) {
    MemoryDevice dev;
    Screen screen(dev);
    screen.fillRect(1, 1, 80, 1, '#', 0x07);
    DrawActionBar(screen, RateActionBar(), 25, 6);
    EXPECT_EQ(Row(screen, 1), std::string(80, '#'));
    EXPECT_EQ(screen.cell(1, 1).attr, 0x07);
    ExpectHighlight(screen, 25, 71, 10);
}

TEST(ActionBarDrawing, ChoiceBeyondColumn80IsHighlightedOnTheNextRowThenCoveredByItsDescription) {
    // Seven labels of 13: the seventh starts at column 85, that is column 5 of
    // the next row, which its description then overwrites.
    ActionBar bar;
    for (int i = 0; i < 7; ++i) bar.addChoice(std::string(13, char('a' + i)), "desc " + std::to_string(i + 1), "");
    MemoryDevice dev;
    Screen screen(dev);
    DrawActionBar(screen, bar, 10, 7);
    EXPECT_EQ(Row(screen, 11), Pad80("desc 7"));
    ExpectHighlight(screen, 10, 0, 0);
    ExpectHighlight(screen, 11, 0, 0);
}

TEST(ActionBarData, TextsAreCutToTheirMaximumsAndTwelveChoicesAtMost) {
    ActionBar bar;
    ASSERT_TRUE(bar.addChoice(std::string(20, 'L'), std::string(90, 'D'), "ABCD"));
    EXPECT_EQ(bar.choices[0].label, std::string(13, 'L'));
    EXPECT_EQ(bar.choices[0].description, std::string(80, 'D'));
    EXPECT_EQ(bar.choices[0].letters, "ABC");
    for (int i = 2; i <= 12; ++i) EXPECT_TRUE(bar.addChoice("x", "y", "Z"));
    EXPECT_FALSE(bar.addChoice("thirteenth", "", "T"));
    EXPECT_EQ(bar.count, 12);
    EXPECT_EQ(bar.attr(), kBar);
    EXPECT_EQ(RateActionBar().count, 6);
    EXPECT_EQ(EditorActionBar().choices[3].letters, "Q");
}

// One run of the bar: the keys, then where it ended.
struct KeyCase {
    const char* name;
    bool rateBar;
    std::uint8_t start;
    std::vector<KeyWord> keys;
    std::uint8_t current;
    bool escaped;
    bool cursorShown;  // after the run
};

TEST(ActionBarKeys, ChoiceEscapedFlagAndCursor) {
    // clang-format off
    const std::vector<KeyCase> cases = {
        {"Enter on the first", false, 1, {Key::Enter}, 1, false, false},
        {"opens on the choice passed in", false, 3, {Key::Enter}, 3, false, false},
        {"Right wraps from the last", false, 4, {Key::Right, Key::Enter}, 1, false, false},
        {"Left wraps from the first", false, 1, {Key::Left, Key::Enter}, 4, false, false},
        {"four Rights come round", false, 2, {Key::Right, Key::Right, Key::Right, Key::Right, Key::Enter}, 2, false, false},
        {"Esc keeps the last highlighted", false, 1, {Key::Right, Key::Right, Key::Esc}, 3, true, false},
        {"upper-case letter", false, 1, {CharKey('L')}, 3, false, true},
        {"lower-case letter", false, 1, {CharKey('q')}, 4, false, true},
        {"rate bar letter", true, 1, {CharKey('a')}, 6, false, true},
        {"rate bar Left to ADD", true, 1, {Key::Left, Key::Enter}, 6, false, false},
        {"keys without a letter are ignored", false, 2,
         {Key::Up, Key::Down, Key::F1, Key::F2, Key::F9, Key::Home, CharKey('x'), CharKey('1'), Key::Enter}, 2, false, false},
        {"a current choice of 0 starts on 1", false, 0, {Key::Enter}, 1, false, false},
        {"a current choice past the count starts on 1", false, 9, {Key::Right, Key::Enter}, 2, false, false},
    };
    // clang-format on
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDevice dev;
        Screen screen(dev);
        for (KeyWord k : c.keys) dev.type(k);
        screen.showCursor(true);
        const ActionBarEnd end = RunActionBar(screen, c.rateBar ? RateActionBar() : EditorActionBar(), 24, c.start);
        EXPECT_EQ(int(end.choice), int(c.current));
        EXPECT_EQ(end.escaped, c.escaped);
        EXPECT_EQ(screen.cursorVisible(), c.cursorShown);
        EXPECT_FALSE(dev.cursor().visible);  // as shown while the bar waited
        EXPECT_EQ(dev.pending(), 0u);        // every key was read, none beyond the last
    }
}

TEST(ActionBarKeys, RedrawsTheHighlightAndDescriptionAsItMoves) {
    MemoryDevice dev;
    Screen screen(dev);
    dev.type({Key::Right, Key::Esc});
    RunActionBar(screen, EditorActionBar(), 24, 1);
    // The device's last picture is the one the Esc was read on.
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(dev.attr(c, 24), c >= 8 && c < 14 ? kHigh : kBar) << c;
    EXPECT_EQ(dev.text(25), Pad80(" Edit the record on the screen"));
}

TEST(ActionBarKeys, LetterRedrawsBeforeReturningAndEmptyBarReturnsEscaped) {
    MemoryDevice dev;
    Screen screen(dev);
    dev.type(CharKey('e'));
    RunActionBar(screen, EditorActionBar(), 24, 4);
    ExpectHighlight(screen, 24, 8, 6);
    EXPECT_EQ(Row(screen, 25), Pad80(" Edit the record on the screen"));

    ActionBar empty;
    const ActionBarEnd end = RunActionBar(screen, empty, 24, 4);  // no keys typed: must not wait
    EXPECT_TRUE(end.escaped);
}

// The loop of choice and handler both editors run: each choice's row by its
// first letter, the highlight kept from one showing to the next, a choice no
// row names ignored, and the end by a choice that ends it or by Esc.
TEST(ActionBarChoiceLoop, RunsEachChoicesRowUntilOneEndsIt) {
    struct Case {
        const char* name;
        std::vector<KeyWord> keys;
        std::string done;  // the rows run, a letter each; '|' a showing of the bar
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"letters run their rows", {CharKey('v'), CharKey('E'), CharKey('q')}, "|V|E|"},
        {"Enter takes the choice left highlighted", {Key::Right, Key::Enter, Key::Enter, Key::Esc}, "|E|E|"},
        // From List, kept highlighted, three Lefts reach Quit.
        {"a choice no row names does nothing", {CharKey('L'), Key::Left, Key::Left, Key::Left, Key::Enter}, "||"},
        {"Esc ends at once", {Key::Esc}, "|"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryDevice dev;
        Screen screen(dev);
        for (KeyWord k : c.keys) dev.type(k);
        std::string done;
        auto mark = [&done](char letter) { return [&done, letter] { done += letter; }; };
        RunChoiceLoop(screen, EditorActionBar(), 24, {{'V', mark('V')}, {'E', mark('E')}, {'Q', nullptr, true}},
                      [&] { done += '|'; });
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(dev.pending(), 0u);
    }
}

}  // namespace
}  // namespace vosk
