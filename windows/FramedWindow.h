// The one pair of routines through which both programs open and close their
// own windows (editor windows, "Status", "ERROR", the calculator's windows).
// Each program hands in its own window settings; the pair installs them and
// asks the window service for a framed window in one attribute.
#pragma once

#include <string_view>

#include "screen/Screen.h"

namespace vosk {

// A program's window settings: shadow on, sound off, exploding on or off,
// delay per stage = delay base div 4, and the frame set.
struct ProgramWindowSettings {
    FrameSet frame = DefaultFrame;
    bool explode = true;
    int delayBase = 32;
};

// The editors of voskutil: double lines all round.
inline constexpr ProgramWindowSettings EditorWindows{DoubleFrame, true, 32};
// ccscalc keeps the service's default frame set.
inline constexpr ProgramWindowSettings CalculatorWindows{DefaultFrame, true, 32};

// One window of a program: its settings, where it stands (1-based, the
// frame included), its colours (window, frame and header all in fg + 16 x bg)
// and its header (empty: none).
struct FramedWindow {
    const ProgramWindowSettings& settings;
    int left, top, right, bottom;
    int fg, bg;
    std::string_view header = {};
};

// Opens window on screen; the cursor's writing area becomes its interior.
void OpenFramedWindow(Screen& screen, const FramedWindow& window);

// Erases the top window so that the screen it covered returns.
void CloseTopWindow(Screen& screen);

}  // namespace vosk
