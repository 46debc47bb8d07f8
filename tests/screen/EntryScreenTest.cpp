// Entry screens driven through the in-memory device: keystrokes accepted and
// refused per kind and picture, numeric entry, movement, quit versus done,
// required and range checks on finishing, drawing and colours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screen/EntryScreen.h"
#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "tests/support/CaseNames.h"

namespace vosk {
namespace {

struct Rig {
    MemoryDevice dev;
    Screen screen{dev};
    EntryScreen es{screen};
    explicit Rig(bool mono = false) : dev(mono) {}

    // Types the keys, then F9 and, should F9 be refused, Esc.
    EntryCommand finish(std::initializer_list<KeyWord> keys, const std::string& text = {}) {
        dev.type(keys);
        dev.typeText(text);
        dev.type({Key::F9, Key::Esc});
        EntryCommand c = es.edit(0);
        while (dev.pending() > 0) dev.readKey(0);  // the unused Esc
        screen.refresh();
        return c;
    }
    std::size_t beeps() const { return dev.beeps().size(); }
};

FieldPlace At(const std::string& picture, int col = 20, int row = 5, const std::string& prompt = "") {
    return {prompt, 2, row, picture, col, row, 0};
}

// ---------------------------------------------------------------- integers

struct WholeCase {
    const char* what;
    const char* picture;
    long lo, hi;
    bool numeric;
    char pad;
    long initial;
    std::vector<KeyWord> keys;  // before the typed text
    const char* typed;
    std::size_t beeps;  // refused keystrokes and refused F9
    bool done;          // F9 accepted
    long value;         // the variable afterwards
    const char* shown;  // the field after editing
};

void PrintTo(const WholeCase& c, std::ostream* os) { *os << c.what; }

class WordFields : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WordFields, AcceptOrRefuse) {
    const WholeCase& c = GetParam();
    Rig r;
    r.es.options().numeric = c.numeric;
    r.es.options().pad = c.pad;
    r.es.options().insertStart = InsertStart::Insert;
    auto v = static_cast<std::uint16_t>(c.initial);
    r.es.addWord(At(c.picture), v, static_cast<std::uint16_t>(c.lo), static_cast<std::uint16_t>(c.hi));
    for (KeyWord k : c.keys) r.dev.type(k);
    EntryCommand cmd = r.finish({}, c.typed);
    EXPECT_EQ(cmd == EntryCommand::Done, c.done);
    EXPECT_EQ(r.beeps(), c.beeps);
    for (const auto& b : r.dev.beeps()) {
        EXPECT_EQ(b.hz, 700);
        EXPECT_EQ(b.ms, 100);
    }
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(r.dev.text(5, 20, static_cast<int>(std::string(c.picture).size())), c.shown);
    EXPECT_EQ(r.dev.cursor().row, 5);  // never left the field
}

INSTANTIATE_TEST_SUITE_P(
    Entry, WordFields,
    ::testing::Values(
        WholeCase{"trap refuses 110", "999", 111, 999, false, '0', 111, {Key::F5}, "110", 1, false, 111, "111"},
        WholeCase{"trap accepts 999", "999", 111, 999, false, '0', 111, {Key::F5}, "999", 0, true, 999, "999"},
        WholeCase{
            "insert into a full field is refused", "999", 111, 999, false, '0', 111, {}, "2", 1, true, 111, "111"},
        WholeCase{"letter refused as typed", "999", 111, 999, false, '0', 111, {Key::F5}, "2a22", 1, true, 222, "222"},
        WholeCase{"zero pad fills the left", "999", 0, 999, false, '0', 0, {Key::F5}, "7", 0, true, 7, "007"},
        WholeCase{"emptied, not required: 0", "999", 0, 999, false, ' ', 5, {Key::F5}, "", 0, true, 0, "  0"},
        WholeCase{"embedded blank is no number", "999", 0, 999, false, ' ', 0, {Key::F5}, "1 2", 1, false, 0, "  0"},
        WholeCase{"buffer 15000 accepted", "99999", 0, 15000, true, '0', 0, {}, "15000", 0, true, 15000, "15000"},
        WholeCase{"buffer 15001 refused", "99999", 0, 15000, true, '0', 0, {}, "15001", 1, false, 0, "00000"},
        WholeCase{
            "minus refused in an unsigned field", "99999", 0, 15000, true, '0', 0, {}, "12-", 1, true, 12, "00012"},
        WholeCase{"retain refuses 6", "999", 7, 999, true, '0', 30, {Key::F5}, "6", 1, false, 30, "030"},
        WholeCase{"retain accepts 7", "999", 7, 999, true, '0', 30, {Key::F5}, "7", 0, true, 7, "007"},
        WholeCase{"numeric digits shift left", "999", 7, 999, true, '0', 0, {}, "0123", 0, true, 123, "123"},
        WholeCase{"numeric full field refuses", "999", 7, 999, true, '0', 0, {}, "1234", 1, true, 123, "123"},
        WholeCase{"numeric BkSp takes the last digit", "999", 0, 999, true, ' ', 0, {}, "12\b3", 0, true, 13, " 13"},
        WholeCase{"equal bounds: 65535 fits", "99999", 0, 0, true, ' ', 0, {}, "65535", 0, true, 65535, "65535"},
        WholeCase{"equal bounds: 65536 does not", "99999", 0, 0, true, ' ', 0, {}, "65536", 1, false, 0, "    0"}),
    testkit::NamedByWhat());

TEST(EntryFields, SignedAndByteFieldsTakeTheirWholeRangeOnEqualBounds) {
    struct Case {
        const char* typed;
        bool done;
        std::int16_t value;
    };
    for (Case c : {Case{"-32768", true, -32768}, Case{"32767", true, 32767}, Case{"32768", false, 0},
                   Case{"-0", true, 0}, Case{"5-", false, 0}, Case{"-1.5", false, 0}}) {
        Rig r;
        std::int16_t v = 0;
        r.es.addInteger(At("######"), v);
        EXPECT_EQ(r.finish({Key::F5}, c.typed) == EntryCommand::Done, c.done) << c.typed;
        EXPECT_EQ(v, c.value) << c.typed;
    }
    for (auto [typed, done, value] : {std::tuple{"255", true, 255}, std::tuple{"256", false, 9}}) {
        Rig r;
        std::uint8_t v = 9;
        r.es.addByte(At("999"), v);
        EXPECT_EQ(r.finish({Key::F5}, typed) == EntryCommand::Done, done) << typed;
        EXPECT_EQ(v, value) << typed;
    }
}

TEST(EntryFields, NumericMinusTogglesTheSignOfASignedField) {
    Rig r;
    r.es.options().numeric = true;
    std::int16_t v = 0;
    r.es.addInteger(At("####"), v);
    r.dev.typeText("12-");
    r.dev.type(Key::Tab);  // last field: stays, nothing left
    r.dev.typeText("-");
    r.dev.typeText("-");
    EXPECT_EQ(r.finish({}), EntryCommand::Done);
    EXPECT_EQ(v, -12);
    EXPECT_EQ(r.dev.text(5, 20, 4), " -12");
    EXPECT_EQ(r.dev.cursor().col, 23);  // numeric entry keeps the cursor at the right end

    // A picture of '9' positions has no place for the sign: refused as typed.
    Rig nine;
    nine.es.options().numeric = true;
    std::int16_t n = 0;
    nine.es.addInteger(At("9999"), n);
    EXPECT_EQ(nine.finish({}, "12-"), EntryCommand::Done);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(nine.beeps(), 1u);
}

TEST(EntryFields, ComPortTakesOneToFourOnly) {
    for (int d = 0; d <= 9; ++d) {
        Rig r;
        r.es.options().numeric = true;
        std::uint8_t port = 1;
        r.es.addByte(At("9"), port, 1, 4);
        bool ok = r.finish({Key::F5}, std::to_string(d)) == EntryCommand::Done;
        EXPECT_EQ(ok, d >= 1 && d <= 4) << d;
        EXPECT_EQ(port, ok ? d : 1) << d;
    }
}

// ---------------------------------------------------------------- reals

struct RealCase {
    const char* what;
    const char* picture;
    double lo, hi;
    int decimals;
    bool numeric;
    double initial;
    const char* shownBefore;
    std::vector<KeyWord> keys;
    const char* typed;
    std::size_t beeps;
    bool done;
    double value;
    const char* shown;
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << c.what; }

class RealFields : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealFields, ShowTypeAndStore) {
    const RealCase& c = GetParam();
    Rig r;
    r.es.options().numeric = c.numeric;
    r.es.options().pad = c.numeric ? ' ' : '0';
    r.es.options().insertStart = InsertStart::Insert;
    double v = c.initial;
    r.es.addReal(At(c.picture), v, c.lo, c.hi, c.decimals);
    const int w = static_cast<int>(std::string(c.picture).size());
    r.es.draw();
    r.screen.refresh();
    EXPECT_EQ(r.dev.text(5, 20, w), c.shownBefore);
    for (KeyWord k : c.keys) r.dev.type(k);
    EntryCommand cmd = r.finish({}, c.typed);
    EXPECT_EQ(cmd == EntryCommand::Done, c.done);
    EXPECT_EQ(r.beeps(), c.beeps);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(r.dev.text(5, 20, w), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Entry, RealFields,
    ::testing::Values(
        RealCase{"2.50 is 2.5", "9.99", 0, 0, 2, true, 0, "0.00", {}, "250", 0, true, 2.5, "2.50"},
        RealCase{"one digit is hundredths", "9.99", 0, 0, 2, true, 0, "0.00", {}, "5", 0, true, 0.05, "0.05"},
        RealCase{"no units position", ".##", 0, 0, 2, true, 0.04, ".04", {}, "7", 0, true, 0.47, ".47"},
        RealCase{"no units position, cleared", ".99", 0, 0, 2, true, 0.04, ".04", {Key::F5}, "7", 0, true, 0.07, ".07"},
        RealCase{"1-900 accepts 9.99", "#.##", 0, 9.99, 2, true, 0, "0.00", {}, "999", 0, true, 9.99, "9.99"},
        RealCase{"1-900 refuses a fourth digit", "#.##", 0, 9.99, 2, true, 0, "0.00", {}, "1000", 1, true, 1.0, "1.00"},
        RealCase{
            "a fixed point refuses a typed one", "9.99", 0, 0, 2, true, 0, "0.00", {}, "2.5", 1, true, 0.25, "0.25"},
        RealCase{"minus toggles", "##.##", 0, 0, 2, true, 0, " 0.00", {}, "250-", 0, true, -2.5, "-2.50"},
        RealCase{"minus without a '#' refused", "99.99", 0, 0, 2, true, 0, " 0.00", {}, "250-", 1, true, 2.5, " 2.50"},
        RealCase{"minus without room refused", "#.##", 0, 0, 2, true, 0, "0.00", {}, "250-", 1, true, 2.5, "2.50"},
        RealCase{"plain entry of a decimal text",
                 "99.99",
                 0,
                 0,
                 2,
                 false,
                 0,
                 "00.00",
                 {Key::F5},
                 "2.5",
                 0,
                 true,
                 2.5,
                 "02.50"},
        RealCase{
            "too many decimals refused", "99.99", 0, 0, 2, false, 1, "01.00", {Key::F5}, "2.555", 1, false, 1, "01.00"},
        RealCase{"above range refused", "#.##", 0, 9.99, 2, false, 1, "1.00", {Key::F5}, "-1", 1, false, 1, "1.00"},
        RealCase{"no point: decimals cut to fit", "99", 0, 99, 1, true, 50, "50", {Key::F5}, "75", 0, true, 75, "75"},
        RealCase{"a value too wide shows stars", ".99", 0, 0, 2, true, 2.5, "***", {}, "", 0, true, 2.5, "***"}),
    testkit::NamedByWhat());

// Every value a real field shows must parse back to itself, in plain and in
// numeric entry, and a typed amount must round to its hundredths.
TEST(EntryFields, RealsRoundTripWhatTheyShow) {
    struct Pic {
        const char* picture;
        int decimals;
    };
    for (Pic p : {Pic{"9999999", 0}, Pic{"99999.9", 1}, Pic{"9999.99", 2}, Pic{"999.999", 3}}) {
        for (long k :
             {0L, 1L, 5L, 7L, 10L, 29L, 33L, 99L, 101L, 250L, 999L, 1001L, 4567L, 12345L, 99999L, 333333L, 999999L}) {
            char text[32];
            std::snprintf(text, sizeof text, "%.*f", p.decimals, k / std::pow(10.0, p.decimals));
            const double x = std::strtod(text, nullptr);
            for (bool numeric : {false, true}) {
                Rig r;
                r.es.options().numeric = numeric;
                double v = -1;
                r.es.addReal(At(p.picture), v, 0, 0, p.decimals);
                // Typed as the text (plain) or as its digits (numeric).
                std::string typed;
                for (const char* c = text; *c; ++c)
                    if (!numeric || *c != '.') typed += *c;
                ASSERT_EQ(r.finish({Key::F5}, typed), EntryCommand::Done) << text;
                EXPECT_EQ(v, x) << text << (numeric ? " numeric" : " plain");
                std::string shown = r.es.shownText(0);
                EXPECT_EQ(shown.substr(shown.find_first_not_of(' ')), text);
                // Shown again, left untouched: the variable is not disturbed.
                ASSERT_EQ(r.finish({}), EntryCommand::Done);
                EXPECT_EQ(v, x) << text;
            }
        }
    }
}

TEST(EntryFields, KeysThatDeleteNothingLeaveTheVariableExact) {
    // 0.905 shows as 00.91; only a key that changed the text may store that.
    struct Case {
        const char* what;
        std::vector<KeyWord> keys;
        double value;
    };
    for (const Case& c :
         {Case{"BkSp at the start", {Key::BackSpace}, 0.905}, Case{"Del at the end", {Key::End, Key::Del}, 0.905},
          Case{"Del that deletes", {Key::Del}, 0.91}}) {
        Rig r;
        r.es.options().pad = '0';
        double v = 0.905;
        r.es.addReal(At("99.99"), v, 0, 99.99, 2);
        for (KeyWord k : c.keys) r.dev.type(k);
        ASSERT_EQ(r.finish({}), EntryCommand::Done) << c.what;
        EXPECT_EQ(v, c.value) << c.what;
    }
}

TEST(EntryFields, TypedAmountsBecomeExactHundredths) {
    for (int k = 0; k <= 999; ++k) {
        char text[16];
        std::snprintf(text, sizeof text, "%d.%02d", k / 100, k % 100);
        Rig r;
        double v = 0;
        r.es.addReal(At("9.99"), v, 0, 0, 2);
        ASSERT_EQ(r.finish({Key::F5}, text), EntryCommand::Done);
        // The setup editor rounds to hundredths, halves away from zero.
        ASSERT_EQ(std::llround(v * 100), k) << text;
    }
    Rig r;
    double v = 0;
    r.es.addReal(At("9.99"), v, 0, 0, 2);
    r.finish({Key::F5}, "2.50");
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(std::llround(v * 100), 250);
}

TEST(EntryFields, RealEqualBoundsAreOnePointFiveTimesTenToThe38) {
    for (auto [value, done] :
         {std::pair{1.4e38, true}, std::pair{-1.5e38, true}, std::pair{1.6e38, false}, std::pair{-2e38, false}}) {
        Rig r;
        double v = value;
        r.es.addReal(At("9.99"), v, 0, 0, 2);
        EXPECT_EQ(r.finish({}) == EntryCommand::Done, done) << value;
        EXPECT_EQ(v, value);
    }
}

// ---------------------------------------------------------------- text kinds

struct TextCase {
    const char* what;
    int width;
    bool pushes;
    InsertStart start;
    char pad;
    const char* initial;
    std::vector<KeyWord> keys;
    const char* typed;
    std::size_t beeps;
    const char* value;
    const char* shown;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.what; }

class TextFields : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextFields, Edit) {
    const TextCase& c = GetParam();
    Rig r;
    r.es.options().insertPushes = c.pushes;
    r.es.options().insertStart = c.start;
    r.es.options().pad = c.pad;
    std::string v = c.initial;
    r.es.addText(At(std::string(static_cast<std::size_t>(c.width), 'X')), v, c.width);
    for (KeyWord k : c.keys) r.dev.type(k);
    EXPECT_EQ(r.finish({}, c.typed), EntryCommand::Done);
    EXPECT_EQ(r.beeps(), c.beeps);
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(r.dev.text(5, 20, c.width), c.shown);
}

