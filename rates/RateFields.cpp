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
constexpr FieldRule Name{" Name ", "XXXXXXXXXXXXXXXXX", 0, RateNameEntryMax};
constexpr FieldRule Description{" Description ", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX", 0,
                                RateDescriptionMax};

// The discount schedule, with the prompts of the band editor's page 4
// (the standard editor shows no prompts). Period 1's start is "Start".
constexpr FieldRule FirstPeriodStart{"Start", "9999", 0, 9999};
constexpr FieldRule PeriodStart{"start", "9999", 0, 9999};
constexpr FieldRule PeriodEnd{"end", "9999", 0, 9999};
constexpr FieldRule PeriodDiscount{"discount", "99", 0, 99};
constexpr FieldRule SatDiscount{"sat dis", "99", 0, 99};
constexpr FieldRule SunDiscount{"sun dis", "99", 0, 99};

// The standard table's six value columns (no prompts on the screen).
constexpr FieldRule Col1{"", "9999", 0, 9999};
constexpr FieldRule Col2{"", "####", -999, 9999};
constexpr FieldRule Col3{"", "999", 0, 999};
constexpr FieldRule Col4{"", "999", 0, 999};
constexpr FieldRule Col5{"", "999", 0, 999};
constexpr FieldRule Col6{"", "###", -99, 999};

// The band table: area codes (no prompts), and each band's two values.
constexpr FieldRule AreaCode{"", "999", 0, 999};
constexpr FieldRule First{"First ", "99", 0, 99};
constexpr FieldRule Other{"Other ", "99", 0, 99};

}  // namespace RateRules

// Text fields: plain entry, blank pad, insert pushes; numbers: the same with
// numeric (calculator-style) entry.
EntryOptions RateOptions(bool numeric) {
    EntryOptions o;
    o.pad = ' ';
    o.numeric = numeric;
    o.insertPushes = true;
    o.required = false;
    return o;
}

template <class Rec>
RecordField<Rec> Row(std::string name, const FieldRule& rule, ValueKind kind, FieldAccess<Rec> access,
                     ScreenPlace place) {
    RecordField<Rec> f;
    f.name = std::move(name);
    f.rule = rule;
    f.kind = kind;
    f.access = std::move(access);
    f.place = place;
    f.options = RateOptions(kind != ValueKind::Text);
    f.bounded = false;
    return f;
}

