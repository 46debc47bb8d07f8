// The rate tables as CSV: the columns and lines stand where the records keep
// their values (offsets written out here), a dump loads back to every byte,
// a changed cell changes that field alone, what the editors would not take
// is refused at its line and column, and a load shortens a file only with
// --drop or changes only the named tables with --update.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "records/RecordBytes.h"
#include "sitefiles/RateCsv.h"

namespace vosk {
namespace {

using Bytes = FileBytes;

Bytes Random(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(gen());
    return b;
}

// A table of size bytes named name, with a plain description; every other
// byte (the texts' tails among them) random.
Bytes Named(std::size_t size, const std::string& name, unsigned seed) {
    Bytes b = Random(size, seed);
    record::PutText(b, 0, 20, name);
    record::PutText(b, 21, 55, "table " + std::to_string(seed));
    return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

// The cells of a line that holds no quotes.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == ',') cells.emplace_back();
        else cells.back() += c;
    }
    return cells;
}

// The cell under the header's column name on line n (0: the header).
std::string CellOf(const std::string& csv, std::size_t n, const std::string& column) {
    const std::vector<std::string> lines = Lines(csv);
    const std::vector<std::string> header = Cells(lines[0]), cells = Cells(lines.at(n));
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == column) return cells.at(i);
    ADD_FAILURE() << "no column " << column;
    return "";
}

