// vosktool's text of the data files: dump then load gives back every byte of
// every file kind, odd bytes included; values are shown at their offsets as
// the editors show them; a changed value is checked as the editors check it
// and a refused text names its line; masked passwords; diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "setup/CommRecord.h"
#include "setup/SetupRecord.h"
#include "sitefiles/FileDiff.h"
#include "sitefiles/FileDump.h"
#include "sitefiles/FileLoad.h"
#include "tests/support/CaseNames.h"

namespace vosk {
namespace {

using Bytes = FileBytes;

Bytes Random(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(gen());
    return b;
}

Bytes NewCommBytes() {
    const auto bytes = newComm().toBytes();
    return Bytes(bytes.begin(), bytes.end());
}

Bytes NewSetupBytes() {
    const SetupRecord r = newSetup("quindort", "Tin Marvel");
    return Bytes(r.bytes.begin(), r.bytes.end());
}

// The line number (1-based) of the first line of text that begins with start.
int LineOf(const std::string& text, const std::string& start) {
    int n = 1;
    for (std::size_t at = 0; at < text.size(); ++n) {
        if (text.compare(at, start.size(), start) == 0) return n;
        at = text.find('\n', at);
        if (at == std::string::npos) break;
        ++at;
    }
    return 0;
}

// Replaces the whole line that begins with start.
std::string WithLine(std::string text, const std::string& start, const std::string& line) {
    const std::size_t at = text.find("\n" + start);
    EXPECT_NE(at, std::string::npos) << start;
    if (at == std::string::npos) return text;
    const std::size_t end = text.find('\n', at + 1);
    return text.replace(at + 1, end - at - 1, line);
}

// --- dump then load is the identity -------------------------------------------

struct IdentityCase {
    const char* what;
    FileKind kind;
    Bytes bytes;
};

std::vector<IdentityCase> IdentityCases() {
    std::vector<IdentityCase> cases;
    Bytes oddSetup = NewSetupBytes();
    oddSetup[2] = 15;                            // system password length byte above its 10
    oddSetup[38] = 2;                            // usePrinter: an odd true
    oddSetup[39] = 0;                            // trace flag outside C, N, P
    oddSetup[39 + 1] = 9;                        // COM port 9
    oddSetup[61 + 8] = 'Q';                      // tail of code1Name
    oddSetup[107] = 0xE8, oddSetup[108] = 0x03;  // CDR retain 1000
    cases.push_back({"setup odd bytes", FileKind::Setup, oddSetup});
    cases.push_back({"setup new record", FileKind::Setup, NewSetupBytes()});
    cases.push_back({"setup all 0xff", FileKind::Setup, Bytes(109, 0xFF)});
    cases.push_back({"setup all zero", FileKind::Setup, Bytes(109, 0)});
    cases.push_back({"setup longer file", FileKind::Setup, Random(200, 4)});
    // Its trailing line is longer than any other line may be: read in pieces.
    cases.push_back({"setup with a long tail", FileKind::Setup, Random(109 + 40000, 6)});
    cases.push_back({"comm new record", FileKind::Comm, NewCommBytes()});
    cases.push_back({"band record zeros", FileKind::ActiveBand, Bytes(1115, 0)});
    for (unsigned seed = 10; seed < 30; ++seed) {
        const std::string s = std::to_string(seed);
        cases.push_back({"setup random", FileKind::Setup, Random(109, seed)});
        cases.push_back({"comm random", FileKind::Comm, Random(48, seed)});
        cases.push_back({"rates random with fragment", FileKind::Rates, Random(2 * 267 + 66, seed)});
        cases.push_back({"rates2 random with fragment", FileKind::BandRates, Random(2 * 1115 + 70, seed)});
        cases.push_back({"rate1 random", FileKind::ActiveRate, Random(267, seed)});
        cases.push_back({"rate1 two records", FileKind::ActiveRate, Random(534, seed)});
        cases.push_back({"rate5 random", FileKind::ActiveBand, Random(1115, seed)});
    }
    return cases;
}

TEST(FileText, DumpThenLoadGivesBackEveryByte) {
    for (const IdentityCase& c : IdentityCases()) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
        for (bool show : {false, true}) {
            const std::string text = DumpFileText(c.kind, c.bytes, "file", show);
            // A masked dump takes its passwords from the file it replaces.
            const TextLoad load = LoadFileText(c.kind, text, show ? nullptr : &c.bytes);
            ASSERT_TRUE(load.ok()) << "line " << load.line << ": " << load.message << "\n" << text;
            EXPECT_EQ(*load.bytes, c.bytes) << text;
            // And the text of what was loaded is the text loaded.
            EXPECT_EQ(DumpFileText(c.kind, *load.bytes, "file", show), text);
        }
    }
}

// --- a load never wipes or shortens a file unasked -----------------------------

Bytes TwoTablesAndAFragment() { return Random(2 * 267 + 5, 40); }

TEST(FileText, ATextThatHoldsNoRecordIsRefused) {
    const Bytes file = TwoTablesAndAFragment();
    const struct {
        const char* what;
        std::string text;
        int line;  // 0: the text as a whole
        const char* reason;
    } cases[] = {
        {"empty", "", 0, "the text holds no record"},
        {"comments only", "# rates.dat\n\n   # nothing else\n", 0, "the text holds no record"},
        {"kind line only", "kind = rates\n", 0, "the text holds no record"},
        {"dump of an empty file", DumpFileText(FileKind::Rates, Bytes{}, "rates.dat", false), 3,
         "never leaves a file without records"},
        {"dump of a fragment", DumpFileText(FileKind::Rates, Random(200, 41), "rates.dat", false), 3,
         "never leaves a file without records"},
        {"trailing bytes only", "kind = rates\ntrailing = 0000\n", 2, "'trailing' before the first record line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Bytes* existing : {&file, static_cast<const Bytes*>(nullptr)}) {
            const TextLoad load = LoadFileText(FileKind::Rates, c.text, existing);
            ASSERT_FALSE(load.ok());
            EXPECT_EQ(load.line, c.line) << load.message;
            EXPECT_NE(load.message.find(c.reason), std::string::npos) << load.message;
        }
    }
    // A file of one record takes exactly one.
    const std::string setup = DumpFileText(FileKind::Setup, NewSetupBytes(), "sup.dat", true);
    EXPECT_NE(setup.find("\nkind = setup\nrecords = 1\nrecord 1\n"), std::string::npos) << setup;
    const TextLoad two = LoadFileText(FileKind::Setup, WithLine(setup, "records", "records = 2"), nullptr);
    EXPECT_EQ(two.line, 3);
    EXPECT_NE(two.message.find("sup.dat holds one record"), std::string::npos) << two.message;
}

// Every text cut short, at a line's end or inside a line, is refused; the
// records line names what the whole text held.
TEST(FileText, ACutTextIsRefusedWhereverItIsCut) {
    const Bytes file = TwoTablesAndAFragment();
    const std::string text = DumpFileText(FileKind::Rates, file, "rates.dat", false);
    ASSERT_NE(text.find("\nrecords = 2, then 5 bytes\n"), std::string::npos) << text;
    for (std::size_t cut = 0; cut + 1 < text.size(); ++cut) {
        if (text[cut] != '\n' && cut % 7 != 0) continue;  // every line's end, and inside lines
        const std::string part = text.substr(0, text[cut] == '\n' ? cut + 1 : cut);
        for (const Bytes* existing : {&file, static_cast<const Bytes*>(nullptr)}) {
            const TextLoad load = LoadFileText(FileKind::Rates, part, existing);
            ASSERT_FALSE(load.ok()) << "cut at " << cut << ": " << part;
        }
    }
    // Cut where record 2 begins: the records line says what is missing.
    const std::string oneRecord = text.substr(0, text.find("\nrecord 2\n") + 1);
    const TextLoad load = LoadFileText(FileKind::Rates, oneRecord, &file);
    EXPECT_EQ(load.line, 3);
    EXPECT_NE(load.message.find("the text holds 1 record, not the 2 records, then 5 bytes this line states"),
              std::string::npos)
        << load.message;
    // Cut inside the last line, which ends without its newline.
    const std::string inRaw = text.substr(0, text.rfind("raw = ") + 9);
    const TextLoad inLast = LoadFileText(FileKind::Rates, inRaw, &file);
    EXPECT_EQ(inLast.line, LineOf(text, "trailing") - 1) << inLast.message;
}

TEST(FileText, RecordsAreDroppedOrAddedByChangingTheRecordsLineToo) {
    const Bytes file = Random(3 * 267, 42);
    const std::string text = DumpFileText(FileKind::Rates, file, "rates.dat", false);
    const std::size_t third = text.find("\nrecord 3\n") + 1;
    // Record 3 dropped: the last record's block goes, and the count with it.
    std::string two = WithLine(text.substr(0, third), "records", "records = 2");
    TextLoad load = LoadFileText(FileKind::Rates, two, &file);
    ASSERT_TRUE(load.ok()) << load.line << ": " << load.message;
    EXPECT_EQ(*load.bytes, Bytes(file.begin(), file.begin() + 2 * 267));
    // A block added beyond the count is refused at its record line.
    std::string four = text + text.substr(third).replace(0, 8, "record 4");
    load = LoadFileText(FileKind::Rates, four, &file);
    EXPECT_EQ(load.line, LineOf(four, "record 4"));
    EXPECT_NE(load.message.find("past the 3 records that line 3 states"), std::string::npos) << load.message;
    // Trailing bytes the count does not state.
    load = LoadFileText(FileKind::Rates, text + "trailing = 00\n", &file);
    EXPECT_EQ(load.line, 3);
}

// A dump from before the records line: it loads when it does not make the
// file it replaces shorter.
TEST(FileText, AnOldTextWithoutARecordsLineNeverShortensAFile) {
    const Bytes file = Random(2 * 267, 43);
    std::string text = DumpFileText(FileKind::Rates, file, "rates.dat", false);
    text.erase(text.find("records = 2\n"), std::string("records = 2\n").size());
    const std::string oneRecord = text.substr(0, text.find("\nrecord 2\n") + 1);
    EXPECT_EQ(*LoadFileText(FileKind::Rates, text, &file).bytes, file);
    const Bytes shorter(file.begin(), file.begin() + 267);
    EXPECT_EQ(*LoadFileText(FileKind::Rates, oneRecord, &shorter).bytes, shorter);
    EXPECT_EQ(*LoadFileText(FileKind::Rates, oneRecord, nullptr).bytes, shorter);
    const TextLoad load = LoadFileText(FileKind::Rates, oneRecord, &file);
    ASSERT_FALSE(load.ok());
    EXPECT_NE(load.message.find("the text gives 1 record where the file holds 2 records"), std::string::npos)
        << load.message;
    EXPECT_NE(load.message.find("'records = 1'"), std::string::npos) << load.message;
}

// A text is read a line at a time: an endless one is refused at its first
// bad line, having read a bounded part of it; a long comment is skipped and
// a long value refused.
TEST(FileText, AHostileTextIsRefusedAtItsFirstBadLine) {
    std::size_t given = 0;
    long next = 1;
    std::string pending;
    FileTextLoader endless(FileKind::Rates, [&](std::span<char> into, std::size_t& got) {
        while (pending.size() < into.size()) pending += "record " + std::to_string(next++) + "\n";
        std::copy_n(pending.begin(), into.size(), into.begin());
        pending.erase(0, into.size());
        given += into.size();
        got = into.size();
        return Outcome::Done();
    });
    ASSERT_TRUE(endless.readHead());
    EXPECT_FALSE(endless.readRecords(nullptr, [](std::span<const std::uint8_t>) { return true; }));
    EXPECT_EQ(endless.line(), 1);
    EXPECT_NE(endless.refusal().message.find("record 1 has no line 'Name = ...'"), std::string::npos)
        << endless.refusal().message;
    EXPECT_LE(given, 2 * MaxTextLineBytes);

    const Bytes file(267, 0);
    const std::string text = DumpFileText(FileKind::Rates, file, "rates.dat", false);
    const std::string longComment = "#" + std::string(3 * MaxTextLineBytes, 'c') + "\n";
    EXPECT_EQ(*LoadFileText(FileKind::Rates, longComment + text + longComment, nullptr).bytes, file);
    const std::string longName = WithLine(text, "Name", "Name = \"" + std::string(MaxTextLineBytes, 'n') + "\"");
    const TextLoad load = LoadFileText(FileKind::Rates, longName, nullptr);
    EXPECT_EQ(load.line, LineOf(longName, "Name"));
    EXPECT_NE(load.message.find("longer than 64 KB"), std::string::npos) << load.message;
}

// A refusal says what stopped a load, a sink that said stop is none: a text
// that is no file's text is Malformed, a value the editors would not take
// Refused, and a read of the text that failed keeps the source's status,
// words and error number, at no line.
TEST(FileText, ARefusalSaysWhatStoppedTheLoad) {
    const Bytes file(267, 0);
    const std::string text = DumpFileText(FileKind::Rates, file, "rates.dat", false);
    EXPECT_EQ(LoadFileText(FileKind::Rates, WithLine(text, "Col3 Row 1", "Col3 Row 1"), nullptr).status,
              Status::Malformed);
    EXPECT_EQ(LoadFileText(FileKind::Rates, WithLine(text, "Col3 Row 1", "Col3 Row 1 = 1000"), nullptr).status,
              Status::Refused);

    const std::size_t cut = text.find("\nName") + 1;
    auto loaderOf = [&](std::size_t end, bool fails, std::size_t& at) {
        return std::make_unique<FileTextLoader>(
            FileKind::Rates, [&text, end, fails, &at](std::span<char> into, std::size_t& got) {
                if (at == end && fails)
                    return Outcome::With(Status::ReadFailed, "rates.txt could not be read (Input/output error)", EIO);
                got = std::min({into.size(), end - at, std::size_t{16}});
                std::copy_n(text.data() + at, got, into.data());
                at += got;
                return Outcome::Done();
            });
    };
    std::size_t at = 0;
    const auto failing = loaderOf(cut, true, at);
    ASSERT_TRUE(failing->readHead()) << failing->refusal().message;
    EXPECT_FALSE(failing->readRecords(nullptr, [](std::span<const std::uint8_t>) { return true; }));
    EXPECT_EQ(failing->refusal().status, Status::ReadFailed);
    EXPECT_EQ(failing->refusal().message, "rates.txt could not be read (Input/output error)");
    EXPECT_EQ(failing->refusal().systemError, EIO);
    EXPECT_EQ(failing->line(), 0);

    std::size_t whole = 0;
    const auto stopped = loaderOf(text.size(), false, whole);
    ASSERT_TRUE(stopped->readHead());
    EXPECT_FALSE(stopped->readRecords(nullptr, [](std::span<const std::uint8_t>) { return false; }));
    EXPECT_TRUE(stopped->refusal().ok());
    EXPECT_EQ(stopped->refusal().message, "");
}

// --- values at their offsets, as the editors show them ------------------------

// The heading names the file by its base name: a copy elsewhere (git's
// temporary copy of an old version) dumps to the same text.
TEST(FileText, TheHeadingNamesNoFolder) {
    const Bytes file = Random(2 * 267, 7);
    const std::string text = DumpFileText(FileKind::Rates, file, "rates.dat", false);
    EXPECT_TRUE(text.starts_with("# rates.dat: 2 records of 267 bytes\nkind = rates\nrecords = 2\n")) << text;
    EXPECT_EQ(DumpFileText(FileKind::Rates, file, "/tmp/git-blob-x1/rates.dat", false), text);
    EXPECT_EQ(DumpFileText(FileKind::Rates, file, "north/rates.dat", false), text);
}

TEST(FileText, NewSetupRecordShowsTheEditorsValuesAndItsUncoveredBytes) {
    const std::string text = DumpFileText(FileKind::Setup, NewSetupBytes(), "sup.dat", false);
    for (const char* line : {"kind = setup", "record 1", "Password = **********", "Sw.Password = **********",
                             "Exchg1 Trap = 976", "Trap 1 Cst = 0.90", "Fed Tax = 0.04", "Operator SC = 1.23",
                             "CBB Mark up = 30", "Com Port # = 1", "Use Printer = Y", "Trace Flag = N", "Enb. Atv. = N",
                             "Dis. Code 1 = \"Code 1\"", "PBX Access 4 = 0", "ACD Retain = 31", "Count Internal = N",
                             // marker "1" at 0, spareText "xxxx" at 41, spareFlag at 60, reserved at 98..104
                             "raw = 0:0131 41:0478787878 60:00 98:00000000000000"})
        EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line << "\n" << text;
}

struct ChangeCase {
    const char* what;
    FileKind kind;
    std::size_t size;
    const char* line;    // the line as changed
    std::size_t offset;  // where the value lies
    Bytes expected;      // its bytes there
};

TEST(FileText, AChangedValueLandsAtItsOffsetAndNowhereElse) {
    const std::vector<ChangeCase> cases = {
        {"fed tax", FileKind::Setup, 109, "Fed Tax = 0.05", 24, {5, 0}},
        {"operator surcharge", FileKind::Setup, 109, "Operator SC = 2.50", 36, {250, 0}},
        {"trace flag", FileKind::Setup, 109, "Trace Flag = P", 39, {'P'}},
        {"com2 out buffer", FileKind::Comm, 48, "Out. Buffer-COM2 = 300", 12 + 10, {0x2C, 0x01}},
        {"col2 row 3", FileKind::Rates, 267, "Col2 Row 3 = -12", 139 + 4, {0xF4, 0xFF}},
        {"col6 row 8", FileKind::ActiveRate, 267, "Col6 Row 8 = -99", 251 + 14, {0x9D, 0xFF}},
        {"sun dis", FileKind::Rates, 267, "sun dis = 7", 105, {7, 0}},
        {"band 3 second line",
         FileKind::BandRates,
         1115,
         "Band 3 Area Codes 21-40 = 201 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0",
         307,
         {201, 0}},
        {"band 12 last code",
         FileKind::ActiveBand,
         1115,
         "Band 12 Area Codes 21-40 = 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 999",
         1065,
         {0xE7, 0x03}},
        {"band 1 first", FileKind::BandRates, 1115, "Band 1 First = 7", 1067, {7, 0}},
        {"band 12 other", FileKind::BandRates, 1115, "Band 12 Other = 99", 1091 + 22, {99, 0}},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes before = c.kind == FileKind::Setup ? NewSetupBytes() : Bytes(c.size, 0);
        if (c.kind == FileKind::Comm) before = NewCommBytes();
        const std::string name(c.line, std::string_view(c.line).find(" = "));
        const std::string text = WithLine(DumpFileText(c.kind, before, "f", true), name + " = ", c.line);
        const TextLoad load = LoadFileText(c.kind, text, &before);
        ASSERT_TRUE(load.ok()) << load.line << ": " << load.message;
        Bytes expected = before;
        std::copy(c.expected.begin(), c.expected.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(*load.bytes, expected);
    }
}

// --- refused texts name their line --------------------------------------------

struct RefusalCase {
    const char* what;
    FileKind kind;
    const char* from;                               // the line that begins so is replaced ...
    const char* line;                               // ... by this one
    const char* reason;                             // part of the reason
    const char *from2 = nullptr, *line2 = nullptr;  // a second change
};

class RefusedText : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedText, NamesTheLineAndTheReason) {
    const RefusalCase& c = GetParam();
    Bytes file = c.kind == FileKind::Setup ? NewSetupBytes() : Bytes(KindRecordSize(c.kind), 0);
    if (c.kind == FileKind::Comm) file = NewCommBytes();
    std::string text = WithLine(DumpFileText(c.kind, file, "f", true), c.from, c.line);
    if (c.from2) text = WithLine(text, c.from2, c.line2);
    const TextLoad load = LoadFileText(c.kind, text, &file);
    ASSERT_FALSE(load.ok());
    // The refusal names the last line put in (a save check: the record's line).
    const std::string last = std::string(c.line).substr(std::string(c.line).rfind('\n') + 1);
    const std::string lineStart = last.substr(0, last.find(" = "));
    const bool recordWide = std::string(c.reason).find("requested") != std::string::npos ||
                            std::string(c.reason).find("Disabled") != std::string::npos;
    EXPECT_EQ(load.line, LineOf(text, recordWide ? "record 1" : lineStart)) << load.message;
    EXPECT_NE(load.message.find(c.reason), std::string::npos) << load.message;
    // A refused password is not repeated in the message.
    EXPECT_EQ(load.message.find("elevenchars"), std::string::npos) << load.message;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedText,
    ::testing::Values(
        RefusalCase{"trap refuses 110", FileKind::Setup, "Exchg1 Trap", "Exchg1 Trap = 110",
                    "110 is outside 111 to 999"},
        RefusalCase{"com port 5", FileKind::Setup, "Com Port #", "Com Port # = 5", "5 is outside 1 to 4"},
        RefusalCase{"retain 6", FileKind::Setup, "ACD Retain", "ACD Retain = 6", "outside 7 to 999"},
        RefusalCase{"1-900 cost 10.00", FileKind::Setup, "1-900 CPM", "1-900 CPM = 10.00",
                    "10.00 is outside 0.00 to 9.99"},
        RefusalCase{"amount three decimals", FileKind::Setup, "Fed Tax", "Fed Tax = 0.041", "at most two decimals"},
        RefusalCase{"negative amount", FileKind::Setup, "Fed Tax", "Fed Tax = -0.04", "at most two decimals"},
        // Units that fit a long but not as hundredths.
        RefusalCase{"amount past a long in hundredths", FileKind::Setup, "1-900 CPM", "1-900 CPM = 8000110933333333339",
                    "at most two decimals"},
        RefusalCase{"trace flag x", FileKind::Setup, "Trace Flag", "Trace Flag = X", "X is not one of C, N, P"},
        RefusalCase{"yes no", FileKind::Setup, "Use Printer", "Use Printer = maybe", "is not Y or N"},
        RefusalCase{"password of 11", FileKind::Setup, "Password", "Password = \"elevenchars\"", "longer than 10"},
        RefusalCase{"text without quotes", FileKind::Setup, "Dis. Code 1", "Dis. Code 1 = Code 1", "double quotes"},
        RefusalCase{"cdr and acd off", FileKind::Setup, "Enb. CDR", "Enb. CDR = N",
                    "Both ACD and CDR may NOT be Disabled", "Enb. ACD", "Enb. ACD = N"},
        RefusalCase{"buffer over 15000", FileKind::Comm, "Out. Buffer-COM1", "Out. Buffer-COM1 = 5001",
                    "You have requested 15001 total bytes of buffer space"},
        RefusalCase{"buffer field over 15000", FileKind::Comm, "In. Buffer-COM3", "In. Buffer-COM3 = 15001",
                    "outside 0 to 15000"},
        RefusalCase{"col2 below -999", FileKind::Rates, "Col2 Row 3", "Col2 Row 3 = -1000", "outside -999 to 9999"},
        RefusalCase{"col3 too wide", FileKind::ActiveRate, "Col3 Row 1", "Col3 Row 1 = 1000", "outside 0 to 999"},
        RefusalCase{"name of 18", FileKind::Rates, "Name", "Name = \"EIGHTEENCHARACTERS\"", "longer than 17"},
        RefusalCase{"a number past 16 bits", FileKind::Rates, "Col1 Row 1", "Col1 Row 1 = 40000",
                    "does not fit the record"},
        RefusalCase{"area codes short", FileKind::BandRates, "Band 2 Area Codes 1-20", "Band 2 Area Codes 1-20 = 1 2 3",
                    "20 values expected"},
        RefusalCase{"area code 1000", FileKind::ActiveBand, "Band 2 Area Codes 1-20",
                    "Band 2 Area Codes 1-20 = 0 0 0 0 1000 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "(value 5)"},
        RefusalCase{"unknown field", FileKind::Comm, "Use DTR-COM2", "Use RTS-COM2 = Y", "no field 'Use RTS-COM2'"},
        RefusalCase{"bad raw", FileKind::Setup, "raw", "raw = 0:013", "is not OFFSET:HEXBYTES"},
        RefusalCase{"raw past the end", FileKind::Comm, "raw", "raw = 47:0000", "reaches past the record's 48 bytes"},
        RefusalCase{"wrong kind", FileKind::Rates, "kind", "kind = rates2", "of kind 'rates2'"},
        RefusalCase{"second record in sup.dat", FileKind::Setup, "raw", "raw = \nrecord 2", "holds one record"}),
    [](const auto& info) { return testkit::CaseName(info.param.what); });

TEST(FileText, ALineMissingOrTwiceIsRefused) {
    const Bytes file = NewSetupBytes();
    const std::string text = DumpFileText(FileKind::Setup, file, "f", true);
    std::string missing = text;
    missing.erase(missing.find("Fed Tax = 0.04\n"), std::string("Fed Tax = 0.04\n").size());
    TextLoad load = LoadFileText(FileKind::Setup, missing, &file);
    EXPECT_EQ(load.line, LineOf(missing, "record 1"));
    EXPECT_NE(load.message.find("no line 'Fed Tax = ...'"), std::string::npos) << load.message;

    const std::string twice = WithLine(text, "State Tax", "State Tax = 0.03\nState Tax = 0.04");
    load = LoadFileText(FileKind::Setup, twice, &file);
    EXPECT_EQ(load.line, LineOf(twice, "State Tax") + 1);
    EXPECT_NE(load.message.find("a second time"), std::string::npos) << load.message;
}

// A value the editor would not take, already in the file, stays as it is;
// changing it to another such value is refused, to an allowed one taken.
TEST(FileText, AValueOutsideThePictureIsKeptUntilChanged) {
    Bytes file(267, 0);
    file[171] = 0x39, file[172] = 0x30;  // col3 row 1 = 12345
    const std::string text = DumpFileText(FileKind::Rates, file, "rates.dat", false);
    EXPECT_NE(text.find("\nCol3 Row 1 = 12345\n"), std::string::npos);
    EXPECT_NE(text.find(" 171:3930"), std::string::npos) << text;
    EXPECT_EQ(*LoadFileText(FileKind::Rates, text, nullptr).bytes, file);

    const TextLoad refused = LoadFileText(FileKind::Rates, WithLine(text, "Col3 Row 1", "Col3 Row 1 = 12346"), nullptr);
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.message.find("outside 0 to 999"), std::string::npos);

