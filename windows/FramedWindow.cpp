#include "windows/FramedWindow.h"

#include <string>

namespace vosk {

void OpenFramedWindow(Screen& screen, const FramedWindow& window) {
    WindowSettings& ws = screen.windowSettings();
    ws.frame = window.settings.frame;
    ws.shadow = true;
    ws.sound = false;
    ws.explode = window.settings.explode;
    ws.stageDelayMs = window.settings.delayBase / 4;
    std::uint8_t attr = MakeAttr(window.fg, window.bg);
    screen.openWindow(WindowSpec{window.left, window.top, window.right, window.bottom, attr, attr, attr,
                                 std::string(window.header), true});
}

void CloseTopWindow(Screen& screen) { screen.closeTopWindow(); }

}  // namespace vosk