// Replaces the cell under column on line n (1-based, after the header).
std::string WithCell(const std::string& csv, std::size_t n, const std::string& column, const std::string& value) {
    std::vector<std::string> lines = Lines(csv);
    const std::vector<std::string> header = Cells(lines[0]);
    std::vector<std::string> cells = Cells(lines.at(n));
    for (std::size_t i = 0; i < header.size(); ++i)
        if (header[i] == column) cells.at(i) = value;
    std::string line, out;
    for (const std::string& c : cells) line += (line.empty() ? "" : ",") + c;
    lines[n] = line;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// --- where each value stands -------------------------------------------------------

TEST(RateCsv, AStandardTableIsOneLineOfItsFieldsUnderTheirNames) {
    Bytes t(267, 0);
    record::PutText(t, 0, 20, "Day");
    record::PutText(t, 21, 55, "Weekday calls");
    record::PutInteger(t, 107, 12);           // col1 row 1
    record::PutInteger(t, 139 + 2 * 2, -12);  // col2 row 3
    record::PutWord(t, 235 + 2 * 7, 999);     // col5 row 8
    record::PutWord(t, 77 + 6 + 2, 1730);     // period 2 end
    record::PutInteger(t, 105, 7);            // sunDiscount
    const std::string csv = DumpRateCsv(FileKind::Rates, t);
    const std::vector<std::string> lines = Lines(csv);
    ASSERT_EQ(lines.size(), 2u) << csv;
    const std::vector<std::string> header = Cells(lines[0]);
    ASSERT_EQ(header.size(), 96u);
    EXPECT_EQ(lines[0].substr(0, 54), "Name,Description,Col1 Row 1,Col2 Row 1,Col3 Row 1,Col4");
    EXPECT_EQ(header.back(), "sun dis");
    EXPECT_EQ(CellOf(csv, 1, "Name"), "Day");
    EXPECT_EQ(CellOf(csv, 1, "Description"), "Weekday calls");
    EXPECT_EQ(CellOf(csv, 1, "Col1 Row 1"), "12");
    EXPECT_EQ(CellOf(csv, 1, "Col2 Row 3"), "-12");
    EXPECT_EQ(CellOf(csv, 1, "Col5 Row 8"), "999");
    EXPECT_EQ(CellOf(csv, 1, "Period 2 end"), "1730");
    EXPECT_EQ(CellOf(csv, 1, "sun dis"), "7");
    EXPECT_EQ(CellOf(csv, 1, "Col6 Row 8"), "0");
}

TEST(RateCsv, ABandTableIsTwelveLinesWithTheScheduleOnBandOnes) {
    Bytes t(1115, 0);
    record::PutText(t, 0, 20, "Zones");
    record::PutWord(t, 107, 201);             // band 1, position 1
    record::PutWord(t, 107 + 160 + 40, 415);  // band 3, position 21
    record::PutWord(t, 1065, 999);            // band 12, position 40
    record::PutWord(t, 1067, 7);              // first, band 1
    record::PutWord(t, 1091 + 22, 99);        // other, band 12
    record::PutInteger(t, 77 + 30 - 4, 15);   // satDiscount (103)
    const std::string csv = DumpRateCsv(FileKind::BandRates, t);
    const std::vector<std::string> lines = Lines(csv);
    ASSERT_EQ(lines.size(), 13u) << csv;
    EXPECT_EQ(lines[0].substr(0, 60), "Name,Description,Band,Area Codes,First,Other,Period 1 Start,");
    for (std::size_t band = 1; band <= 12; ++band) {
        SCOPED_TRACE(band);
        EXPECT_EQ(CellOf(csv, band, "Name"), "Zones");
        EXPECT_EQ(CellOf(csv, band, "Band"), std::to_string(band));
        EXPECT_EQ(CellOf(csv, band, "sat dis"), band == 1 ? "15" : "");
    }
    const std::string codes3 = CellOf(csv, 3, "Area Codes");
    EXPECT_EQ(codes3, "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 415 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0");
    EXPECT_TRUE(CellOf(csv, 1, "Area Codes").starts_with("201 0 "));
    EXPECT_TRUE(CellOf(csv, 12, "Area Codes").ends_with(" 0 999"));
    EXPECT_EQ(CellOf(csv, 1, "First"), "7");
    EXPECT_EQ(CellOf(csv, 12, "Other"), "99");
}

// --- dump then load ------------------------------------------------------------------------

struct FileCase {
    const char* what;
    FileKind kind;
    Bytes bytes;
};

std::vector<FileCase> RandomFiles() {
    std::vector<FileCase> cases;
    // Names that need quoting or the formula guard, or repeat.
    const char* names[] = {"=SUM(A1:A9)", "'=x", "-5", "+44", "@home", "a,\"b\"\r\nc", " pad ", "'", "Day", "Day"};
    Bytes odd;
    for (unsigned i = 0; i < std::size(names); ++i) {
        const Bytes t = Named(267, names[i], 100 + i);
        odd.insert(odd.end(), t.begin(), t.end());
    }
    cases.push_back({"standard tables with odd names", FileKind::Rates, odd});
    for (unsigned seed = 1; seed <= 12; ++seed) {
        cases.push_back({"rates random with fragment", FileKind::Rates, Random(3 * 267 + 40, seed)});
        cases.push_back({"rates2 random", FileKind::BandRates, Random(2 * 1115, seed)});
        cases.push_back({"rates2 random with fragment", FileKind::BandRates, Random(1115 + 9, seed)});
        cases.push_back({"rate1 random", FileKind::ActiveRate, Random(267, seed)});
        cases.push_back({"rate5 random", FileKind::ActiveBand, Random(1115, seed)});
    }
    return cases;
}

TEST(RateCsv, DumpThenLoadGivesBackEveryByteOfEachKind) {
    for (const FileCase& c : RandomFiles()) {
        SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.bytes.size()) + " bytes");
        const std::string csv = DumpRateCsv(c.kind, c.bytes);
        for (CsvLoadMode mode : {CsvLoadMode::Whole, CsvLoadMode::Update}) {
            const CsvLoad load = LoadRateCsv(c.kind, csv, &c.bytes, mode);
            if (mode == CsvLoadMode::Update && c.bytes.size() == 10 * 267) continue;  // "Day" twice
            ASSERT_TRUE(load.ok()) << load.line << ":" << load.column << ": " << load.message << "\n" << csv;
            EXPECT_EQ(*load.bytes, c.bytes);
        }
    }
}

// What spreadsheets add: CR LF line ends, a byte order mark, empty rows,
// and empty columns after the last.
TEST(RateCsv, ASpreadsheetsLineEndsMarksAndEmptyCellsAreTaken) {
    const Bytes file = Join({Named(267, "Day", 1), Named(267, "Night", 2)});
    std::string csv = DumpRateCsv(FileKind::Rates, file), sheet = "\xEF\xBB\xBF";
    for (char c : csv) sheet += c == '\n' ? std::string(",,\r\n") : std::string(1, c);
    const CsvLoad load = LoadRateCsv(FileKind::Rates, sheet + ",,,\r\n\r\n", &file, CsvLoadMode::Whole);
    ASSERT_TRUE(load.ok()) << load.line << ":" << load.column << ": " << load.message;
    EXPECT_EQ(*load.bytes, file);
    EXPECT_EQ(csv.find('\r'), std::string::npos);
    // A value in an unnamed column is no value of the table's.
    const std::size_t end = sheet.find(",,\r\n", sheet.find("\r\n") + 2);
    const std::string stray = sheet.substr(0, end) + ",7" + sheet.substr(end + 1);
    const CsvLoad refused = LoadRateCsv(FileKind::Rates, stray, &file, CsvLoadMode::Whole);
    EXPECT_EQ(refused.line, 2);
    EXPECT_EQ(refused.column, static_cast<int>(end - sheet.find("\r\n") - 2 + 2));
    EXPECT_EQ(refused.message, "a cell under no column of the header");
}