    const TextLoad taken = LoadFileText(FileKind::Rates, WithLine(text, "Col3 Row 1", "Col3 Row 1 = 500"), nullptr);
    ASSERT_TRUE(taken.ok()) << taken.message;
    EXPECT_EQ((*taken.bytes)[171], 0xF4);
    EXPECT_EQ((*taken.bytes)[172], 0x01);
}

// A setup record that fails the editor's save check loads back unchanged
// over its own file, since nothing in it changed.
TEST(FileText, AnUnchangedRecordThatFailsTheSaveCheckStillLoadsOverItself) {
    Bytes file = NewSetupBytes();
    file[46] = file[47] = 0;  // CDR and ACD off
    const std::string text = DumpFileText(FileKind::Setup, file, "sup.dat", false);
    const TextLoad load = LoadFileText(FileKind::Setup, text, &file);
    ASSERT_TRUE(load.ok()) << load.message;
    EXPECT_EQ(*load.bytes, file);
}

// --- passwords ----------------------------------------------------------------

TEST(FileText, MaskedPasswordsNeverShowAndComeBackFromTheFileReplaced) {
    SetupRecord r = newSetup("secretpass", "Tin Marvel");
    r.setSystemPassword("abc");  // "retpass" stays in the tail
    const Bytes file(r.bytes.begin(), r.bytes.end());
    const std::string text = DumpFileText(FileKind::Setup, file, "sup.dat", false);
    EXPECT_EQ(text.find("abc"), std::string::npos);
    EXPECT_EQ(text.find("Tin"), std::string::npos);
    for (std::size_t p : {2, 3, 5, 8, 12, 49, 50, 55, 59})
        EXPECT_EQ(text.find(" " + std::to_string(p) + ":"), std::string::npos) << p;

    // Over the file it came from: every byte back, tails included.
    EXPECT_EQ(*LoadFileText(FileKind::Setup, text, &file).bytes, file);

    // Over another setup file: that file's passwords, the rest from the text.
    SetupRecord other = newSetup("otherpw", "otherswpw");
    const Bytes otherFile(other.bytes.begin(), other.bytes.end());
    const TextLoad over = LoadFileText(FileKind::Setup, text, &otherFile);
    ASSERT_TRUE(over.ok());
    SetupRecord loaded;
    std::copy(over.bytes->begin(), over.bytes->end(), loaded.bytes.begin());
    EXPECT_EQ(loaded.systemPassword(), "otherpw");
    EXPECT_EQ(loaded.switchPassword(), "otherswpw");

    // With no file to take them from: refused at the first masked line.
    const TextLoad refused = LoadFileText(FileKind::Setup, text, nullptr);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.line, LineOf(text, "Password = "));
    EXPECT_NE(refused.message.find("--show-passwords"), std::string::npos);

