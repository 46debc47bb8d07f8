// The comm editor's own part of the record editor: its field table bound to
// the four port blocks, the buffer check and save of an accepted Edit over
// the record as it was read, the re-reading after every Edit, and the
// printed list.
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
    std::vector<std::uint8_t> base;  // vcomm.dat's record as last read or saved

    RecordEditorSteps steps;
    steps.fileName = CommFileName;
    steps.listHeader = std::string(CommListHeader);
    UseFieldTable(steps, CommFieldTable(), record);
    steps.load = [&] {
        const RecordLoad load = loadComm(record);
        const auto image = record.toBytes();
        base.assign(image.begin(), image.end());
        return load;
    };
    steps.save = [&] {
        auto image = record.toBytes();
        BaseSaveSteps<RefusalWindow> save;
        save.path = CommFileName;
        save.merge = MergerOf(CommFieldTable());
        save.readDisk = [](std::span<std::uint8_t> disk) { return ReadRecordImage(CommFileName, disk).ok(); };
        save.check = [&] { return checkCommBeforeSave(CommRecord::fromBytes(image)); };
        save.write = [&] { return saveComm(CommRecord::fromBytes(image)); };
        BaseSave<RefusalWindow> saved = SaveOverBase(save, base, image);
        record = CommRecord::fromBytes(image);
        return saved;
    };
    steps.list = [&](const ListLineSink& sink) { printCommList(record, sink); };
    // The screen shows what the file holds, whatever the Edit did.
    steps.reloadAfterEdit = true;

    RunRecordEditor(ctx, steps);
}

}  // namespace vosk