// A spreadsheet round trip: one cell changed, only its field's bytes change.
TEST(RateCsv, OneChangedCellChangesThatFieldAlone) {
    const Bytes rates = Join({Named(267, "Day", 3), Named(267, "Night", 4), Named(267, "Weekend", 5)});
    const Bytes bands = Join({Named(1115, "Zones", 6), Named(1115, "Far", 7)});
    const struct {
        const char* what;
        FileKind kind;
        const Bytes& file;
        std::size_t line;  // after the header
        const char* column;
        const char* value;
        std::size_t offset;  // of the field in the file
        std::vector<std::uint8_t> stored;
    } cases[] = {
        {"col3 row 5 of table 2", FileKind::Rates, rates, 2, "Col3 Row 5", "123", 267 + 171 + 8, {123, 0}},
        {"col2 row 1 negative", FileKind::Rates, rates, 3, "Col2 Row 1", "-999", 2 * 267 + 139, {0x19, 0xFC}},
        {"period 4 discount", FileKind::Rates, rates, 1, "Period 4 discount", "50", 77 + 18 + 4, {50, 0}},
        {"first of band 2", FileKind::BandRates, bands, 2, "First", "12", 1067 + 2, {12, 0}},
        {"sun dis of table 2", FileKind::BandRates, bands, 13, "sun dis", "9", 1115 + 105, {9, 0}},
        // Renamed, it keeps the unseen bytes of the table in its place.
        {"name", FileKind::Rates, rates, 1, "Name", "Days", 0, {4, 'D', 'a', 'y', 's'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string csv = WithCell(DumpRateCsv(c.kind, c.file), c.line, c.column, c.value);
        const CsvLoad load = LoadRateCsv(c.kind, csv, &c.file, CsvLoadMode::Whole);
        ASSERT_TRUE(load.ok()) << load.line << ":" << load.column << ": " << load.message;
        Bytes expected = c.file;
        std::copy(c.stored.begin(), c.stored.end(), expected.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(*load.bytes, expected);
    }
    // One area code: the 7th of band 4 of table 2, at 1115 + 107 + 3 * 80 + 12.
    std::string csv = DumpRateCsv(FileKind::BandRates, bands);
    std::string codes = CellOf(csv, 12 + 4, "Area Codes");
    std::vector<std::string> items;
    for (std::size_t at = 0; at <= codes.size();) {
        const std::size_t blank = std::min(codes.find(' ', at), codes.size());
        items.push_back(codes.substr(at, blank - at));
        at = blank + 1;
    }
    ASSERT_EQ(items.size(), 40u);
    items[6] = "321";
    codes.clear();
    for (const std::string& i : items) codes += (codes.empty() ? "" : " ") + i;
    const CsvLoad load =
        LoadRateCsv(FileKind::BandRates, WithCell(csv, 16, "Area Codes", codes), &bands, CsvLoadMode::Whole);
    ASSERT_TRUE(load.ok()) << load.line << ":" << load.column << ": " << load.message;
    Bytes expected = bands;
    record::PutWord(expected, 1115 + 107 + 3 * 80 + 12, 321);
    EXPECT_EQ(*load.bytes, expected);
}

// --- refusals --------------------------------------------------------------------------------

TEST(RateCsv, WhatTheEditorsWouldNotTakeIsRefusedAtItsLineAndColumn) {
    Bytes day = Named(267, "Day", 8);
    record::PutInteger(day, 171, 5000);  // col3 row 1: outside 0 to 999, as the file holds it
    record::PutInteger(day, 173, 5);     // col3 row 2
    const Bytes rates = Join({day, Named(267, "Night", 9)});
    const std::string std = DumpRateCsv(FileKind::Rates, rates);
    const Bytes bands = Named(1115, "Zones", 10);
    const std::string band = DumpRateCsv(FileKind::BandRates, bands);
    // The column a cell begins in: 1 + the lengths of the cells before it and their commas.
    auto columnOf = [](const std::string& csv, std::size_t n, const std::string& name) {
        const std::vector<std::string> lines = Lines(csv);
        const std::vector<std::string> header = Cells(lines[0]), cells = Cells(lines[n]);
        int column = 1;
        for (std::size_t i = 0; header[i] != name; ++i) column += static_cast<int>(cells[i].size()) + 1;
        return column;
    };
    std::string bandOrder = band;
    bandOrder.replace(bandOrder.find(",4,"), 3, ",5,");
    const struct {
        const char* what;
        FileKind kind;
        const Bytes& file;
        std::string csv;
        int line, column;
        const char* reason;
    } cases[] = {
        {"a value outside the rule", FileKind::Rates, rates, WithCell(std, 1, "Col3 Row 2", "1000"), 2,
         columnOf(std, 1, "Col3 Row 2"), "Col3 Row 2: 1000 is outside 0 to 999"},
        {"a changed value outside the rule", FileKind::Rates, rates, WithCell(std, 1, "Col3 Row 1", "5001"), 2,
         columnOf(std, 1, "Col3 Row 1"), "Col3 Row 1: 5001 is outside 0 to 999"},
        {"more than a word holds", FileKind::Rates, rates, WithCell(std, 2, "Col5 Row 1", "70000"), 3,
         columnOf(std, 2, "Col5 Row 1"), "70000 does not fit the record (0 to 65535)"},
        {"no number", FileKind::Rates, rates, WithCell(std, 2, "sat dis", "1.5"), 3, columnOf(std, 2, "sat dis"),
         "sat dis: \"1.5\" is not a whole number"},
        {"an empty number", FileKind::Rates, rates, WithCell(std, 2, "Col1 Row 1", ""), 3,
         columnOf(std, 2, "Col1 Row 1"), "Col1 Row 1: a whole number expected"},
        {"a name longer than the editors take", FileKind::Rates, rates, WithCell(std, 2, "Name", "EighteenCharacters"),
         3, 1, "is longer than 17 characters"},
        {"a cell too few", FileKind::Rates, rates, std.substr(0, std.rfind(',')) + "\n", 3, 0,
         "95 cells where the header has 96"},
        {"an unknown column", FileKind::Rates, rates, "Name,Colour" + std.substr(std.find(",Col1")), 1, 6,
         "no column \"Colour\" in a standard table's CSV"},
        {"a band table's CSV for standard tables", FileKind::Rates, rates, band, 1, 18,
         "no column \"Band\" in a standard table's CSV"},
        {"a quote inside a cell", FileKind::Rates, rates, WithCell(std, 1, "Description", "12\" tall"), 2, 7,
         "a double quote inside a cell that does not begin with one"},
        {"a quoted cell that never ends", FileKind::Rates, rates, WithCell(std, 2, "Name", "\"Night"), 3, 1,
         "a quoted cell that never ends"},
        {"a band's name disagrees", FileKind::BandRates, bands, WithCell(band, 5, "Name", "Zone"), 6, 1,
         "Name: \"Zone\" where band 1's line (line 2) has \"Zones\""},
        {"bands out of order", FileKind::BandRates, bands, bandOrder, 5, columnOf(band, 4, "Band"),
         "Band: 5 where band 4 of \"Zones\" was expected"},
        {"a schedule cell on band 2", FileKind::BandRates, bands, WithCell(band, 2, "sun dis", "3"), 3,
         columnOf(band, 2, "sun dis"), "the table's cells stand on band 1's line"},
        {"39 area codes", FileKind::BandRates, bands,
         WithCell(band, 7, "Area Codes",
                  CellOf(band, 7, "Area Codes").substr(CellOf(band, 7, "Area Codes").find(' ') + 1)),
         8, columnOf(band, 7, "Area Codes"), "40 numbers separated by blanks expected, not 39"},
        {"an area code of four digits", FileKind::BandRates, bands,
         WithCell(band, 1, "Area Codes",
                  "1000" + CellOf(band, 1, "Area Codes").substr(CellOf(band, 1, "Area Codes").find(' '))),
         2, columnOf(band, 1, "Area Codes"), "Area Codes 1-20: 1000 is outside 0 to 999 (value 1)"},
        {"a table cut short", FileKind::BandRates, bands, band.substr(0, band.rfind("Zones")), 0, 0,
         "the CSV ends after band 11 of \"Zones\""},
        {"a header alone", FileKind::BandRates, bands, Lines(band)[0] + "\n", 0, 0, "the CSV holds no table"},
        // Commas and quotes count: a line of empty cells costs memory by the cell.
        {"a line of empty cells past the bound", FileKind::Rates, rates,
         std + std::string(MaxTextLineBytes + 1, ',') + "\n", 4, 0, "a line longer than 64 KiB"},
        {"a header of empty quoted cells past the bound", FileKind::Rates, rates,
         [&] {
             std::string header = "Name,";
             for (std::size_t i = 0; i <= MaxTextLineBytes / 3; ++i) header += "\"\",";
             return header + std.substr(std.find(',') + 1);
         }(),
         1, 0, "a line longer than 64 KiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CsvLoad load = LoadRateCsv(c.kind, c.csv, &c.file, CsvLoadMode::Whole);
        ASSERT_FALSE(load.ok());
        EXPECT_EQ(load.line, c.line) << load.message;
        EXPECT_EQ(load.column, c.column) << load.message;
        EXPECT_NE(load.message.find(c.reason), std::string::npos) << load.message;
    }
    // Unchanged, the value outside the rule stays; so it does beside a change.
    const CsvLoad kept = LoadRateCsv(FileKind::Rates, WithCell(std, 1, "Col3 Row 2", "6"), &rates, CsvLoadMode::Whole);
    ASSERT_TRUE(kept.ok()) << kept.message;
    EXPECT_EQ(record::GetInteger(*kept.bytes, 171), 5000);
    EXPECT_EQ(record::GetInteger(*kept.bytes, 173), 6);
}

// --- how a load may change the file's tables ---------------------------------------------

// A refusal says what stopped a load, a sink that said stop is none: a CSV
// that is not one of the file is Malformed, a value the editors would not
// take Refused, and a read of the CSV that failed keeps the source's
// status, words and error number, at no line or column.
TEST(RateCsv, ARefusalSaysWhatStoppedTheLoad) {
    const Bytes file = Named(267, "Day", 1);
    const std::string csv = DumpRateCsv(FileKind::Rates, file);
    EXPECT_EQ(LoadRateCsv(FileKind::Rates, WithCell(csv, 1, "Col3 Row 2", "x"), &file, CsvLoadMode::Whole).status,
              Status::Malformed);
    EXPECT_EQ(LoadRateCsv(FileKind::Rates, WithCell(csv, 1, "Col3 Row 2", "1000"), &file, CsvLoadMode::Whole).status,
              Status::Refused);

    auto loaderOf = [&](std::size_t end, bool fails, std::size_t& at) {
        return std::make_unique<RateCsvLoader>(
            FileKind::Rates, CsvLoadMode::Whole, [&csv, end, fails, &at](std::span<char> into, std::size_t& got) {
                if (at == end && fails)
                    return Outcome::With(Status::ReadFailed, "rates.csv could not be read (Input/output error)", EIO);
                got = std::min({into.size(), end - at, std::size_t{16}});
                std::copy_n(csv.data() + at, got, into.data());
                at += got;
                return Outcome::Done();
            });
    };
    std::size_t at = 0;
    const auto failing = loaderOf(csv.find('\n') + 10, true, at);
    EXPECT_FALSE(failing->readCsv());
    EXPECT_EQ(failing->refusal().status, Status::ReadFailed);
    EXPECT_EQ(failing->refusal().message, "rates.csv could not be read (Input/output error)");
    EXPECT_EQ(failing->refusal().systemError, EIO);
    EXPECT_EQ(failing->line(), 0);
    EXPECT_EQ(failing->column(), 0);

    std::size_t whole = 0;
    const auto stopped = loaderOf(csv.size(), false, whole);
    ASSERT_TRUE(stopped->readCsv()) << stopped->refusal().message;
    const FileSource existing = MemorySource(file);
    EXPECT_FALSE(stopped->writeFile(&existing, [](std::span<const std::uint8_t>) { return false; }));
    EXPECT_TRUE(stopped->refusal().ok());
    EXPECT_EQ(stopped->refusal().message, "");
}

TEST(RateCsv, ALoadShortensOnlyWithDropAndUpdateChangesOnlyTheNamedTables) {
    const Bytes a = Named(267, "A", 11), b = Named(267, "B", 12), c = Named(267, "C", 13);
    const Bytes fragment = Random(40, 14);
    const Bytes file = Join({a, b, c, fragment});
    const std::string header = Lines(DumpRateCsv(FileKind::Rates, a))[0] + "\n";
    auto csvOf = [&](std::initializer_list<Bytes> tables) {
        std::string csv = header;
        for (const Bytes& t : tables) csv += Lines(DumpRateCsv(FileKind::Rates, t))[1] + "\n";
        return csv;
    };
    // Fewer tables than the file: refused unless --drop; the fragment stays.
    const std::string ab = csvOf({a, b});
    CsvLoad load = LoadRateCsv(FileKind::Rates, ab, &file, CsvLoadMode::Whole);
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.line, 0);
    EXPECT_NE(load.message.find("the CSV holds 2 tables where rates.dat holds 3"), std::string::npos) << load.message;
    load = LoadRateCsv(FileKind::Rates, ab, &file, CsvLoadMode::Drop);
    ASSERT_TRUE(load.ok()) << load.message;
    EXPECT_EQ(*load.bytes, Join({a, b, fragment}));
    // In another order, each table keeps its own unseen bytes.
    load = LoadRateCsv(FileKind::Rates, csvOf({c, a, b}), &file, CsvLoadMode::Whole);
    ASSERT_TRUE(load.ok()) << load.message;
    EXPECT_EQ(*load.bytes, Join({c, a, b, fragment}));

    // --update: B changed, D added at the end where the fragment was; A and C as they were.
    Bytes b2 = b;
    record::PutInteger(b2, 107, 42);
    Bytes d(267, 0);
    record::PutText(d, 0, 20, "D");
    record::PutInteger(d, 139, 7);
    const std::string bd = csvOf({b2, d});
    load = LoadRateCsv(FileKind::Rates, bd, &file, CsvLoadMode::Update);
    ASSERT_TRUE(load.ok()) << load.message;
    EXPECT_EQ(*load.bytes, Join({a, b2, c, d}));
    // Only B: the fragment stays too.
    load = LoadRateCsv(FileKind::Rates, csvOf({b2}), &file, CsvLoadMode::Update);
    ASSERT_TRUE(load.ok()) << load.message;
    EXPECT_EQ(*load.bytes, Join({a, b2, c, fragment}));

    // A name twice in the CSV, or twice in the file, is refused at its name cell.
    load = LoadRateCsv(FileKind::Rates, csvOf({b2, d, b}), &file, CsvLoadMode::Update);
    EXPECT_EQ(load.line, 4);
    EXPECT_EQ(load.column, 1);
    EXPECT_NE(load.message.find("\"B\" a second time (first on line 2)"), std::string::npos) << load.message;
    const Bytes twice = Join({a, b, c, b});
    load = LoadRateCsv(FileKind::Rates, bd, &twice, CsvLoadMode::Update);
    EXPECT_EQ(load.line, 2);
    EXPECT_NE(load.message.find("rates.dat holds 2 tables named \"B\" (tables 2, 4)"), std::string::npos)
        << load.message;
    // A table the file holds twice but the CSV does not name is no matter.
    load = LoadRateCsv(FileKind::Rates, csvOf({d}), &twice, CsvLoadMode::Update);
    ASSERT_TRUE(load.ok()) << load.message;
    EXPECT_EQ(*load.bytes, Join({a, b, c, b, d}));

    // A Rate file holds one table: --update changes it, and adds none.
    load = LoadRateCsv(FileKind::ActiveRate, csvOf({b2}), &b, CsvLoadMode::Update);
    ASSERT_TRUE(load.ok()) << load.message;
    EXPECT_EQ(*load.bytes, b2);
    load = LoadRateCsv(FileKind::ActiveRate, csvOf({d}), &b, CsvLoadMode::Update);
    EXPECT_NE(load.message.find("Rate1.dat to Rate3.dat holds one table"), std::string::npos) << load.message;
    load = LoadRateCsv(FileKind::ActiveRate, ab, &b, CsvLoadMode::Whole);
    EXPECT_NE(load.message.find("holds one table; the CSV holds 2"), std::string::npos) << load.message;
}

}  // namespace
}  // namespace vosk