constexpr InsertStart Ins = InsertStart::Insert, Ovr = InsertStart::Overtype;

INSTANTIATE_TEST_SUITE_P(
    Entry, TextFields,
    ::testing::Values(
        TextCase{"insert pushes the last one out", 4, true, Ins, ' ', "1234", {}, "9", 0, "9123", "9123"},
        TextCase{"insert into a full field refused", 4, false, Ins, ' ', "1234", {}, "9", 1, "1234", "1234"},
        TextCase{"overtype replaces", 4, false, Ovr, ' ', "1234", {}, "9", 0, "9234", "9234"},
        TextCase{"overtype at the last position stays there",
                 4,
                 false,
                 Ovr,
                 ' ',
                 "12",
                 {Key::End},
                 "abc",
                 0,
                 "12ac",
                 "12ac"},
        TextCase{"Ins toggles the state", 4, false, Ovr, ' ', "ab", {Key::Ins}, "x", 0, "xab", "xab "},
        TextCase{"F5 clears", 4, false, Ovr, ' ', "abcd", {Key::F5}, "z", 0, "z", "z   "},
        TextCase{
            "F6 clears to the end", 4, false, Ovr, ' ', "abcd", {Key::Right, Key::Right, Key::F6}, "", 0, "ab", "ab  "},
        TextCase{"BkSp and Del",
                 5,
                 false,
                 Ovr,
                 ' ',
                 "abcde",
                 {Key::Right, Key::Right, Key::BackSpace, Key::Del},
                 "",
                 0,
                 "ade",
                 "ade  "},
        TextCase{"Home and Left stop at the start",
                 4,
                 false,
                 Ovr,
                 ' ',
                 "abcd",
                 {Key::End, Key::Home, Key::Left},
                 "x",
                 0,
                 "xbcd",
                 "xbcd"},
        TextCase{"word right",
                 8,
                 false,
                 Ovr,
                 ' ',
                 "ab cd ef",
                 {Key::CtrlRight, Key::CtrlRight},
                 "X",
                 0,
                 "ab cd Xf",
                 "ab cd Xf"},
        TextCase{"word left",
                 8,
                 false,
                 Ovr,
                 ' ',
                 "ab cd ef",
                 {Key::End, Key::CtrlLeft, Key::CtrlLeft},
                 "X",
                 0,
                 "ab Xd ef",
                 "ab Xd ef"},
        TextCase{"zero pad fills the right", 4, true, Ovr, '0', "12", {}, "", 0, "12", "1200"}),
    testkit::NamedByWhat());

