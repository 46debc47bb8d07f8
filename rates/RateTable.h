// The standard rate table: one 267-byte record of rates.dat, and the single
// record of Rate1.dat, Rate2.dat and Rate3.dat. After the shared head
// (rates/RateRecord.h) come six value columns stored column after column:
// all 16 rows of col1, then all 16 of col2, col3 and col4, then the 8 rows of
// col5 and of col6. Row i of a column lies at the column's offset + 2 x (i - 1).
//
//   col1 107  16 x Integer      col4 203  16 x Integer
//   col2 139  16 x Integer      col5 235   8 x Word
//   col3 171  16 x Integer      col6 251   8 x Integer
#pragma once

#include <cstddef>
#include <cstdint>

#include "rates/RateRecord.h"

namespace vosk {

inline constexpr const char* StandardRatesFileName = "rates.dat";

struct RateTable : RateRecord<267> {
    static constexpr std::size_t LongRows = 16;  // col1 to col4
    static constexpr std::size_t ShortRows = 8;  // col5 and col6

    // Rows 1 to 16.
    std::int16_t col1(std::size_t row) const;
    void setCol1(std::size_t row, std::int16_t v);
    std::int16_t col2(std::size_t row) const;
    void setCol2(std::size_t row, std::int16_t v);
    std::int16_t col3(std::size_t row) const;
    void setCol3(std::size_t row, std::int16_t v);
    std::int16_t col4(std::size_t row) const;
    void setCol4(std::size_t row, std::int16_t v);
    // Rows 1 to 8; col5 alone is unsigned.
    std::uint16_t col5(std::size_t row) const;
    void setCol5(std::size_t row, std::uint16_t v);
    std::int16_t col6(std::size_t row) const;
    void setCol6(std::size_t row, std::int16_t v);
};

static_assert(sizeof(RateTable) == RateTable::Size, "a RateTable is exactly its 267-byte image");

}  // namespace vosk
