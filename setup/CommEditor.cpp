// The comm editor's own part of the record editor: its field table bound to
// the four port blocks, the buffer check and save of an accepted Edit, the
// re-reading after every Edit, and the printed list.
#include "setup/CommEditor.h"

#include "setup/CommChecks.h"
#include "setup/CommFields.h"
#include "setup/CommList.h"
#include "setup/CommRecord.h"
#include "setup/RecordEditor.h"

namespace vosk {

const std::vector<std::string>& CommHelpLines() {
    static const std::vector<std::string> lines = TableHelpLines(CommFieldTable(), 1);
    return lines;
}

void runCommEditor(UtilityContext& ctx) {
    CommRecord record;

    RecordEditorSteps steps;
    steps.fileName = CommFileName;
    steps.listHeader = std::string(CommListHeader);
    UseFieldTable(steps, CommFieldTable(), record);
    steps.load = [&] { return loadComm(record); };
    steps.check = [&] { return checkCommBeforeSave(record); };
    steps.save = [&] { return saveComm(record); };
    steps.list = [&](const ListLineSink& sink) { printCommList(record, sink); };
    // The screen shows what the file holds, whatever the Edit did.
    steps.reloadAfterEdit = true;

    RunRecordEditor(ctx, steps);
}

}  // namespace vosk
