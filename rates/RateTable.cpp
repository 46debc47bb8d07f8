#include "rates/RateTable.h"

namespace vosk {

namespace {

// Where each column starts in the 267-byte image.
enum Column : std::size_t { Col1 = 107, Col2 = 139, Col3 = 171, Col4 = 203, Col5 = 235, Col6 = 251 };

static_assert(Col1 == RateHead::Size);
static_assert(Col6 + 2 * RateTable::ShortRows == RateTable::Size);

}  // namespace

// Accessor bodies: one line each; a row out of range reads 0 and stores nothing.
#define VOSK_COLUMN(get, set, type, column, rows)                                                                \
    type RateTable::get(std::size_t row) const { return static_cast<type>(word(elementAt(column, rows, row))); } \
    void RateTable::set(std::size_t row, type v) {                                                               \
        putWord(elementAt(column, rows, row), static_cast<std::uint16_t>(v));                                    \
    }

VOSK_COLUMN(col1, setCol1, std::int16_t, Col1, LongRows)
VOSK_COLUMN(col2, setCol2, std::int16_t, Col2, LongRows)
VOSK_COLUMN(col3, setCol3, std::int16_t, Col3, LongRows)
VOSK_COLUMN(col4, setCol4, std::int16_t, Col4, LongRows)
VOSK_COLUMN(col5, setCol5, std::uint16_t, Col5, ShortRows)
VOSK_COLUMN(col6, setCol6, std::int16_t, Col6, ShortRows)

#undef VOSK_COLUMN

}  // namespace vosk
