// The small modal windows an editor opens when a record is not saved: a
// framed window with a header, a few lines of text at fixed places, any key
// to go on. The windows are data (built by the save checks and by
// SaveOutcomeWindow) so the texts can be checked without a screen, and one
// routine shows them all.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "files/AtomicFile.h"

namespace vosk {

class Screen;

struct WindowLine {
    int col = 0;  // 1-based screen position of the first character
    int row = 0;
    std::string text;
};

struct RefusalWindow {
    int left = 0, top = 0, right = 0, bottom = 0;  // frame corners, inclusive
    int frameFg = 15, frameBg = 4;                 // window, frame and header
    std::string header;
    int textFg = 15, textBg = 4;  // the lines
    std::vector<WindowLine> lines;
};

// Opens the window as an editor window (double frame), writes its lines,
// waits for any key and closes it, so the screen under it comes back.
void ShowRefusalWindow(Screen& screen, const RefusalWindow& window);

// The window that tells the user how a save went: none for a clean save; a
// red "ERROR" window with the reason and "Record not saved " for a failed
// one; a "WARNING" window when the file was replaced but not confirmed on
// disk. Long reasons are wrapped inside the window.
std::optional<RefusalWindow> SaveOutcomeWindow(const Outcome& result);

// The red "ERROR" window of a save that found the record changed on disk in
// the same fields since the editor read it (records/RecordMerge.h): the
// fields by name, "Name was changed by another program since you opened this
// table", what the next save does, and "Record not saved ". valuesKept: the
// editor keeps what the user typed, so the next F9 saves it over the other
// program's values; otherwise the editor shows the record as it is saved.
RefusalWindow ChangedRecordWindow(const std::vector<std::string>& fields, bool valuesKept);

// The "WARNING" window an editor shows on entry when its file is there but
// could not be read: that it exists, the reader's reason, and that the
// editor shows a new record which a save will not write over that file.
RefusalWindow UnreadFileWindow(const std::string& fileName, const std::string& reason);

// A "WARNING" window (black on light grey) holding the given lines, each
// wrapped to the window's width; at most 12 lines in all.
RefusalWindow WarningWindow(const std::vector<std::string>& text);

}  // namespace vosk
