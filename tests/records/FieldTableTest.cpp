// The four field tables against the two ways a row added wrongly would show:
// two fields of one entry screen on the same cells, and two values of one
// record on the same bytes (found, as vosktool finds them, by storing a
// value with every bit set through each value's own setter into a zero
// record). Also that every place lies on the 80 x 25 screen, and that the
// printed lists place each value once, on lines without gaps.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "rates/RateFields.h"
#include "setup/CommFields.h"
#include "setup/SetupFields.h"

namespace vosk {
namespace {

// Cells are keyed by page as well as column and row, so two fields may use the same cells as long
// as they stand on different pages.
template <class Rec, class Amounts>
void ExpectFieldsApartOnScreen(const std::vector<RecordField<Rec, Amounts>>& table) {
    std::map<std::pair<int, std::pair<int, int>>, std::string> taken;  // (page, (col, row)) -> who
    auto take = [&](int page, int col, int row, int width, const std::string& who) {
        for (int c = col; c < col + width; ++c) {
            EXPECT_TRUE(c >= 1 && c <= 80 && row >= 1 && row <= 25) << who << " at " << c << "," << row;
            auto [at, fresh] = taken.emplace(std::pair{page, std::pair{c, row}}, who);
            // A failed emplace leaves the earlier entry in place, so at->second names the field
            // that took the cell first.
            EXPECT_TRUE(fresh) << who << " and " << at->second << " share column " << c << " of row " << row;
        }
    };
    for (const auto& row : table) {
        const ScreenPlace& p = row.place;
        // Page 0 means no place on any entry screen; such a row claims no cells.
        if (p.page == 0) continue;
        if (p.promptRow > 0)
            take(p.page, p.promptCol, p.promptRow, static_cast<int>(std::string(row.rule.prompt).size()),
                 row.name + " (prompt)");
        // The values of a run stand step columns apart on one row. With fieldCol 10, step 5 and a
        // picture of 3 characters, the second value takes columns 15 to 17. A step shorter than
        // the picture makes the run collide with itself.
        for (std::size_t i = 0; i < row.count; ++i)
            take(p.page, p.fieldCol + static_cast<int>(i) * p.step, p.fieldRow,
                 static_cast<int>(std::string(row.rule.picture).size()), row.name + " " + std::to_string(i + 1));
    }
}

template <class Rec, class Amounts>
void ExpectValuesApartInTheRecord(const std::vector<RecordField<Rec, Amounts>>& table) {
    // Byte offset to the value that first claimed it, kept across all rows, while the record
    // itself starts anew for each value.
    std::map<std::size_t, std::string> owner;
    for (const auto& row : table)
        for (std::size_t i = 0; i < row.count; ++i) {
            // A fresh record per value: bytes left by an earlier setter would otherwise be counted
            // as this one's.
            Rec r{};
            std::visit(
                [&](const auto& a) {
                    using T = std::decay_t<decltype(a.get(r, 0))>;
                    // Every byte a value covers has to turn nonzero, or an overlap there goes
                    // unseen: storing 1 in a word would leave its high byte 0. For a 16-bit value
                    // the cast of -1 gives 0xFFFF.
                    if constexpr (std::is_same_v<T, std::string>) a.set(r, i, std::string(255, '\xFF'));
                    else if constexpr (std::is_same_v<T, bool>) a.set(r, i, true);
                    else a.set(r, i, static_cast<T>(-1));
                },
                row.access);
            const std::string who = row.name + " " + std::to_string(i + 1);
            bool any = false;
            // A record with toBytes() is judged by the bytes that returns, any other by its bytes
            // member.
            const auto bytes = [&] {
                if constexpr (requires { r.toBytes(); }) return r.toBytes();
                else return r.bytes;
            }();
            for (std::size_t b = 0; b < bytes.size(); ++b) {
                if (bytes[b] == 0) continue;
                any = true;
                auto [at, fresh] = owner.emplace(b, who);
                EXPECT_TRUE(fresh) << who << " and " << at->second << " share byte " << b;
            }
            // A setter that stores nothing shares no byte with others, so only this check catches
            // it.
            EXPECT_TRUE(any) << who << " stores nothing";
        }
}

template <class Rec, class Amounts>
void ExpectListPlacesApart(const std::vector<RecordField<Rec, Amounts>>& table, int lines) {
    std::map<std::pair<int, int>, std::string> taken;  // (line, slot) -> who
    std::set<int> named;
    for (const auto& row : table) {
        if (row.list.line == 0) continue;
        EXPECT_TRUE(row.list.line >= 1 && row.list.line <= lines) << row.name << " on line " << row.list.line;
        auto [at, fresh] = taken.emplace(std::pair{row.list.line, row.list.slot}, row.name);
        EXPECT_TRUE(fresh) << row.name << " and " << at->second << " share slot " << row.list.slot << " of line "
                           << row.list.line;
        named.insert(row.list.line);
    }
    EXPECT_EQ(static_cast<int>(named.size()), lines) << "a line of the list has no value";
}

TEST(FieldTables, ThePrintedListsPlaceEachValueOnceOnEveryLine) {
    {
        SCOPED_TRACE("setup");
        ExpectListPlacesApart(SetupFieldTable(), 17);
    }
    {
        SCOPED_TRACE("comm");
        ExpectListPlacesApart(CommFieldTable(), 4);
    }
}

// Each call starts with an empty map, so fields are compared within one table only. The blocks end
// each trace before the next table.
TEST(FieldTables, EveryFieldHasCellsAndBytesOfItsOwn) {
    {
        SCOPED_TRACE("setup");
        ExpectFieldsApartOnScreen(SetupFieldTable());
        ExpectValuesApartInTheRecord(SetupFieldTable());
    }
    {
        SCOPED_TRACE("comm");
        ExpectFieldsApartOnScreen(CommFieldTable());
        ExpectValuesApartInTheRecord(CommFieldTable());
    }
    {
        SCOPED_TRACE("standard rates");
        ExpectFieldsApartOnScreen(StandardRateFieldTable());
        ExpectValuesApartInTheRecord(StandardRateFieldTable());
    }
    {
        SCOPED_TRACE("band rates");
        ExpectFieldsApartOnScreen(BandRateFieldTable());
        ExpectValuesApartInTheRecord(BandRateFieldTable());
    }
}

}  // namespace
}  // namespace vosk