    // A password typed in quotes is that text, asterisks and all.
    const TextLoad typed =
        LoadFileText(FileKind::Setup, WithLine(text, "Password = ", "Password = \"**********\""), nullptr);
    EXPECT_FALSE(typed.ok());  // Sw.Password is still masked
    const TextLoad both = LoadFileText(
        FileKind::Setup,
        WithLine(WithLine(text, "Password = ", "Password = \"**********\""), "Sw.Password", "Sw.Password = \"x\""),
        nullptr);
    ASSERT_TRUE(both.ok()) << both.message;
    std::copy(both.bytes->begin(), both.bytes->end(), loaded.bytes.begin());
    EXPECT_EQ(loaded.systemPassword(), "**********");

    const std::string shown = DumpFileText(FileKind::Setup, file, "sup.dat", true);
    EXPECT_NE(shown.find("\nPassword = \"abc\"\n"), std::string::npos);
    EXPECT_NE(shown.find("\nSw.Password = \"Tin Marvel\"\n"), std::string::npos);

    // A sup.dat with an older copy of its record after it (bytes 109..217):
    // the copy's bytes are masked too, come back from the file replaced, and
    // a diff only says that they differ.
    Bytes twice = file;
    twice.insert(twice.end(), file.begin(), file.end());
    const std::string twiceText = DumpFileText(FileKind::Setup, twice, "sup.dat", false);
    EXPECT_EQ(twiceText.find("54696e204d617276656c"), std::string::npos) << twiceText;  // "Tin Marvel" in hex
    EXPECT_NE(twiceText.find("\ntrailing = **********\n"), std::string::npos);
    EXPECT_EQ(*LoadFileText(FileKind::Setup, twiceText, &twice).bytes, twice);
    const TextLoad noCopy = LoadFileText(FileKind::Setup, twiceText, &file);
    ASSERT_FALSE(noCopy.ok());
    EXPECT_EQ(noCopy.line, LineOf(twiceText, "trailing = "));
    Bytes changedCopy = twice;
    changedCopy[109 + 3] = 'X';
    EXPECT_EQ(DiffFiles(FileKind::Setup, twice, changedCopy, false), std::vector<std::string>{"trailing bytes differ"});
}

