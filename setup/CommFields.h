// The comm record's field table: the six fields of each port, COM1 to COM4
// in file order, each row with its rule, accessors, place on the comm
// editor's one entry screen (which visits COM1, COM3, COM2, COM4), help line
// and topic (records/FieldTable.h).
#pragma once

#include <vector>

#include "records/FieldTable.h"
#include "setup/CommRecord.h"

namespace vosk {

using CommField = RecordField<CommRecord>;

// 24 rows.
const std::vector<CommField>& CommFieldTable();

}  // namespace vosk