TEST(EntryFields, MaskedTextShowsAsterisksAndKeepsWhatWasTyped) {
    Rig r;
    r.es.options().insertStart = InsertStart::Insert;
    std::string pw = "abc";
    r.es.addText(At("XXXXXXXXXX", 19, 8), pw, 10, true);
    r.es.draw();
    r.screen.refresh();
    EXPECT_EQ(r.dev.text(8, 19, 10), "***       ");
    std::vector<std::string> whileTyping;
    r.es.setKeyReader([&] {
        KeyWord k = r.screen.waitKey();
        whileTyping.push_back(r.dev.text(8, 19, 10));
        return k;
    });
    r.finish({Key::F5}, "Se cret");
    EXPECT_EQ(pw, "Se cret");
    EXPECT_EQ(r.dev.text(8, 19, 10), "*******   ");
    for (const auto& t : whileTyping) EXPECT_EQ(t.find_first_not_of("* "), std::string::npos) << t;
}

TEST(EntryFields, YesNoTakesYOrNUpperCased) {
    struct Case {
        const char* typed;
        std::size_t beeps;
        bool value;
        const char* shown;
    };
    for (Case c :
         {Case{"y", 0, true, "Y"}, Case{"N", 0, false, "N"}, Case{"x", 1, false, "N"}, Case{"1", 1, false, "N"}}) {
        Rig r;
        r.es.options().insertStart = InsertStart::Overtype;
        bool v = false;
        r.es.addYesNo(At("Y"), v);
        EXPECT_EQ(r.finish({}, c.typed), EntryCommand::Done);
        EXPECT_EQ(r.beeps(), c.beeps) << c.typed;
        EXPECT_EQ(v, c.value) << c.typed;
        EXPECT_EQ(r.dev.text(5, 20, 1), c.shown);
    }
    Rig r;  // an emptied yes/no field is neither
    bool v = true;
    r.es.addYesNo(At("Y"), v);
    EXPECT_EQ(r.finish({Key::F5}), EntryCommand::Quit);
    EXPECT_TRUE(v);
}