// --- diff -----------------------------------------------------------------------

TEST(FileText, DiffNamesTheFieldsThatDifferRecordByRecord) {
    SetupRecord a = newSetup("one", "two");
    SetupRecord b = a;
    b.setFederalTax(5);
    b.setSystemPassword("three");
    const Bytes fa(a.bytes.begin(), a.bytes.end()), fb(b.bytes.begin(), b.bytes.end());
    EXPECT_EQ(DiffFiles(FileKind::Setup, fa, fb, false),
              (std::vector<std::string>{"record 1: Password differs", "record 1: Fed Tax: 0.04 -> 0.05"}));
    EXPECT_EQ(
        DiffFiles(FileKind::Setup, fa, fb, true),
        (std::vector<std::string>{"record 1: Password: \"one\" -> \"three\"", "record 1: Fed Tax: 0.04 -> 0.05"}));
    EXPECT_TRUE(DiffFiles(FileKind::Setup, fa, fa, false).empty());

    Bytes r1(2 * 267, 0), r2(3 * 267 + 5, 0);
    r2[139 + 4] = 0xF4, r2[139 + 5] = 0xFF;  // record 1, col2 row 3 = -12
    r2[267 + 101] = 1;                       // record 2, the spare word
    EXPECT_EQ(DiffFiles(FileKind::Rates, r1, r2, false),
              (std::vector<std::string>{"record 1: Col2 Row 3: 0 -> -12", "record 2: raw: 101:0000 -> 101:0100",
                                        "record 3: only in the second file", "trailing: none -> 5 bytes 0000000000"}));
}

