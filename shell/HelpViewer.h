// The help viewer: shows a topic of an open help file in a framed window at
// the file's place, turns pages, selects and follows cross-references, goes
// back through the history and offers the topic index list. The window is a
// window of the screen's stack: on leaving it is closed and the screen
// beneath comes back exactly. Keys come from the file's key reader, so an
// editor's clock keeps ticking while help waits.
//
// Keys: Left/Right previous/next cross-reference on the page, Up/Down one on
// an earlier/later line (wrapping within the page), PgUp/PgDn, Home/End
// first/last page, Enter follows the selected cross-reference, Alt-F1 or
// BackSpace goes back, F1 opens the index list, Esc leaves.
#pragma once

#include "shell/HelpFile.h"

namespace vosk {

class Screen;

// Shows the topic until the user leaves help. Topic 0, a topic above the
// file's count or one without text shows nothing, so an entry screen's F1
// routine can hand over a field's help index as it is.
void ShowHelp(Screen& screen, HelpFile& help, int topic);

}  // namespace vosk