TEST(EntryFields, TraceFlagTakesCNOrPThroughAPictureClass) {
    struct Case {
        std::vector<KeyWord> keys;
        const char* typed;
        std::size_t beeps;
        bool done;
        char value;
    };
    for (const Case& c :
         {Case{{}, "p", 0, true, 'P'}, Case{{}, "c", 0, true, 'C'}, Case{{}, "N", 0, true, 'N'},
          Case{{}, "x", 1, true, 'N'}, Case{{}, "1", 1, true, 'N'}, Case{{Key::F5}, "", 1, false, 'N'}}) {
        Rig r;
        r.es.definePictureClass('1', "CNP", true);
        r.es.options().insertStart = InsertStart::Overtype;
        char flag = 'N';
        r.es.addChar(At("1"), flag);
        for (KeyWord k : c.keys) r.dev.type(k);
        EXPECT_EQ(r.finish({}, c.typed) == EntryCommand::Done, c.done) << c.typed;
        EXPECT_EQ(r.beeps(), c.beeps) << c.typed;
        EXPECT_EQ(flag, c.value) << c.typed;
    }
}

TEST(EntryFields, CharacterRangeIsCheckedOnLeavingUnlessBoundsAreEqual) {
    for (auto [lo, hi, typed, done] :
         {std::tuple{'A', 'F', "G", false}, std::tuple{'A', 'F', "F", true}, std::tuple{'x', 'x', "G", true}}) {
        Rig r;
        r.es.options().insertStart = InsertStart::Overtype;
        char v = 'A';
        r.es.addChar(At("X"), v, lo, hi);
        EXPECT_EQ(r.finish({}, typed) == EntryCommand::Done, done) << typed;
        EXPECT_EQ(v, done ? typed[0] : 'A');
    }
}

