// The one editor of a single-record file (sup.dat, vcomm.dat) inside the
// editor frame: its entry screen built from the record's field table, the
// warning on entry when the file is there but cannot be read, the check and
// save of an accepted Edit with its outcome window or "Saved" notice, and
// the printed list. The setup and comm editors give only what differs:
// their table, file, load, check, save and list.
//
// Invariants: the record is read on entry and again on leaving, which drops
// whatever was not saved; a save that fails is shown in a window and leaves
// the old file in place; a record its check refuses is not written. A save
// goes over the record as it was read (records/RecordMerge.h): another
// program's save since then is merged in, or, where both changed a field,
// refused in a window that names the fields.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/AtomicFile.h"
#include "records/FieldTable.h"
#include "records/RecordBytes.h"
#include "records/RecordMerge.h"
#include "setup/ListLineSink.h"
#include "windows/RefusalWindow.h"
#include "windows/UtilityContext.h"

namespace vosk {

// What one record editor does, on whatever record it edits.
struct RecordEditorSteps {
    std::string fileName;    // named in the "WARNING" window and the "Saved" notice
    std::string listHeader;  // the printed list's header
    std::vector<std::string> helpLines;
    std::function<RecordLoad()> load;                // the file into the record, which becomes the base
    std::function<void(const RecordLoad&)> entered;  // after the load on entry (may be empty)
    std::function<void(EntryScreen&)> buildFields;   // the entry screen's fields
    // The check and save of an accepted Edit over the base (SaveOverBase).
    std::function<BaseSave<RefusalWindow>()> save;
    std::function<void(const ListLineSink&)> list;  // the printed list's body
    bool reloadAfterEdit = false;                   // after every Edit the screen shows what the file holds
};

// Runs the editor until the user quits its bar.
void RunRecordEditor(UtilityContext& ctx, const RecordEditorSteps& steps);

// The steps' fields and help lines from page 1 of a field table, bound to
// the record (and the editor's amounts).
template <class Rec, class Amounts>
void UseFieldTable(RecordEditorSteps& steps, const std::vector<RecordField<Rec, Amounts>>& table, Rec& record,
                   Amounts* amounts = nullptr) {
    steps.helpLines = TableHelpLines(table, 1);
    steps.buildFields = [&table, &record, amounts](EntryScreen& e) { AddTableFields(e, table, 1, record, amounts); };
}

}  // namespace vosk