TEST(FileText, KindsComeFromFileNamesInAnyCase) {
    EXPECT_EQ(KindFromFileName("/site/SUP.DAT"), FileKind::Setup);
    EXPECT_EQ(KindFromFileName("Vcomm.dat"), FileKind::Comm);
    EXPECT_EQ(KindFromFileName("rates.dat"), FileKind::Rates);
    EXPECT_EQ(KindFromFileName("RATES2.DAT"), FileKind::BandRates);
    EXPECT_EQ(KindFromFileName("rate3.dat"), FileKind::ActiveRate);
    EXPECT_EQ(KindFromFileName("Rate5.dat"), FileKind::ActiveBand);
    EXPECT_EQ(KindFromFileName("Rate4.dat"), std::nullopt);
    EXPECT_EQ(KindFromFileName("sup.dat.txt"), std::nullopt);
}

// A name that tells nothing: the one layout whose whole records the size
// holds; none where no layout or two fit.
TEST(FileText, KindsComeFromSizesThatFitOneKindOnly) {
    const struct {
        std::uint64_t size;
        std::optional<FileKind> kind;
    } cases[] = {
        {109, FileKind::Setup},     {48, FileKind::Comm},        {267, FileKind::Rates},
        {3 * 267, FileKind::Rates}, {1115, FileKind::BandRates}, {100000ull * 1115, FileKind::BandRates},
        {0, std::nullopt},          {110, std::nullopt},         {96, std::nullopt},
        {267 * 1115, std::nullopt},  // whole records of both rate layouts
    };
    for (const auto& c : cases) EXPECT_EQ(KindFromFileSize(c.size), c.kind) << c.size;
}

}  // namespace
}  // namespace vosk