// ---------------------------------------------------------------- the screen

struct Form {
    Rig r;
    std::string a = "aa", b = "bb", c = "cc";
    std::vector<int> entered;
    std::vector<int> helped;
    Form() {
        r.es.setPreEdit([this](int n) { entered.push_back(n); });
        r.es.options().insertStart = InsertStart::Overtype;
        r.es.addText({" First ", 5, 8, "XX", 15, 8, 111}, a, 2);
        r.es.addText({" Second ", 5, 9, "XX", 15, 9, 0}, b, 2);
        r.es.addText({" Third ", 5, 10, "XX", 15, 10, 7}, c, 2);
    }
};

TEST(EntryScreenEdit, MovementStopsAtTheFirstAndLastField) {
    Form f;
    std::vector<int> rows;
    f.r.es.setKeyReader([&] {
        KeyWord k = f.r.screen.waitKey();
        rows.push_back(f.r.dev.cursor().row);
        return k;
    });
    f.r.dev.type({Key::Up, Key::ShiftTab, Key::Tab, Key::Enter, Key::Down, Key::Tab, Key::ShiftTab, Key::Up, Key::Down,
                  Key::F9});
    EXPECT_EQ(f.r.es.edit(0), EntryCommand::Done);
    EXPECT_EQ(f.entered, (std::vector<int>{0, 1, 2, 1, 0, 1}));
    EXPECT_EQ(rows, (std::vector<int>{8, 8, 8, 9, 10, 10, 10, 9, 8, 9}));
    EXPECT_EQ(f.r.beeps(), 0u);
}

