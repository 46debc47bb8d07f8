// The setup editor's own part of the record editor: its field table bound to
// the record and its amounts, the warning about unset initial passwords, the
// CDR/ACD check and the save of an accepted Edit, and the printed list.
#include "setup/SetupEditor.h"

#include "setup/RecordEditor.h"
#include "setup/SetupChecks.h"
#include "setup/SetupFields.h"
#include "setup/SetupList.h"
#include "setup/SetupRecord.h"
#include "process/Settings.h"

namespace vosk {

const std::vector<std::string>& SetupHelpLines() {
    static const std::vector<std::string> lines = TableHelpLines(SetupFieldTable(), 1);
    return lines;
}

void runSetupEditor(UtilityContext& ctx) {
    SetupRecord record;
    SetupAmounts amounts;

    RecordEditorSteps steps;
    steps.fileName = SetupFileName;
    steps.listHeader = std::string(SetupListHeader);
    UseFieldTable(steps, SetupFieldTable(), record, &amounts);
    steps.load = [&] {
        return loadSetup(record, amounts, ctx.settings.initialSystemPassword, ctx.settings.initialSwitchPassword);
    };
    // A new record takes the initial passwords: when one is not set the user
    // hears it before the record is offered, not from the recorder.
    steps.entered = [&](const RecordLoad& load) {
        if (load.status == ReadStatus::Complete) return;
        const std::vector<std::string> unset = UnsetPasswordsText(ctx.settings);
        if (!unset.empty()) ShowRefusalWindow(ctx.screen, WarningWindow(unset));
    };
    steps.check = [&] { return checkSetupBeforeSave(record); };
    steps.save = [&] {
        amountsToRecord(amounts, record);
        return saveSetup(record);
    };
    steps.list = [&](const ListLineSink& sink) { printSetupList(record, sink); };

    RunRecordEditor(ctx, steps);
}

}  // namespace vosk
