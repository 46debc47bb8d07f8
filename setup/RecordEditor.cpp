#include "setup/RecordEditor.h"

#include "windows/EditorFrame.h"

namespace vosk {

void RunRecordEditor(UtilityContext& ctx, const RecordEditorSteps& steps) {
    // The frame's defaults are these editors': title, window 2,6-76,23, the
    // status window and clock, legends, explosion at 8 ms a stage, help at
    // column 2, rows 3 to 25.
    EditorFrameSettings settings;
    settings.helpLines = steps.helpLines;
    settings.listHeader = steps.listHeader;

    EditorHooks hooks;
    bool entering = true;  // the load on entry says when the file could not be read; the one on leaving not
    hooks.load = [&] {
        const RecordLoad load = steps.load();
        if (entering && ExistsUnread(load))
            ShowRefusalWindow(ctx.screen, UnreadFileWindow(steps.fileName, load.message));
        if (entering && steps.entered) steps.entered(load);
        entering = false;
    };
    hooks.buildFields = steps.buildFields;
    hooks.acceptEdit = [&](Screen& screen) {
        const BaseSave<RefusalWindow> save = steps.save();
        if (save.status == Status::Conflict)
            ShowRefusalWindow(screen, ChangedRecordWindow(save.conflicts, !steps.reloadAfterEdit));
        else if (save.status == Status::Refused) ShowRefusalWindow(screen, *save.refusal);
        else if (std::optional<RefusalWindow> outcome = SaveOutcomeWindow(save)) ShowRefusalWindow(screen, *outcome);
        else ShowNotice(screen, settings.notice, SavedNotice(steps.fileName));
    };
    if (steps.reloadAfterEdit)
        hooks.afterEdit = [&](EntryScreen& e) {
            (void)steps.load();  // a file that cannot be read was said on entry
            e.draw();
        };
    hooks.listBody = [&](ListPrinter& lists) { steps.list(ListPrinterSink(lists)); };

    RunEditorFrame(ctx, settings, hooks);
}

}  // namespace vosk
