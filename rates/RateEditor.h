// What the two rate table editors share: one record buffer and the number of
// the record it holds, the loading rule with its beeps, and the command loop
// of the six-choice bar (View, Edit, Next, Previous, Quit, ADD) inside the
// editor frame. An editor gives only its frame values, its entry screens
// bound to the buffer, and how they are edited and drawn.
//
// Invariants:
// - The buffer holds record `recordNumber` (from 1) as last read or written,
//   the user's unsaved changes to it, or a new all-zero record (when the
//   file cannot be opened, or while an added record is not yet saved).
// - The file is reached only through one RecordFile operation at a time and
//   is never held open in between; no step reads more than one record.
// - The editor keeps the record as it read it (its base); an Edit's save
//   goes over it (records/RecordMerge.h): another program's save of the
//   same record since then is merged in, field by field, and a field both
//   changed, or another table's name at that number, refuses the save in a
//   window that names them, after which the disk's record is the base and
//   the next F9 saves the buffer over it. An ADD appends and merges nothing.
// - A failed write or append is shown in a window that names the file and
//   the reason; the file stays as it was and the buffer as it is on screen.
//   An added record that could not be appended stays a new record: the next
//   accepted Edit appends it again rather than writing it over the record
//   the editor stood on before ADD.
// - The key reader blocks on the terminal: no clock, nothing ticks.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "rates/RecordFile.h"
#include "records/RecordMerge.h"
#include "screen/EntryScreen.h"
#include "windows/EditorFrame.h"
#include "windows/UtilityContext.h"

namespace vosk {

// A rate editor's frame values: its window corners and window settings and
// its help lines, with what both share: no "Status" window, clock or
// legends, the rate help window and colours, the rate editors' bar.
EditorFrameSettings RateFrameSettings(int left, int top, int right, int bottom, ProgramWindowSettings windows,
                                      std::vector<std::string> helpLines);

// An editor's own part of the run.
struct RateEditorScreens {
    // Gives the frame's routines to the editor's entry screens.
    std::function<void(EditorFrame&)> prepare;
    // Adds every field, bound to the buffer.
    std::function<void()> addFields;
    // Runs the screens for View (read-only) or for Edit and ADD, from the
    // first field; Quit means abandon, anything else accept.
    std::function<EntryCommand(EditorFrame& frame, bool readOnly)> edit;
    // Draws the screen the action bar stands under.
    std::function<void()> draw;
    // Draws that screen again before every showing of the bar, not only
    // after Next, Previous and an abandoned ADD.
    bool drawBeforeBar = false;
    // Merges the buffer with another program's save of its record, by the
    // record's field table.
    ImageMerger merge;
};

// Runs a rate editor on `file` from its start to its shut-down (Quit, or Esc
// on the bar). `buffer` is the record's byte image that the fields edit.
void RunRateEditor(UtilityContext& ctx, const EditorFrameSettings& settings, const RecordFile& file,
                   std::span<std::uint8_t> buffer, const RateEditorScreens& screens);

}  // namespace vosk