TEST(EntryScreenEdit, StartsInTheGivenField) {
    Form f;
    f.r.dev.type(Key::F9);
    f.r.es.edit(2);
    EXPECT_EQ(f.entered, std::vector<int>{2});
    EXPECT_EQ(f.r.dev.cursor().row, 10);
    EXPECT_EQ(f.r.dev.cursor().col, 15);
}

TEST(EntryScreenEdit, QuitKeepsTheCurrentFieldButNotTheOnesLeft) {
    for (KeyWord quit : {Key::Esc, Key::CtrlBreak}) {
        Form f;
        f.r.es.draw();
        f.r.dev.typeText("xy");
        f.r.dev.type(Key::Tab);
        f.r.dev.typeText("zw");
        f.r.dev.type(quit);
        EXPECT_EQ(f.r.es.edit(0), EntryCommand::Quit);
        EXPECT_EQ(f.a, "xy");  // left with a valid value: stored
        EXPECT_EQ(f.b, "bb");  // abandoned
        f.r.screen.refresh();
        EXPECT_EQ(f.r.dev.text(9, 15, 2), "bb");  // and shown as it is
    }
}

TEST(EntryScreenEdit, FinishingKeysStoreTheCurrentField) {
    struct Case {
        std::vector<KeyWord> keys;
        EntryCommand cmd;
    };
    for (const Case& c :
         {Case{{Key::F9}, EntryCommand::Done}, Case{{Key::CtrlEnter}, EntryCommand::Done},
          Case{{Key::PgDn}, EntryCommand::PgDn}, Case{{Key::PgUp}, EntryCommand::PgUp},
          Case{{0x250B, CharKey('d')}, EntryCommand::Done}, Case{{0x250B, CharKey('Q')}, EntryCommand::Done},
          Case{{0x250B, CharKey('x'), Key::Esc}, EntryCommand::Quit},
          // A mouse moved meanwhile neither finishes nor cancels Ctrl-K.
          Case{{0x250B, Key::MouseDown, Key::Esc}, EntryCommand::Quit},
          Case{{0x250B, Key::MouseUp, CharKey('D')}, EntryCommand::Done}}) {
        Form f;
        f.r.dev.typeText("xy");
        for (KeyWord k : c.keys) f.r.dev.type(k);
        EXPECT_EQ(f.r.es.edit(0), c.cmd) << KeyName(c.keys[0]);
        EXPECT_EQ(f.a, c.cmd == EntryCommand::Quit ? "aa" : "xy") << KeyName(c.keys[0]);
    }
}