// Name on `row` (prompt " Name " at column 7, 17 wide at column 15: the
// record holds 20, a user types 17), description on the row below (prompt
// " Description " at column 6, 55 wide at column 20).
template <class Rec>
void AddHeadRows(std::vector<RecordField<Rec>>& t, int row, const char* nameHelp, const char* descriptionHelp) {
    namespace R = RateRules;
    RecordField<Rec>& name = t.emplace_back(Row<Rec>(R::Name.name(), R::Name, ValueKind::Text,
                                                     Access<Rec>(&Rec::name, &Rec::setName), {1, row, 7, row, 15}));
    name.help = nameHelp;
    name.topic = RateHelpTopic;
    RecordField<Rec>& description =
        t.emplace_back(Row<Rec>(R::Description.name(), R::Description, ValueKind::Text,
                                Access<Rec>(&Rec::description, &Rec::setDescription), {1, row + 1, 6, row + 1, 20}));
    description.help = descriptionHelp;
    description.topic = RateHelpTopic;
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
        return prompts ? ScreenPlace{page, row, promptCol, row, col} : ScreenPlace{page, 0, 0, row, col};
    };
    for (std::size_t p = 1; p <= DiscountSchedule::PeriodCount; ++p) {
        const int row = 6 + static_cast<int>(p);
        const std::string period = "Period " + std::to_string(p) + " ";
        const FieldRule& start = p == 1 ? R::FirstPeriodStart : R::PeriodStart;
        t.push_back(Row<Rec>(period + start.name(), start, ValueKind::Number,
                             Access<Rec>(&Rec::periodStart, &Rec::setPeriodStart, p), at(row, 50, 40)));
        t.push_back(Row<Rec>(period + R::PeriodEnd.name(), R::PeriodEnd, ValueKind::Number,
                             Access<Rec>(&Rec::periodEnd, &Rec::setPeriodEnd, p), at(row, 56, 46)));
        t.push_back(Row<Rec>(period + R::PeriodDiscount.name(), R::PeriodDiscount, ValueKind::Number,
                             Access<Rec>(&Rec::periodDiscount, &Rec::setPeriodDiscount, p), at(row, 62, 65)));
    }
    t.push_back(Row<Rec>(R::SatDiscount.name(), R::SatDiscount, ValueKind::Number,
                         Access<Rec>(&Rec::satDiscount, &Rec::setSatDiscount), at(13, 62, 52)));
    t.push_back(Row<Rec>(R::SunDiscount.name(), R::SunDiscount, ValueKind::Number,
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
    // clang-format off
    const Column longColumns[] = {
        {1, 5, R::Col1, [](std::size_t n) { return Access<T>(&T::col1, &T::setCol1, n); }},
        {2, 12, R::Col2, [](std::size_t n) { return Access<T>(&T::col2, &T::setCol2, n); }},
        {3, 19, R::Col3, [](std::size_t n) { return Access<T>(&T::col3, &T::setCol3, n); }},
        {4, 26, R::Col4, [](std::size_t n) { return Access<T>(&T::col4, &T::setCol4, n); }},
    };
    // clang-format on
    // clang-format off
    const Column shortColumns[] = {
        {5, 32, R::Col5, [](std::size_t n) { return Access<T>(&T::col5, &T::setCol5, n); }},
        {6, 39, R::Col6, [](std::size_t n) { return Access<T>(&T::col6, &T::setCol6, n); }},
    };
    // clang-format on
    for (std::size_t n = 1; n <= T::LongRows; ++n)
        for (const Column& c : longColumns)
            t.push_back(Row<T>(name(c.number, n), c.rule, ValueKind::Number, c.access(n),
                               {1, 0, 0, 6 + static_cast<int>(n), c.col}));
    for (std::size_t n = 1; n <= T::ShortRows; ++n)
        for (const Column& c : shortColumns)
            t.push_back(Row<T>(name(c.number, n), c.rule, ValueKind::Number, c.access(n),
                               {1, 0, 0, 6 + static_cast<int>(n), c.col}));
    AddScheduleRows(t, 1, false);
    return t;
}

// The bands of pages 1 to 3: first and last.
constexpr std::array<std::array<std::size_t, 2>, 3> PageBands = {{{1, 6}, {7, 11}, {12, 12}}};

std::vector<BandRateField> BuildBand() {
    namespace R = RateRules;
    using T = BandRateTable;
    using W = std::uint16_t;
    std::vector<BandRateField> t;
    AddHeadRows(t, 1, " Name of Table ", " Discription of Table ");
    for (int page = 1; page <= 3; ++page) {
        const auto& [firstBand, lastBand] = PageBands[static_cast<std::size_t>(page - 1)];
        for (std::size_t band = firstBand; band <= lastBand; ++band) {
            // Band b in place r (1..6) of its page: the first line of codes
            // on row 3r + 1, the second on 3r + 2, in columns 1, 5, ..., 77;
            // the "First" and "Other" values on 3r + 3.
            const int place = static_cast<int>(band - firstBand + 1);
            const std::string b = "Band " + std::to_string(band) + " ";
            for (std::size_t line = 0; line < T::CodesPerBand / T::CodesPerLine; ++line) {
                const std::size_t first = line * T::CodesPerLine + 1;
                BandRateField& codes = t.emplace_back(Row<T>(
                    b + "Area Codes " + std::to_string(first) + "-" + std::to_string(first + T::CodesPerLine - 1),
                    R::AreaCode, ValueKind::Number,
                    Accessor<T, W>{[band, first](const T& r, std::size_t i) { return r.areaCode(band, first + i); },
                                   [band, first](T& r, std::size_t i, W v) { r.setAreaCode(band, first + i, v); }},
                    {page, 0, 0, 3 * place + 1 + static_cast<int>(line), 1, 4}));
                codes.count = T::CodesPerLine;
                if (band == 1 && line == 0) codes.help = " Area Code ";
            }
            const int row = 3 * place + 3;
            t.push_back(Row<T>(b + R::First.name(), R::First, ValueKind::Number,
                               Access<T>(&T::first, &T::setFirst, band), {page, row, 5, row, 12}));
            t.push_back(Row<T>(b + R::Other.name(), R::Other, ValueKind::Number,
                               Access<T>(&T::other, &T::setOther, band), {page, row, 30, row, 42}));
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
