// The comm editor: the main menu's "   Edit Comm. Data File". It shows the
// CommRecord of vcomm.dat, the settings of COM1 to COM4, on one entry screen
// of 24 fields inside the editor frame, the port blocks visited COM1, COM3,
// COM2, COM4, and saves the record whole when an Edit is accepted and its
// eight buffers add up to at most 15000 bytes.
//
// Invariants: after every Edit, saved, refused or abandoned, the record is
// read again from vcomm.dat and every field redrawn, so the screen always
// shows what the file holds (a new record while there is no file). A failed
// save is reported in a window and leaves the old file in place.
#pragma once

#include <string>
#include <vector>

#include "windows/UtilityContext.h"

namespace vosk {

// The help band's texts, line k for field k in tab order.
const std::vector<std::string>& CommHelpLines();

// Runs the editor in the current directory until the user quits its bar.
void runCommEditor(UtilityContext& ctx);

}  // namespace vosk
