// One table of fields per record kind, each beside its record (setup/
// SetupFields, setup/CommFields, rates/RateFields). A row is one field of the
// record, or a run of like values that the text form writes on one line (the
// 20 area codes of a band line): its rule (prompt, picture, range), the kind
// of value, the accessor pair into the record's byte image, its place on the
// editor's entry screen, its help band line and help topic, and its place in
// the printed list. The editors build their entry screens from the table
// (AddTableFields, TableHelpLines), the printed lists are built from it
// (setup/TableList.h), and vosktool's dump, load, diff and check read the
// same rows, so a field is added in one row. Rows are written with named
// members (`.rule = ...`), so that a row reads as a record.
//
// Invariants: the text form writes the rows in table order (the setup table
// stands in screen order, the others in file order); a row whose `tab` is
// set takes that place in the screen's Tab order instead (the comm editor
// visits COM1, COM3, COM2, COM4). Values are read and stored only through
// the row's accessors, so no offset is written in a table.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "records/FieldRule.h"
#include "screen/EntryScreen.h"

namespace vosk {

// How a value is shown and read.
enum class ValueKind { Text, Password, YesNo, Char, Number, Amount };

// A get/set pair for the values of one row: value i of its run (0 for a
// single field), of type T as the record stores it.
template <class Rec, class T>
struct Accessor {
    std::function<T(const Rec&, std::size_t)> get;
    std::function<void(Rec&, std::size_t, T)> set;
};

template <class Rec>
using FieldAccess =
    std::variant<Accessor<Rec, std::string>, Accessor<Rec, bool>, Accessor<Rec, char>, Accessor<Rec, std::uint8_t>,
                 Accessor<Rec, std::uint16_t>, Accessor<Rec, std::int16_t>>;

// A record's accessor pair; C is the class that declares them (a rate
// record's head lives in its base).
template <class Rec, class C, class T>
FieldAccess<Rec> Access(T (C::*get)() const, void (C::*set)(T)) {
    return Accessor<Rec, T>{[get](const Rec& r, std::size_t) { return (r.*get)(); },
                            [set](Rec& r, std::size_t, T v) { (r.*set)(v); }};
}

template <class Rec, class C>
FieldAccess<Rec> Access(std::string (C::*get)() const, void (C::*set)(std::string_view)) {
    return Accessor<Rec, std::string>{[get](const Rec& r, std::size_t) { return (r.*get)(); },
                                      [set](Rec& r, std::size_t, std::string v) { (r.*set)(v); }};
}

// The same for an accessor that takes a number (a period, a band, a row).
template <class Rec, class C, class T>
FieldAccess<Rec> Access(T (C::*get)(std::size_t) const, void (C::*set)(std::size_t, T), std::size_t index) {
    return Accessor<Rec, T>{[get, index](const Rec& r, std::size_t) { return (r.*get)(index); },
                            [set, index](Rec& r, std::size_t, T v) { (r.*set)(index, v); }};
}

// Where a row stands on its editor's screen, (row, column) as the layout
// tables give them. Page 0: on no entry screen (the text form alone); prompt
// row 0: the screen shows no prompt (the rule's still names the field).
struct ScreenPlace {
    int page = 0;
    int promptRow = 0, promptCol = 0;
    int fieldRow = 0, fieldCol = 0;
    int step = 0;  // columns from one value of a run to the next
};

// Where a row stands in its record's printed list: on line `line` (from 1;
// 0: not printed), its label and then its value, the values of one line in
// `slot` order with nothing between them. A password prints as ten
// asterisks whatever it holds; any other value by its type: a number
// right-aligned in `width` columns (in full when wider; width 0: as it is),
// a text with its control bytes as '?', blank-filled to `width` (right-
// aligned unless `leftAligned`), a yes/no as "Y" or "N" (" Y " or " N " when
// `spaced`), a character as itself, its control byte as '?'.
struct ListPlace {
    int line = 0;
    int slot = 0;
    std::string label{};
    int width = 0;
    bool leftAligned = false;
    bool spaced = false;
};

// For records whose editor keeps no values apart from the record.
struct NoAmounts {};

template <class Rec, class Amounts = NoAmounts>
struct RecordField {
    std::string name{};  // the text form's name of the line; empty: the rule's
    FieldRule rule{"", ""};
    ValueKind kind = ValueKind::Number;
    FieldAccess<Rec> access{};
    std::size_t count = 1;     // values in the run
    const char* letters = "";  // a Char field's letters: its picture class accepts them
    ScreenPlace place{};
    EntryOptions options{};    // how the entry field pads and takes typing
    bool bounded = true;       // the entry field holds typing to the rule's range; false: the picture alone
    std::string help{};        // the help band line of the run's first value; empty: a blank band
    int topic = 0;             // the help topic F1 opens; 0: none
    int tab = -1;              // the place in the Tab order, when not the row's own
    ListPlace list{};          // the place in the printed list
    bool saveChecked = false;  // the editor's check before a save reads it
    // Where the editor keeps the value until a save, in hundredths as an
    // amount (the setup editor's amounts); an Amount row edits it as a
    // decimal, a Number row as the whole count of hundredths.
    double Amounts::*amount = nullptr;
};

// A table's rows as written, completed: a row without a name takes its
// rule's (the prompt without its blanks), a row on an entry screen without a
// help topic takes the table's.
template <class Rec, class Amounts>
std::vector<RecordField<Rec, Amounts>> CompleteRows(std::vector<RecordField<Rec, Amounts>> rows, int topic) {
    for (RecordField<Rec, Amounts>& row : rows) {
        if (row.name.empty()) row.name = row.rule.name();
        if (row.topic == 0 && row.place.page != 0) row.topic = topic;
    }
    return rows;
}

// The rows of one entry screen in Tab order.
template <class Rec, class Amounts>
std::vector<const RecordField<Rec, Amounts>*> FieldsInTabOrder(const std::vector<RecordField<Rec, Amounts>>& table,
                                                               int page) {
    std::vector<std::pair<int, const RecordField<Rec, Amounts>*>> keyed;
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].place.page == page && page != 0)
            keyed.emplace_back(table[i].tab >= 0 ? table[i].tab : static_cast<int>(i), &table[i]);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const RecordField<Rec, Amounts>*> rows;
    for (const auto& k : keyed) rows.push_back(k.second);
    return rows;
}

