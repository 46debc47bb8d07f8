// The standard rate table editor's own part: its frame values and its one
// entry screen built from the standard table's field table, bound to the
// record buffer. The shared run does the loading, stepping, saving and the
// bar.
#include "rates/StandardRateEditor.h"

#include "rates/RateEditor.h"
#include "rates/RateFields.h"
#include "rates/RateTable.h"

namespace vosk {

namespace {

// Explosion on, 50 ms a stage.
constexpr ProgramWindowSettings StandardRateWindows{DoubleFrame, true, 200};

}  // namespace

const std::vector<std::string>& StandardRateHelpLines() {
    static const std::vector<std::string> lines = TableHelpLines(StandardRateFieldTable(), 1);
    return lines;
}

void runStandardRateEditor(UtilityContext& ctx) {
    RateTable record;
    const RecordFile file(StandardRatesFileName, RateTable::Size);

    const EditorFrameSettings settings = RateFrameSettings(1, 2, 76, 23, StandardRateWindows, StandardRateHelpLines());

    Screen& screen = ctx.screen;
    EntryScreen entry(screen);
    RateEditorScreens screens;
    screens.prepare = [&](EditorFrame& frame) { frame.prepare(entry, settings.helpLines); };
    screens.addFields = [&] { AddTableFields(entry, StandardRateFieldTable(), 1, record); };
    screens.edit = [&](EditorFrame&, bool readOnly) { return entry.edit(0, readOnly); };
    screens.draw = [&] { entry.draw(); };

    // The name is the table's first row: another name on disk is another table.
    screens.merge = MergerOf(StandardRateFieldTable(), &StandardRateFieldTable().front());
    RunRateEditor(ctx, settings, file, record.bytes, screens);
    entry.releaseFields();
}

}  // namespace vosk
