#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "rates/BandRateTable.h"
#include "rates/RateTable.h"

namespace vosk {
namespace {

// One 16-bit field: where it must lie, and how the record reaches it.
template <typename Record>
struct WordCase {
    std::string field;
    std::size_t offset;
    std::function<void(Record&, std::uint16_t)> set;
    std::function<std::uint16_t(const Record&)> get;
};

// Stores a value whose two bytes differ in one field of a zero record: the
// field's two bytes, low byte first, must be the only bytes that change.
template <typename Record>
void ExpectAt(const WordCase<Record>& c) {
    SCOPED_TRACE(c.field + " at " + std::to_string(c.offset));
    Record r{};
    c.set(r, 0xB2A1);
    for (std::size_t i = 0; i < Record::Size; ++i) {
        std::uint8_t want = i == c.offset ? 0xA1 : i == c.offset + 1 ? 0xB2 : 0;
        ASSERT_EQ(r.bytes[i], want) << "byte " << i;
    }
    EXPECT_EQ(c.get(r), 0xB2A1);
}

// Runs every case, and checks that the numbers cover each byte once and,
// with the two strings (77 bytes), the whole record.
template <typename Record>
void ExpectEveryNumberOnce(const std::vector<WordCase<Record>>& cases) {
    for (const auto& c : cases) ExpectAt(c);
    std::set<std::size_t> covered;
    for (const auto& c : cases) {
        EXPECT_TRUE(covered.insert(c.offset).second) << c.field;
        covered.insert(c.offset + 1);
    }
    EXPECT_EQ(covered.size() + 21 + 56, Record::Size);
}

// A record whose only non-zero bytes are low, high at offset.
template <typename Record>
void ExpectOnlyWordAt(const Record& r, std::size_t offset, std::uint8_t low, std::uint8_t high) {
    Record want{};
    want.bytes[offset] = low;
    want.bytes[offset + 1] = high;
    EXPECT_EQ(r.bytes, want.bytes);
}

// The head's numeric fields, the same in both records.
template <typename Record>
std::vector<WordCase<Record>> HeadCases() {
    using R = Record;
    auto u = [](std::int16_t v) { return static_cast<std::uint16_t>(v); };
    auto s = [](std::uint16_t v) { return static_cast<std::int16_t>(v); };
    std::vector<WordCase<R>> cases;
    const std::size_t periodAt[] = {77, 83, 89, 95};
    for (std::size_t p = 1; p <= 4; ++p) {
        std::string n = std::to_string(p);
        cases.push_back({"period " + n + " start", periodAt[p - 1],
                         [p](R& r, std::uint16_t v) { r.setPeriodStart(p, v); },
                         [p](const R& r) { return r.periodStart(p); }});
        cases.push_back({"period " + n + " end", periodAt[p - 1] + 2,
                         [p](R& r, std::uint16_t v) { r.setPeriodEnd(p, v); },
                         [p](const R& r) { return r.periodEnd(p); }});
        cases.push_back({"period " + n + " discount", periodAt[p - 1] + 4,
                         [p, s](R& r, std::uint16_t v) { r.setPeriodDiscount(p, s(v)); },
                         [p, u](const R& r) { return u(r.periodDiscount(p)); }});
    }
    cases.push_back({"spare", 101, [](R& r, std::uint16_t v) { record::PutWord(r.bytes, 101, v); },
                     [](const R& r) { return r.spare(); }});
    cases.push_back({"satDiscount", 103, [s](R& r, std::uint16_t v) { r.setSatDiscount(s(v)); },
                     [u](const R& r) { return u(r.satDiscount()); }});
    cases.push_back({"sunDiscount", 105, [s](R& r, std::uint16_t v) { r.setSunDiscount(s(v)); },
                     [u](const R& r) { return u(r.sunDiscount()); }});
    return cases;
}

TEST(RateTableLayout, EveryNumberAtItsOffset) {
    using R = RateTable;
    std::vector<WordCase<R>> cases = HeadCases<R>();
    auto s = [](std::uint16_t v) { return static_cast<std::int16_t>(v); };
    auto u = [](std::int16_t v) { return static_cast<std::uint16_t>(v); };
    using SetInt = void (R::*)(std::size_t, std::int16_t);
    using GetInt = std::int16_t (R::*)(std::size_t) const;
    struct Column {
        const char* name;
        std::size_t start;
        std::size_t rows;
        SetInt set;
        GetInt get;
    };
    // Column after column: all rows of col1, then col2, ...
    const Column columns[] = {
        {"col1", 107, 16, &R::setCol1, &R::col1}, {"col2", 139, 16, &R::setCol2, &R::col2},
        {"col3", 171, 16, &R::setCol3, &R::col3}, {"col4", 203, 16, &R::setCol4, &R::col4},
        {"col6", 251, 8, &R::setCol6, &R::col6},
    };
    for (const Column& c : columns)
        for (std::size_t row = 1; row <= c.rows; ++row)
            cases.push_back({std::string(c.name) + "[" + std::to_string(row) + "]", c.start + 2 * (row - 1),
                             [c, row, s](R& r, std::uint16_t v) { (r.*c.set)(row, s(v)); },
                             [c, row, u](const R& r) { return u((r.*c.get)(row)); }});
    for (std::size_t row = 1; row <= 8; ++row)
        cases.push_back({"col5[" + std::to_string(row) + "]", 235 + 2 * (row - 1),
                         [row](R& r, std::uint16_t v) { r.setCol5(row, v); },
                         [row](const R& r) { return r.col5(row); }});
    EXPECT_EQ(cases.size(), 12u + 3u + 4 * 16u + 2 * 8u);
    ExpectEveryNumberOnce(cases);
}

TEST(RateTableLayout, CellsNamedInTheRecordDescription) {
    const struct {
        const char* cell;
        std::size_t offset;
        std::function<void(RateTable&)> set;
    } cases[] = {
        {"col2[3] = -12", 143, [](RateTable& r) { r.setCol2(3, -12); }},
        {"col1[1] = -12", 107, [](RateTable& r) { r.setCol1(1, -12); }},
        {"col1[16] = -12", 137, [](RateTable& r) { r.setCol1(16, -12); }},
        {"col4[16] = -12", 233, [](RateTable& r) { r.setCol4(16, -12); }},
        {"col5[8] = 65524", 249, [](RateTable& r) { r.setCol5(8, 65524); }},
        {"col6[8] = -12", 265, [](RateTable& r) { r.setCol6(8, -12); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        RateTable r{};
        c.set(r);
        ExpectOnlyWordAt(r, c.offset, 0xF4, 0xFF);  // -12 little-endian
    }
}

TEST(BandRateTableLayout, EveryNumberAtItsOffset) {
    using R = BandRateTable;
    std::vector<WordCase<R>> cases = HeadCases<R>();
    for (std::size_t band = 1; band <= 12; ++band) {
        for (std::size_t q = 1; q <= 40; ++q)
            cases.push_back({"band " + std::to_string(band) + " position " + std::to_string(q),
                             107 + 80 * (band - 1) + 2 * (q - 1),
                             [band, q](R& r, std::uint16_t v) { r.setAreaCode(band, q, v); },
                             [band, q](const R& r) { return r.areaCode(band, q); }});
        cases.push_back({"first of band " + std::to_string(band), 1067 + 2 * (band - 1),
                         [band](R& r, std::uint16_t v) { r.setFirst(band, v); },
                         [band](const R& r) { return r.first(band); }});
        cases.push_back({"other of band " + std::to_string(band), 1091 + 2 * (band - 1),
                         [band](R& r, std::uint16_t v) { r.setOther(band, v); },
                         [band](const R& r) { return r.other(band); }});
    }
    EXPECT_EQ(cases.size(), 12u + 3u + 12 * 42u);
    ExpectEveryNumberOnce(cases);
}

TEST(BandRateTableLayout, PlacesNamedInTheRecordDescription) {
    const struct {
        const char* place;
        std::size_t offset;
        std::function<void(BandRateTable&)> set;
    } cases[] = {
        {"band 1 position 1", 107, [](BandRateTable& r) { r.setAreaCode(1, 1, 0x0102); }},
        {"band 1 position 21 (second line)", 147, [](BandRateTable& r) { r.setAreaCode(1, 21, 0x0102); }},
        {"band 3 position 21", 307, [](BandRateTable& r) { r.setAreaCode(3, 21, 0x0102); }},
        {"band 7 position 1", 587, [](BandRateTable& r) { r.setAreaCode(7, 1, 0x0102); }},
        {"band 12 position 40", 1065, [](BandRateTable& r) { r.setAreaCode(12, 40, 0x0102); }},
        {"first of band 1", 1067, [](BandRateTable& r) { r.setFirst(1, 0x0102); }},
        {"first of band 12", 1089, [](BandRateTable& r) { r.setFirst(12, 0x0102); }},
        {"other of band 1", 1091, [](BandRateTable& r) { r.setOther(1, 0x0102); }},
        {"other of band 12", 1113, [](BandRateTable& r) { r.setOther(12, 0x0102); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        BandRateTable r{};
        c.set(r);
        ExpectOnlyWordAt(r, c.offset, 0x02, 0x01);
    }
}

// Both records share the head: name at 0 (max 20), description at 21 (max 55).
template <typename Record>
void ExpectStringsOfTheHead() {
    Record r{};
    r.setName("Local");
    r.setDescription("Day rates");
    EXPECT_EQ(r.bytes[0], 5);
    EXPECT_EQ(std::string(r.bytes.begin() + 1, r.bytes.begin() + 6), "Local");
    EXPECT_EQ(r.bytes[21], 9);
    EXPECT_EQ(std::string(r.bytes.begin() + 22, r.bytes.begin() + 31), "Day rates");
    EXPECT_EQ(r.name(), "Local");
    EXPECT_EQ(r.description(), "Day rates");

    // Cut at the record's maximum; never past the field.
    r.setName(std::string(30, 'N'));
    r.setDescription(std::string(70, 'D'));
    EXPECT_EQ(r.bytes[0], 20);
    EXPECT_EQ(r.bytes[21], 55);
    EXPECT_EQ(r.bytes[77], 0);
    // A length byte above the maximum shows the maximum.
    r.bytes[0] = 255;
    r.bytes[21] = 200;
    EXPECT_EQ(r.name(), std::string(20, 'N'));
    EXPECT_EQ(r.description(), std::string(55, 'D'));
}

TEST(RateRecordHead, StringsAtTheirOffsetsInBothRecords) {
    ExpectStringsOfTheHead<RateTable>();
    ExpectStringsOfTheHead<BandRateTable>();
}

TEST(RateRecordHead, NewRecordsAreAllZero) {
    RateTable standard{};
    BandRateTable band{};
    EXPECT_EQ(standard.bytes, (std::array<std::uint8_t, 267>{}));
    EXPECT_EQ(band.bytes, (std::array<std::uint8_t, 1115>{}));
    EXPECT_EQ(standard.name(), "");
    EXPECT_EQ(band.description(), "");
    EXPECT_EQ(sizeof(RateTable), 267u);
    EXPECT_EQ(sizeof(BandRateTable), 1115u);
}

// What no field covers (spare, string tails, an oversized length byte the
// user did not change) survives an edit of any other field.
TEST(RateRecordHead, UncoveredBytesSurviveEditsOfOtherFields) {
    RateTable r{};
    for (std::size_t i = 0; i < RateTable::Size; ++i) r.bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    r.bytes[0] = 3;    // name "abc" + 17 tail bytes
    r.bytes[21] = 60;  // description length above 55
    const auto before = r.bytes;
    const std::string description = r.description();

    r.setName(r.name());  // the same text: not even the tail moves
    r.setDescription(description);
    EXPECT_EQ(r.bytes, before);

    r.setCol2(3, -12);
    r.setSatDiscount(42);
    r.setName("xy");
    for (std::size_t i = 0; i < RateTable::Size; ++i) {
        if (i == 143 || i == 144 || i == 103 || i == 104 || i <= 2) continue;
        ASSERT_EQ(r.bytes[i], before[i]) << "byte " << i;
    }
    EXPECT_EQ(r.bytes[0], 2);
    EXPECT_EQ(r.spare(), static_cast<std::uint16_t>(before[101] | before[102] << 8));

    BandRateTable b{};
    for (std::size_t i = 0; i < BandRateTable::Size; ++i) b.bytes[i] = static_cast<std::uint8_t>(i * 13 + 1);
    const auto bandBefore = b.bytes;
    b.setAreaCode(3, 21, 555);
    b.setFirst(1, 9);
    for (std::size_t i = 0; i < BandRateTable::Size; ++i) {
        if (i == 307 || i == 308 || i == 1067 || i == 1068) continue;
        ASSERT_EQ(b.bytes[i], bandBefore[i]) << "byte " << i;
    }
}

TEST(RateRecordHead, NumbersOutOfRangeReadZeroAndStoreNothing) {
    RateTable r{};
    r.bytes.fill(0x11);
    const auto before = r.bytes;
    r.setCol1(0, 5);
    r.setCol1(17, 5);
    r.setCol5(9, 5);
    r.setCol6(9, 5);
    r.setPeriodStart(0, 5);
    r.setPeriodEnd(5, 5);
    EXPECT_EQ(r.bytes, before);
    EXPECT_EQ(r.col1(17), 0);
    EXPECT_EQ(r.col6(9), 0);
    EXPECT_EQ(r.periodDiscount(5), 0);

    BandRateTable b{};
    b.bytes.fill(0x22);
    const auto bandBefore = b.bytes;
    b.setAreaCode(13, 1, 5);
    b.setAreaCode(1, 41, 5);
    b.setAreaCode(0, 1, 5);
    b.setFirst(13, 5);
    b.setOther(0, 5);
    EXPECT_EQ(b.bytes, bandBefore);
    EXPECT_EQ(b.areaCode(12, 41), 0);
    EXPECT_EQ(b.first(0), 0);
}

TEST(RateRecordHead, EverySixteenBitValueStaysAsStored) {
    RateTable r{};
    for (std::uint32_t v = 0; v <= 0xFFFF; v += 0x0101) {
        r.setCol3(5, static_cast<std::int16_t>(v));
        EXPECT_EQ(static_cast<std::uint16_t>(r.col3(5)), v);
        r.setCol5(1, static_cast<std::uint16_t>(v));
        EXPECT_EQ(r.col5(1), v);
    }
    // A five-digit value in col3, outside any picture, is kept as it is.
    record::PutWord(r.bytes, 171, 54321);
    EXPECT_EQ(static_cast<std::uint16_t>(r.col3(1)), 54321);
}

}  // namespace
}  // namespace vosk
