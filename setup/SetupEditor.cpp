// The setup editor's own part of the record editor: its field table bound to
// the record and its amounts, the warning about unset initial passwords, the
// CDR/ACD check and the save of an accepted Edit over the record as it was
// read, and the printed list.
#include "setup/SetupEditor.h"

#include "process/Settings.h"
#include "setup/RecordEditor.h"
#include "setup/SetupChecks.h"
#include "setup/SetupFields.h"
#include "setup/SetupList.h"
#include "setup/SetupRecord.h"

namespace vosk {

const std::vector<std::string>& SetupHelpLines() {
    static const std::vector<std::string> lines = TableHelpLines(SetupFieldTable(), 1);
    return lines;
}

void runSetupEditor(UtilityContext& ctx) {
    SetupRecord record;
    SetupAmounts amounts;
    std::vector<std::uint8_t> base;  // sup.dat's record as last read or saved

    RecordEditorSteps steps;
    steps.fileName = SetupFileName;
    steps.listHeader = std::string(SetupListHeader);
    UseFieldTable(steps, SetupFieldTable(), record, &amounts);
    steps.load = [&] {
        const RecordLoad load =
            loadSetup(record, amounts, ctx.settings.initialSystemPassword, ctx.settings.initialSwitchPassword);
        base.assign(record.bytes.begin(), record.bytes.end());
        return load;
    };
    // A new record takes the initial passwords: when one is not set the user
    // hears it before the record is offered, not from the recorder.
    steps.entered = [&](const RecordLoad& load) {
        if (load.ok()) return;
        const std::vector<std::string> unset = UnsetPasswordsText(ctx.settings);
        if (!unset.empty()) ShowRefusalWindow(ctx.screen, WarningWindow(unset));
    };
    // The typed amounts reach a copy of the record; it becomes the record
    // once saved, merged or tried, so a refused Edit leaves the counts alone.
    steps.save = [&] {
        SetupRecord mine = record;
        amountsToRecord(amounts, mine);
        BaseSaveSteps<RefusalWindow> save;
        save.path = SetupFileName;
        save.merge = MergerOf(SetupFieldTable());
        save.readDisk = [](std::span<std::uint8_t> disk) { return ReadRecordImage(SetupFileName, disk).ok(); };
        save.check = [&] { return checkSetupBeforeSave(mine); };
        save.write = [&] { return saveSetup(mine); };
        BaseSave<RefusalWindow> saved = SaveOverBase(save, base, mine.bytes);
        if (saved.merged) amounts = amountsFromRecord(mine);
        if (saved.merged || saved.tried()) record = mine;
        return saved;
    };
    steps.list = [&](const ListLineSink& sink) { printSetupList(record, sink); };

    RunRecordEditor(ctx, steps);
}

}  // namespace vosk
