#include "windows/FramedWindow.h"

#include <string>

namespace vosk {

void OpenFramedWindow(Screen& screen, const ProgramWindowSettings& settings, int left, int top, int right, int bottom,
                      int fg, int bg, std::string_view header) {
    WindowSettings& ws = screen.windowSettings();
    ws.frame = settings.frame;
    ws.shadow = true;
    ws.sound = false;
    ws.explode = settings.explode;
    ws.stageDelayMs = settings.delayBase / 4;
    std::uint8_t attr = MakeAttr(fg, bg);
    screen.openWindow(WindowSpec{left, top, right, bottom, attr, attr, attr, std::string(header), true});
}

void CloseTopWindow(Screen& screen) { screen.closeTopWindow(); }

}  // namespace vosk