TEST(EntryScreenEdit, AnEmptiedRequiredFieldCannotBeLeftNorFinished) {
    Rig r;
    r.es.options().required = true;
    std::string a = "ab", b;
    r.es.addText(At("XX", 20, 5), a, 2);
    r.es.addText(At("XX", 20, 6), b, 2);  // never visited, empty
    std::vector<int> entered;
    r.es.setPreEdit([&](int n) { entered.push_back(n); });
    r.dev.type({Key::F5, Key::Tab});  // refused: stays in field 0
    r.dev.typeText("cd");
    r.dev.type(Key::F9);  // field 1 is empty: sent there
    r.dev.typeText("e");
    r.dev.type(Key::F9);
    EXPECT_EQ(r.es.edit(0), EntryCommand::Done);
    EXPECT_EQ(r.beeps(), 2u);
    EXPECT_EQ(entered, (std::vector<int>{0, 1}));
    EXPECT_EQ(a, "cd");
    EXPECT_EQ(b, "e");
}

// The calculator's case: a field never visited keeps 0 outside its range.
TEST(EntryScreenEdit, CheckingEveryFieldOnFinishCatchesUnvisitedValues) {
    for (bool checkAll : {false, true}) {
        Rig r;
        r.es.options().numeric = true;
        r.es.setCheckAllOnFinish(checkAll);
        std::uint16_t agents = 0, minutes = 0;
        r.es.addWord(At("99", 52, 10), agents, 1, 99);
        r.es.addWord(At("99", 47, 14), minutes, 1, 60);
        r.dev.type({Key::F9});  // the current field's own range is always checked
        r.dev.typeText("5");
        r.dev.type({Key::F9});
        r.dev.typeText("3");
        r.dev.type({Key::F9});
        EXPECT_EQ(r.es.edit(0), EntryCommand::Done);
        EXPECT_EQ(agents, 5);
        EXPECT_EQ(minutes, checkAll ? 3 : 0);
        EXPECT_EQ(r.beeps(), checkAll ? 2u : 1u);
        EXPECT_EQ(r.dev.pending(), checkAll ? 0u : 2u);
    }
}

// A paste of "x<Tab>y<newline>z" into the first field: its characters are
// typed there, its Tab and line end refused with the beep, so nothing lands
// in the next field and the screen does not end; View refuses nothing.
TEST(EntryScreenEdit, PastedTextStaysInItsFieldAndItsControlsAreRefused) {
    for (bool readOnly : {false, true}) {
        Form f;
        f.r.es.draw();
        f.r.dev.type({Key::F5, CharKey('x'), Key::PastedControl, CharKey('y'), Key::PastedControl});
        f.r.dev.type(Key::F9);
        EXPECT_EQ(f.r.es.edit(0, readOnly), EntryCommand::Done) << readOnly;
        EXPECT_EQ(f.entered, std::vector<int>{0}) << "never left the first field";
        EXPECT_EQ(f.a, readOnly ? "aa" : "xy");
        EXPECT_EQ(f.b, "bb");
        EXPECT_EQ(f.r.beeps(), readOnly ? 0u : 2u);
    }
}

TEST(EntryScreenEdit, ReadOnlyIgnoresTypingAndChecksNothing) {
    Rig r;
    r.es.options().numeric = true;
    std::uint16_t agents = 0;  // out of range, yet View passes over it
    std::string name = "abc";
    r.es.addWord(At("99", 20, 5), agents, 1, 99);
    r.es.options().numeric = false;
    r.es.addText(At("XXXX", 20, 6), name, 4);
    r.dev.typeText("12");
    r.dev.type({Key::F5, Key::BackSpace, Key::Tab, Key::F6, Key::Del, Key::F5});
    r.dev.typeText("zz");
    r.dev.type(Key::F9);
    EXPECT_EQ(r.es.edit(0, true), EntryCommand::Done);
    EXPECT_EQ(agents, 0);
    EXPECT_EQ(name, "abc");
    EXPECT_EQ(r.beeps(), 0u);
    EXPECT_EQ(r.dev.text(6, 20, 4), "abc ");
}