// The help band's lines of one entry screen, line n+1 for field n, up to
// the last field that has one.
template <class Rec, class Amounts>
std::vector<std::string> TableHelpLines(const std::vector<RecordField<Rec, Amounts>>& table, int page) {
    std::vector<std::string> lines;
    for (const auto* row : FieldsInTabOrder(table, page))
        for (std::size_t i = 0; i < row->count; ++i) lines.push_back(i == 0 ? row->help : std::string());
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

namespace fieldtable {

template <class T>
T Bound(long v) {
    return static_cast<T>(v);
}

// A whole count of hundredths kept as an amount: count / 100 is stored, the
// count shown rounds halves away from zero, within what a word holds.
inline Binding<std::uint16_t> CountOfHundredths(double& amount) {
    return Binding<std::uint16_t>(
        [&amount] {
            double count = std::round(amount * 100.0);
            if (!(count >= 0)) return std::uint16_t{0};
            if (count > 65535) return std::uint16_t{65535};
            return static_cast<std::uint16_t>(count);
        },
        [&amount](std::uint16_t v) { amount = v / 100.0; });
}

}  // namespace fieldtable

// Adds the fields of one page of the table to an entry screen, bound to
// the record (and, for rows that name one, to the editor's amounts), each
// with its row's options, place, range and help topic.
template <class Rec, class Amounts>
void AddTableFields(EntryScreen& e, const std::vector<RecordField<Rec, Amounts>>& table, int page, Rec& r,
                    Amounts* amounts = nullptr) {
    using fieldtable::Bound;
    for (const auto* rowPtr : FieldsInTabOrder(table, page)) {
        const RecordField<Rec, Amounts>& row = *rowPtr;
        const FieldRule& rule = row.rule;
        if (row.kind == ValueKind::Char && rule.picture[0] >= '1' && rule.picture[0] <= '8')
            e.definePictureClass(rule.picture[0], row.letters, true);
        for (std::size_t i = 0; i < row.count; ++i) {
            e.setOptions(row.options);
            const ScreenPlace& p = row.place;
            const FieldPlace place{.prompt = i == 0 && p.promptRow > 0 ? rule.prompt : "",
                                   .promptCol = p.promptCol,
                                   .promptRow = p.promptRow,
                                   .picture = rule.picture,
                                   .fieldCol = p.fieldCol + static_cast<int>(i) * p.step,
                                   .fieldRow = p.fieldRow,
                                   .helpIndex = row.topic};
            if (row.amount && amounts) {
                double& amount = amounts->*row.amount;
                if (row.kind == ValueKind::Amount)
                    e.addReal(place, amount, rule.lowest / 100.0, rule.highest / 100.0, 2);
                else
                    e.addWord(place, fieldtable::CountOfHundredths(amount), Bound<std::uint16_t>(rule.lowest),
                              Bound<std::uint16_t>(rule.highest));
                continue;
            }
            std::visit(
                [&](const auto& a) {
                    using A = std::decay_t<decltype(a)>;
                    using T = std::decay_t<decltype(a.get(r, 0))>;
                    static_assert(std::is_same_v<A, Accessor<Rec, T>>);
                    Binding<T> bind([&r, get = a.get, i] { return get(r, i); },
                                    [&r, set = a.set, i](T v) { set(r, i, v); });
                    const long low = row.bounded ? rule.lowest : 0, high = row.bounded ? rule.highest : 0;
                    if constexpr (std::is_same_v<T, std::string>)
                        e.addText(place, bind, static_cast<int>(rule.highest), row.kind == ValueKind::Password);
                    else if constexpr (std::is_same_v<T, bool>) e.addYesNo(place, bind);
                    else if constexpr (std::is_same_v<T, char>) e.addChar(place, bind);
                    else if constexpr (std::is_same_v<T, std::uint8_t>)
                        e.addByte(place, bind, Bound<T>(low), Bound<T>(high));
                    else if constexpr (std::is_same_v<T, std::uint16_t>)
                        e.addWord(place, bind, Bound<T>(low), Bound<T>(high));
                    else e.addInteger(place, bind, Bound<T>(low), Bound<T>(high));
                },
                row.access);
        }
    }
}

}  // namespace vosk
