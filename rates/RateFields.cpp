#include "rates/RateFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vosk {

namespace {

// The help topic of the name and description fields.
constexpr int RateHelpTopic = 111;

// What the rate editors let a user enter in each field: prompt (where the
// screen shows one), picture, and the range the picture holds typing to.
// '9' positions take a digit, '#' positions also a minus sign, so "####" is
// -999 to 9999; the file itself may hold any 16-bit value.
namespace RateRules {

// The record holds 20 characters of name; the editors take 17.
constexpr FieldRule Name{.prompt = " Name ", .picture = "XXXXXXXXXXXXXXXXX", .highest = RateNameEntryMax};
constexpr FieldRule Description{.prompt = " Description ",
                                .picture = "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
                                .highest = RateDescriptionMax};

// The discount schedule, with the prompts of the band editor's page 4
// (the standard editor shows no prompts). Period 1's start is "Start".
constexpr FieldRule FirstPeriodStart{.prompt = "Start", .picture = "9999", .highest = 9999};
constexpr FieldRule PeriodStart{.prompt = "start", .picture = "9999", .highest = 9999};
constexpr FieldRule PeriodEnd{.prompt = "end", .picture = "9999", .highest = 9999};
constexpr FieldRule PeriodDiscount{.prompt = "discount", .picture = "99", .highest = 99};
constexpr FieldRule SatDiscount{.prompt = "sat dis", .picture = "99", .highest = 99};
constexpr FieldRule SunDiscount{.prompt = "sun dis", .picture = "99", .highest = 99};

// The standard table's six value columns (no prompts on the screen).
constexpr FieldRule Col1{.prompt = "", .picture = "9999", .highest = 9999};
constexpr FieldRule Col2{.prompt = "", .picture = "####", .lowest = -999, .highest = 9999};
constexpr FieldRule Col3{.prompt = "", .picture = "999", .highest = 999};
constexpr FieldRule Col4{.prompt = "", .picture = "999", .highest = 999};
constexpr FieldRule Col5{.prompt = "", .picture = "999", .highest = 999};
constexpr FieldRule Col6{.prompt = "", .picture = "###", .lowest = -99, .highest = 999};

// The band table: area codes (no prompts), and each band's two values.
constexpr FieldRule AreaCode{.prompt = "", .picture = "999", .highest = 999};
constexpr FieldRule First{.prompt = "First ", .picture = "99", .highest = 99};
constexpr FieldRule Other{.prompt = "Other ", .picture = "99", .highest = 99};

}  // namespace RateRules

// Text fields: plain entry, blank pad, insert pushes; numbers: the same with
// numeric (calculator-style) entry. Every field is held by its picture
// alone (`.bounded = false`).
constexpr EntryOptions TextOptions{.insertPushes = true};
constexpr EntryOptions NumberOptions{.numeric = true, .insertPushes = true};

// Name on `row` (prompt " Name " at column 7, 17 wide at column 15: the
// record holds 20, a user types 17), description on the row below (prompt
// " Description " at column 6, 55 wide at column 20).
template <class Rec>
void AddHeadRows(std::vector<RecordField<Rec>>& t, int row, const char* nameHelp, const char* descriptionHelp) {
    namespace R = RateRules;
    t.push_back({.name = R::Name.name(),
                 .rule = R::Name,
                 .kind = ValueKind::Text,
                 .access = Access<Rec>(&Rec::name, &Rec::setName),
                 .place = {.page = 1, .promptRow = row, .promptCol = 7, .fieldRow = row, .fieldCol = 15},
                 .options = TextOptions,
                 .bounded = false,
                 .help = nameHelp,
                 .topic = RateHelpTopic});
    t.push_back({.name = R::Description.name(),
                 .rule = R::Description,
                 .kind = ValueKind::Text,
                 .access = Access<Rec>(&Rec::description, &Rec::setDescription),
                 .place = {.page = 1, .promptRow = row + 1, .promptCol = 6, .fieldRow = row + 1, .fieldCol = 20},
                 .options = TextOptions,
                 .bounded = false,
                 .help = descriptionHelp,
                 .topic = RateHelpTopic});
}

// A number of a rate record, its name given.
template <class Rec>
RecordField<Rec> NumberRow(std::string name, const FieldRule& rule, FieldAccess<Rec> access, ScreenPlace place) {
    return {.name = std::move(name),
            .rule = rule,
            .kind = ValueKind::Number,
            .access = std::move(access),
            .place = place,
            .options = NumberOptions,
            .bounded = false};
}

// The discount schedule on `page`: period p (1..4) on row 6 + p with start,
// end and discount at columns 50, 56 and 62, Saturday at (13, 62), Sunday at
// (15, 62), named by the band editor's page 4 prompts. With prompts each
// stands at its own place: "Start" or "start" at column 40, "end" at 46,
// "discount" at 65, "sat dis" and "sun dis" at column 52.
template <class Rec>
void AddScheduleRows(std::vector<RecordField<Rec>>& t, int page, bool prompts) {
    namespace R = RateRules;
    const auto at = [&](int row, int col, int promptCol) {
        return prompts ? ScreenPlace{.page = page,
                                     .promptRow = row,
                                     .promptCol = promptCol,
                                     .fieldRow = row,
                                     .fieldCol = col}
                       : ScreenPlace{.page = page, .fieldRow = row, .fieldCol = col};
    };
    for (std::size_t p = 1; p <= DiscountSchedule::PeriodCount; ++p) {
        const int row = 6 + static_cast<int>(p);
        const std::string period = "Period " + std::to_string(p) + " ";
        const FieldRule& start = p == 1 ? R::FirstPeriodStart : R::PeriodStart;
        t.push_back(NumberRow<Rec>(period + start.name(), start,
                                   Access<Rec>(&Rec::periodStart, &Rec::setPeriodStart, p), at(row, 50, 40)));
        t.push_back(NumberRow<Rec>(period + R::PeriodEnd.name(), R::PeriodEnd,
                                   Access<Rec>(&Rec::periodEnd, &Rec::setPeriodEnd, p), at(row, 56, 46)));
        t.push_back(NumberRow<Rec>(period + R::PeriodDiscount.name(), R::PeriodDiscount,
                                   Access<Rec>(&Rec::periodDiscount, &Rec::setPeriodDiscount, p), at(row, 62, 65)));
    }
    t.push_back(NumberRow<Rec>(R::SatDiscount.name(), R::SatDiscount,
                               Access<Rec>(&Rec::satDiscount, &Rec::setSatDiscount), at(13, 62, 52)));
    t.push_back(NumberRow<Rec>(R::SunDiscount.name(), R::SunDiscount,
                               Access<Rec>(&Rec::sunDiscount, &Rec::setSunDiscount), at(15, 62, 52)));
}

std::vector<RateField> BuildStandard() {
    namespace R = RateRules;
    using T = RateTable;
    std::vector<RateField> t;
    AddHeadRows(t, 4, " The Table Name ", " Table Description ");
    struct Column {
        int number, col;
        const FieldRule& rule;
        FieldAccess<T> (*access)(std::size_t row);
    };
    auto name = [](int column, std::size_t n) { return "Col" + std::to_string(column) + " Row " + std::to_string(n); };
    const Column longColumns[] = {
        {.number = 1,
         .col = 5,
         .rule = R::Col1,
         .access = [](std::size_t n) { return Access<T>(&T::col1, &T::setCol1, n); }},
        {.number = 2,
         .col = 12,
         .rule = R::Col2,
         .access = [](std::size_t n) { return Access<T>(&T::col2, &T::setCol2, n); }},
        {.number = 3,
         .col = 19,
         .rule = R::Col3,
         .access = [](std::size_t n) { return Access<T>(&T::col3, &T::setCol3, n); }},
        {.number = 4,
         .col = 26,
         .rule = R::Col4,
         .access = [](std::size_t n) { return Access<T>(&T::col4, &T::setCol4, n); }},
    };
    const Column shortColumns[] = {
        {.number = 5,
         .col = 32,
         .rule = R::Col5,
         .access = [](std::size_t n) { return Access<T>(&T::col5, &T::setCol5, n); }},
        {.number = 6,
         .col = 39,
         .rule = R::Col6,
         .access = [](std::size_t n) { return Access<T>(&T::col6, &T::setCol6, n); }},
    };
    // Row n of the table on screen row 6 + n, no prompts.
    const auto at = [](std::size_t n, const Column& c) {
        return ScreenPlace{.page = 1, .fieldRow = 6 + static_cast<int>(n), .fieldCol = c.col};
    };
    for (std::size_t n = 1; n <= T::LongRows; ++n)
        for (const Column& c : longColumns) t.push_back(NumberRow<T>(name(c.number, n), c.rule, c.access(n), at(n, c)));
    for (std::size_t n = 1; n <= T::ShortRows; ++n)
        for (const Column& c : shortColumns)
            t.push_back(NumberRow<T>(name(c.number, n), c.rule, c.access(n), at(n, c)));
    AddScheduleRows(t, 1, false);
    return t;
}

// The bands of each of pages 1 to 3.
struct PageBands {
    std::size_t first, last;
};
constexpr std::array<PageBands, 3> BandsOfPage = {
    {{.first = 1, .last = 6}, {.first = 7, .last = 11}, {.first = 12, .last = 12}}};

std::vector<BandRateField> BuildBand() {
    namespace R = RateRules;
    using T = BandRateTable;
    using W = std::uint16_t;
    std::vector<BandRateField> t;
    AddHeadRows(t, 1, " Name of Table ", " Discription of Table ");
    for (int page = 1; page <= 3; ++page) {
        const PageBands& bands = BandsOfPage[static_cast<std::size_t>(page - 1)];
        for (std::size_t band = bands.first; band <= bands.last; ++band) {
            // Band b in place r (1..6) of its page: the first line of codes
            // on row 3r + 1, the second on 3r + 2, in columns 1, 5, ..., 77;
            // the "First" and "Other" values on 3r + 3.
            const int place = static_cast<int>(band - bands.first + 1);
            const std::string b = "Band " + std::to_string(band) + " ";
            for (std::size_t line = 0; line < T::CodesPerBand / T::CodesPerLine; ++line) {
                const std::size_t first = line * T::CodesPerLine + 1;
                BandRateField codes = NumberRow<T>(
                    b + "Area Codes " + std::to_string(first) + "-" + std::to_string(first + T::CodesPerLine - 1),
                    R::AreaCode,
                    Accessor<T, W>{[band, first](const T& r, std::size_t i) { return r.areaCode(band, first + i); },
                                   [band, first](T& r, std::size_t i, W v) { r.setAreaCode(band, first + i, v); }},
                    {.page = page, .fieldRow = 3 * place + 1 + static_cast<int>(line), .fieldCol = 1, .step = 4});
                codes.count = T::CodesPerLine;
                if (band == 1 && line == 0) codes.help = " Area Code ";
                t.push_back(std::move(codes));
            }
            const int row = 3 * place + 3;
            t.push_back(
                NumberRow<T>(b + R::First.name(), R::First, Access<T>(&T::first, &T::setFirst, band),
                             {.page = page, .promptRow = row, .promptCol = 5, .fieldRow = row, .fieldCol = 12}));
            t.push_back(
                NumberRow<T>(b + R::Other.name(), R::Other, Access<T>(&T::other, &T::setOther, band),
                             {.page = page, .promptRow = row, .promptCol = 30, .fieldRow = row, .fieldCol = 42}));
        }
    }
    AddScheduleRows(t, 4, true);
    return t;
}

}  // namespace

const std::vector<RateField>& StandardRateFieldTable() {
    static const std::vector<RateField> table = BuildStandard();
    return table;
}

const std::vector<BandRateField>& BandRateFieldTable() {
    static const std::vector<BandRateField> table = BuildBand();
    return table;
}

}  // namespace vosk
