#include "programs/Voskutil.h"

#include <utility>

#include "printing/ListPrinter.h"
#include "windows/StatusClock.h"

namespace vosk {

MainMenu VoskutilMenu(bool monochrome) {
    MainMenu m;
    m.headings = {"    The Vosk Utility Menu   ", "         Main Menu          "};
    m.entries = {"   Edit Standard Rate tables", "   Edit Band type Rate table", "   Make Rate tables",
                 "   Edit Setup table ",         "   Edit Comm. Data File",      "   Quit"};
    m.letterPrefix = true;
    m.columns = 1;
    m.left = 0;  // centred
    m.top = 3;
    m.boxStyle = MainMenuStyle::BlockTop;
    m.sideMargin = 5;
    m.colours.headingText = Colour::White;
    m.colours.normalText = Colour::LightGrey;
    m.colours.highlightBg = monochrome ? Colour::White : Colour::Red;
    m.colours.boxBg = monochrome ? Colour::Black : Colour::Blue;
    m.colours.frame = monochrome ? Colour::Black : Colour::LightCyan;
    m.escEnds = false;
    m.saveScreen = false;
    return m;
}

void DrawVoskutilBackground(Screen& screen) {
    screen.setTextAttr(MakeAttr(Colour::LightGrey, Colour::Black));
    screen.clear(MakeAttr(Colour::LightGrey, Colour::Black));
    screen.fillRect(1, 1, ScreenCols, ScreenRows - 1, 176, MakeAttr(Colour::White, Colour::Black));
}

int RunVoskutil(Screen& screen, const VoskutilActions& actions, const InstallationSettings& settings,
                const PrinterOpener& openPrinter) {
    // 1. The screen has started with the device; the display kind is fixed.
    const bool monochrome = screen.monochrome();
    // 2. The date of every list header, read once.
    const PrintDate printDate = PrintDateOf(screen.now());
    // 3. The clock's start position.
    StatusClock clock(screen);
    clock.moveHome();
    // 4. The start-up line and its pause; keys typed at it are dropped.
    screen.writeLine(StartupLine);
    screen.pauseDroppingKeys(StartupPauseMs);
    // 5. The printer, open for the whole run.
    std::unique_ptr<Printer> printer = openPrinter(settings);
    if (!printer) printer = OpenPrinter(settings);
    ListPrinter lists(printDate, *printer);
    UtilityContext context{screen, clock, *printer, lists, settings};
    // 6. The menu for the display kind, then the main loop.
    const MainMenu menu = VoskutilMenu(monochrome);
    const std::function<void(UtilityContext&)>* byEntry[] = {
        &actions.editStandardRates, &actions.editBandRates, &actions.makeRates, &actions.editSetup, &actions.editComm,
    };

    int choice = VoskutilEntry::EditStandardRates;
    for (;;) {
        DrawVoskutilBackground(screen);
        if (!context.menuNotice.empty()) ShowNotice(screen, MenuNoticePlace, std::exchange(context.menuNotice, {}));
        int chosen = ShowMainMenu(screen, menu, choice);
        if (chosen == VoskutilEntry::Quit) break;
        if (chosen < 1 || chosen > VoskutilEntry::EditComm) continue;
        const auto& action = *byEntry[chosen - 1];
        if (action) action(context);
        // Whatever the action did with the clock, the menu's run keeps it home.
        clock.moveHome();
    }

    screen.clear(MakeAttr(Colour::LightGrey, Colour::Black));
    screen.gotoXY(1, 1);
    screen.showCursor(true);
    screen.refresh();
    return 0;
}

}  // namespace vosk