TEST(EntryScreenEdit, F1CallsHelpWithTheFieldsIndex) {
    Form f;
    f.r.es.setHelp([&](int index) { f.helped.push_back(index); });
    f.r.dev.type({Key::F1, Key::Tab, Key::F1, Key::Tab, Key::F1, Key::F9});
    f.r.es.edit(0);
    EXPECT_EQ(f.helped, (std::vector<int>{111, 0, 7}));

    Form none;  // no help routine: F1 does nothing
    none.r.dev.type({Key::F1, Key::F9});
    EXPECT_EQ(none.r.es.edit(0), EntryCommand::Done);
    EXPECT_EQ(none.r.beeps(), 0u);
}

TEST(EntryScreenEdit, BeepingCanBeTurnedOff) {
    Rig r;
    r.es.setBeepOnRefusal(false);
    std::uint16_t v = 0;
    r.es.addWord(At("9"), v, 1, 4);
    EXPECT_EQ(r.finish({}, "a9"), EntryCommand::Quit);
    EXPECT_EQ(r.beeps(), 0u);
}

// ---------------------------------------------------------------- drawing

TEST(EntryScreenDraw, PromptsFieldsAndTheEditedFieldInTheirColours) {
    Rig r;
    r.es.setColours({0x0F, 0x70, 0x1E, 0x4F});
    std::string name = std::string("a\x01") + "c";
    std::uint16_t n = 42;
    r.es.addText({" Name ", 7, 4, "XXXXX", 15, 4, 0}, name, 5);
    r.es.setColours({0x0B, 0x30, 0x1E, 0x4F});  // taken by fields added afterwards only
    r.es.addWord({" Count ", 7, 5, "999", 15, 5, 0}, n);
    r.es.draw();
    r.screen.refresh();
    EXPECT_EQ(r.dev.text(4, 7, 13),
              " Name   a\x01"
              "c  ");
    EXPECT_EQ(r.dev.text(5, 7, 11), " Count   42");
    EXPECT_EQ(r.dev.attr(7, 4), 0x0F);
    EXPECT_EQ(r.dev.attr(15, 4), 0x70);
    EXPECT_EQ(r.dev.attr(16, 4), 0x4F);  // the control character
    EXPECT_EQ(r.dev.attr(19, 4), 0x70);  // pad in the field colour
    EXPECT_EQ(r.dev.attr(7, 5), 0x0B);
    EXPECT_EQ(r.dev.attr(15, 5), 0x30);

    std::vector<std::uint8_t> editing;
    r.es.setKeyReader([&] {
        KeyWord k = r.screen.waitKey();
        editing.push_back(r.dev.attr(15, 5));
        EXPECT_EQ(r.dev.cursor().row, 5);
        EXPECT_TRUE(r.dev.cursor().visible);
        return k;
    });
    r.dev.type(Key::F9);
    r.es.edit(1);
    EXPECT_EQ(editing, std::vector<std::uint8_t>{0x1E});
    r.screen.refresh();
    EXPECT_EQ(r.dev.attr(15, 5), 0x30);  // back to the field colour
}

TEST(EntryScreenDraw, MonochromeMapsTheColours) {
    struct Case {
        std::uint8_t colour, mono;
    };
    for (Case c : {Case{0x70, 0x70}, Case{0x0F, 0x0F}, Case{0x1E, 0x70}, Case{0x30, 0x70}, Case{0x07, 0x07},
                   Case{0x0B, 0x0F}, Case{0x01, 0x01}, Case{0x04, 0x07}, Case{0x00, 0x00}})
        EXPECT_EQ(MonochromeAttr(c.colour), c.mono) << int(c.colour);
    Rig r(true);
    r.es.setColours({0x0B, 0x1E, 0x30, 0x04});
    EXPECT_EQ(r.es.colours().prompt, 0x0F);
    EXPECT_EQ(r.es.colours().field, 0x70);
    EXPECT_EQ(r.es.colours().editing, 0x70);
    EXPECT_EQ(r.es.colours().control, 0x07);
}

TEST(EntryScreenDraw, ReleasedFieldsCanBeAddedAgainAndShowTheirVariables) {
    Rig r;
    std::uint16_t v = 5;
    auto build = [&] {
        r.es.releaseFields();
        r.es.addWord(At("999"), {[&] { return v; }, [&](std::uint16_t x) { v = x; }}, 0, 999);
    };
    build();
    build();
    EXPECT_EQ(r.es.fieldCount(), 1);
    v = 77;
    r.es.draw();
    r.screen.refresh();
    EXPECT_EQ(r.dev.text(5, 20, 3), " 77");
    r.finish({Key::F5}, "123");
    EXPECT_EQ(v, 123);
}

}  // namespace
}  // namespace vosk
