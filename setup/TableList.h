// The body of a printed list, built from a record's field table: every row
// with a place in the list (ListPlace, records/FieldTable.h) prints its
// label and its value on its line, the values of a line in slot order. A
// field added to the table with a list place is printed with no other edit.
//
// Invariants: lines 1 to the highest a row names, none left out (a line no
// row names is empty); a password never prints what it holds; no control
// byte of a record's text reaches the printer.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "records/FieldTable.h"
#include "setup/ListLineSink.h"
#include "text/Padding.h"

namespace vosk {

// What a password prints, whatever its length.
inline constexpr std::size_t ListMaskLength = 10;

// The value of one row as its list place writes it.
template <class Rec, class Amounts>
std::string ListValue(const RecordField<Rec, Amounts>& row, const Rec& record) {
    if (row.kind == ValueKind::Password) return std::string(ListMaskLength, '*');
    const ListPlace& at = row.list;
    return std::visit(
        [&](const auto& a) -> std::string {
            const auto v = a.get(record, 0);
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                std::string text = v;
                for (char& c : text) c = PrintableListChar(c);
                if (at.width <= 0 || static_cast<int>(text.size()) >= at.width) return text;
                return at.leftAligned ? PadRight(text, at.width) : PadLeft(text, at.width);
            } else if constexpr (std::is_same_v<T, bool>) {
                if (at.spaced) return v ? " Y " : " N ";
                return v ? "Y" : "N";
            } else if constexpr (std::is_same_v<T, char>) {
                return std::string(1, PrintableListChar(v));
            } else {
                return NumberInWidth(v, at.width);
            }
        },
        row.access);
}

// The list's lines, without line ends.
template <class Rec, class Amounts>
std::vector<std::string> TableListLines(const std::vector<RecordField<Rec, Amounts>>& table, const Rec& record) {
    std::vector<const RecordField<Rec, Amounts>*> rows;
    for (const auto& row : table)
        if (row.list.line > 0) rows.push_back(&row);
    std::stable_sort(rows.begin(), rows.end(), [](const auto* a, const auto* b) {
        return a->list.line != b->list.line ? a->list.line < b->list.line : a->list.slot < b->list.slot;
    });
    std::vector<std::string> lines(rows.empty() ? 0 : static_cast<std::size_t>(rows.back()->list.line));
    for (const auto* row : rows) {
        std::string& line = lines[static_cast<std::size_t>(row->list.line - 1)];
        line += row->list.label;
        line += ListValue(*row, record);
    }
    return lines;
}

// Hands the list's lines to sink, the last one marked.
template <class Rec, class Amounts>
void PrintTableList(const std::vector<RecordField<Rec, Amounts>>& table, const Rec& record, const ListLineSink& sink) {
    const std::vector<std::string> lines = TableListLines(table, record);
    for (std::size_t i = 0; i < lines.size(); ++i) sink(lines[i], i + 1 == lines.size());
}

}  // namespace vosk
