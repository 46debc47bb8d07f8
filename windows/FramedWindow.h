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

// Window, frame and header all in fg + 16 x bg; an empty header shows none.
// The cursor's writing area becomes the window's interior.
void OpenFramedWindow(Screen& screen, const ProgramWindowSettings& settings, int left, int top, int right, int bottom,
                      int fg, int bg, std::string_view header);

// Erases the top window so that the screen it covered returns.
void CloseTopWindow(Screen& screen);

}  // namespace vosk
