#include "windows/PrinterFailure.h"

#include <algorithm>
#include <string>
#include <vector>

#include "text/TextWrap.h"

namespace vosk {

namespace {

constexpr int MaxTextWidth = 70;
constexpr std::string_view AnyKeyText = "Press any key to continue";

// The message in lines of at most MaxTextWidth, at most four of them.
std::vector<std::string> WrapMessage(std::string_view message) {
    std::vector<std::string> lines = WrapText(message, MaxTextWidth);
    if (lines.size() > 4) {  // room enough for any printer message
        lines.resize(4);
        lines.back() = lines.back().substr(0, MaxTextWidth - 3) + "...";
    }
    if (message.empty()) lines = {"Printing failed"};
    return lines;
}

}  // namespace

void ShowPrinterFailure(Screen& screen, const ProgramWindowSettings& settings, std::string_view message) {
    std::vector<std::string> lines = WrapMessage(message);
    std::size_t widest = AnyKeyText.size();
    for (const std::string& l : lines) widest = std::max(widest, l.size());
    int width = static_cast<int>(widest) + 6;  // frame, and two blanks each side
    int height = static_cast<int>(lines.size()) + 5;
    int left = 40 - width / 2;
    int right = left + width - 1;
    int top = 9;
    int bottom = top + height - 1;
    const std::uint8_t attr = MakeAttr(Colour::White, Colour::Red);

    bool cursorWasVisible = screen.cursorVisible();
    OpenFramedWindow(screen, {.settings = settings,
                              .left = left,
                              .top = top,
                              .right = right,
                              .bottom = bottom,
                              .fg = Colour::White,
                              .bg = Colour::Red,
                              .header = " Printer "});
    screen.showCursor(false);
    int row = top + 2;
    for (const std::string& l : lines) screen.writeAt(left + 3, row++, l, attr);
    screen.writeAt(left + 3, row + 1, AnyKeyText, attr);
    screen.waitKeyboardKey();
    CloseTopWindow(screen);
    screen.showCursor(cursorWasVisible);
}

void ShowPrintingNotice(Screen& screen, const NoticePlace& place, const Printer& printer) {
    ShowNotice(screen, place, printer.printingNotice());
    screen.refresh();
}

bool ReportPrinterResult(Screen& screen, const ProgramWindowSettings& settings, const Outcome& result) {
    if (!result.ok()) ShowPrinterFailure(screen, settings, result.message);
    return result.ok();
}

}  // namespace vosk
