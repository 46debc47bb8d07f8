// The setup record's field table: every field of sup.dat in the text form's
// order, each row with its rule, kind, accessors, place on the setup
// editor's one entry screen, help line and topic (records/FieldTable.h). The
// ten hundredths fields are edited through the editor's SetupAmounts, which
// reach the record only through amountsToRecord before a save.
#pragma once

#include <vector>

#include "records/FieldTable.h"
#include "setup/SetupRecord.h"

namespace vosk {

using SetupField = RecordField<SetupRecord, SetupAmounts>;

// 35 rows: the 34 fields of the entry screen in Tab order, then "Count
// Internal", which only the printed list and the text form show.
const std::vector<SetupField>& SetupFieldTable();

}  // namespace vosk
