// The actions behind voskutil's main menu entries: the editors of setup/ and
// rates/ and the rate-file maker, wired into the main loop (programs/Voskutil)
// here, above them all, so that the window kit never reaches up into the
// editors.
#pragma once

#include "programs/Voskutil.h"

namespace vosk {

// One action per menu entry; an entry whose action is not built yet stays
// empty and returns straight to the menu.
VoskutilActions MakeVoskutilActions();

}  // namespace vosk
