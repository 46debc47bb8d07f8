// The field tables of the two rate records (records/FieldTable.h): the
// standard table of rates.dat and Rate1-3.dat, and the band type table of
// rates2.dat and Rate5.dat. Both begin with the rows of the shared head:
// name and description (text, help topic 111), then, after the record's own
// rows, the discount schedule (numbers, no help), at the same pictures in
// both; the standard editor shows the schedule without prompts, the band
// editor on its page 4 with them. Every number field of a rate editor is
// limited by its picture alone; the rules' ranges are what that picture
// holds, which vosktool checks.
#pragma once

#include <vector>

#include "rates/BandRateTable.h"
#include "rates/RateTable.h"
#include "records/FieldTable.h"

namespace vosk {

using RateField = RecordField<RateTable>;
using BandRateField = RecordField<BandRateTable>;

// Name, description, col1 to col4 row by row (16 rows), col5 and col6 (8
// rows), the schedule: 96 rows, all on one entry screen.
const std::vector<RateField>& StandardRateFieldTable();

// Name, description, each band's two lines of 20 area codes with its First
// and Other, the schedule: 64 rows. Pages 1 to 3 hold bands 1-6, 7-11 and
// 12 (name and description on page 1), page 4 the schedule.
const std::vector<BandRateField>& BandRateFieldTable();

}  // namespace vosk
