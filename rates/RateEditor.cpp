#include "rates/RateEditor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "help/HelpViewer.h"
#include "windows/ActionBar.h"
#include "windows/Notice.h"
#include "windows/RefusalWindow.h"

namespace vosk {

namespace {

// Where a good save says so: the columns of the help band on row 23.
constexpr NoticePlace RateSavedNoticePlace{
    .col = 5, .row = 23, .width = 70, .attr = MakeAttr(Colour::White, Colour::Blue)};

class RateEditorRun {
public:
    RateEditorRun(EditorFrame& frame, const RecordFile& file, std::span<std::uint8_t> buffer,
                  const RateEditorScreens& screens)
        : frame_(frame), file_(file), buffer_(buffer), screens_(screens) {}

    void start() {
        recordNumber_ = 1;
        clear();
        base_.assign(buffer_.begin(), buffer_.end());
        const RecordReadResult first = file_.read(recordNumber_, buffer_);
        applyLoadingRule(first);
        // A file that is there but cannot be read starts on a new record, as
        // a missing one does, but not without a word: its save is refused.
        if (NoFile(first) && first.status != Status::Missing) unreadWarning_ = first.message;
    }

    // Once the first screen is up: why the file on disk is not shown.
    void warnIfUnread() {
        if (unreadWarning_.empty()) return;
        ShowRefusalWindow(frame_.screen(), UnreadFileWindow(file_.path(), unreadWarning_));
        unreadWarning_.clear();
    }

    void commandLoop() {
        auto view = [&] {
            screens_.edit(frame_, true);
            frame_.clearHelpBand();
        };
        auto edit = [&] {
            const bool saved = screens_.edit(frame_, false) != EntryCommand::Quit && save();
            frame_.clearHelpBand();
            if (saved) showSaved();
        };
        auto next = [&] {
            if (load(recordNumber_ + 1)) ++recordNumber_;
            screens_.draw();
        };
        auto previous = [&] {
            recordNumber_ = std::max<std::uint32_t>(1, recordNumber_ - 1);
            load(recordNumber_);
            screens_.draw();
        };
        auto add = [&] {
            // What was shown before ADD comes back when ADD is abandoned and
            // that record cannot be read again (the reload beeps and keeps
            // the buffer), so the table typed into ADD never lingers to be
            // saved by a later Edit.
            const std::vector<std::uint8_t> before(buffer_.begin(), buffer_.end());
            const bool beforeUnsaved = unsavedAddition_;
            clear();
            unsavedAddition_ = true;
            screens_.draw();
            if (screens_.edit(frame_, false) == EntryCommand::Quit) {
                std::copy(before.begin(), before.end(), buffer_.begin());
                unsavedAddition_ = beforeUnsaved;
                load(recordNumber_);
                screens_.draw();
            } else if (save()) {
                showSaved();
            }
        };
        std::function<void()> beforeBar;
        if (screens_.drawBeforeBar) beforeBar = screens_.draw;
        RunChoiceLoop(frame_.screen(), frame_.settings().bar, 24,
                      {{.letter = 'V', .run = view},
                       {.letter = 'E', .run = edit},
                       {.letter = 'N', .run = next},
                       {.letter = 'P', .run = previous},
                       {.letter = 'Q', .ends = true},
                       {.letter = 'A', .run = add}},
                      beforeBar);
    }

private:
    void clear() { std::fill(buffer_.begin(), buffer_.end(), std::uint8_t{0}); }

    // The loading rule: ok fills the buffer with the record, a file that
    // cannot be opened gives a new record, a record that is not there beeps
    // and leaves the buffer as it was.
    // True when the record was read.
    bool load(std::uint32_t number) {
        const RecordReadResult read = file_.read(number, buffer_);
        applyLoadingRule(read);
        return read.ok();
    }

    void applyLoadingRule(const RecordReadResult& read) {
        if (NoFile(read)) clear();
        if (read.status == Status::NoRecord) frame_.screen().beep();
        if (read.status != Status::NoRecord) {
            unsavedAddition_ = false;
            base_.assign(buffer_.begin(), buffer_.end());
        }
    }

    // Writes the buffer back as record recordNumber over its base, or
    // appends it when it is a new record; a failure (or a save not confirmed
    // on disk) is shown in a window, as is a record changed on disk in the
    // fields the user changed. True when the record is in the file.
    bool save() {
        Outcome result;
        if (unsavedAddition_) {
            const RecordSaveResult appended = file_.append(buffer_);
            if (appended.ok()) {
                recordNumber_ = appended.number;
                unsavedAddition_ = false;
                base_.assign(buffer_.begin(), buffer_.end());
            }
            result = appended;
        } else {
            BaseSaveSteps<RefusalWindow> steps;
            steps.path = file_.path();
            steps.merge = screens_.merge;
            steps.readDisk = [&](std::span<std::uint8_t> disk) { return file_.read(recordNumber_, disk).ok(); };
            steps.write = [&]() -> Outcome { return file_.write(recordNumber_, buffer_); };
            const BaseSave<RefusalWindow> saved = SaveOverBase(steps, base_, buffer_);
            if (saved.merged) screens_.draw();
            if (saved.status == Status::Conflict) {
                ShowRefusalWindow(frame_.screen(), ChangedRecordWindow(saved.conflicts, true));
                return false;
            }
            result = saved;
        }
        std::optional<RefusalWindow> window = SaveOutcomeWindow(result);
        if (window) ShowRefusalWindow(frame_.screen(), *window);
        return result.ok() && !window;
    }

    // "Saved rates.dat" on the help band's row, free once editing is over,
    // until the next key.
    void showSaved() { ShowNotice(frame_.screen(), RateSavedNoticePlace, SavedNotice(file_.path())); }

    EditorFrame& frame_;
    const RecordFile& file_;
    std::span<std::uint8_t> buffer_;
    std::vector<std::uint8_t> base_;  // the record as last read or saved, or the new record
    const RateEditorScreens& screens_;
    std::uint32_t recordNumber_ = 1;
    bool unsavedAddition_ = false;  // the buffer is a new record not yet appended
    std::string unreadWarning_;     // why the file could not be read on entry
};

}  // namespace

EditorFrameSettings RateFrameSettings(int left, int top, int right, int bottom, ProgramWindowSettings windows,
                                      std::vector<std::string> helpLines) {
    EditorFrameSettings s;
    s.left = left;
    s.top = top;
    s.right = right;
    s.bottom = bottom;
    s.windows = windows;
    s.helpLines = std::move(helpLines);
    s.statusWindow = false;
    s.legends = false;
    s.helpPlace = RateHelpWindow;
    s.helpColours = RateHelpColours;
    s.bar = RateActionBar();
    return s;
}

void RunRateEditor(UtilityContext& ctx, const EditorFrameSettings& settings, const RecordFile& file,
                   std::span<std::uint8_t> buffer, const RateEditorScreens& screens) {
    EditorFrame frame(ctx, settings);
    RateEditorRun run(frame, file, buffer, screens);
    if (screens.prepare) screens.prepare(frame);
    run.start();
    frame.openHelp();
    if (screens.addFields) screens.addFields();
    screens.draw();
    run.warnIfUnread();
    run.commandLoop();
    frame.close();
}

}  // namespace vosk
