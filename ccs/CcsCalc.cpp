#include "ccs/CcsCalc.h"

#include "ccs/CalculationMenu.h"
#include "ccs/InputScreens.h"
#include "screen/Exit.h"

namespace vosk {

namespace {

struct TitleBox {
    int left, top, right, bottom;
    std::uint8_t colour;
};

// Outermost first; the inner four follow the outer after a short pause each.
constexpr TitleBox kTitleBoxes[] = {
    {.left = 2, .top = 2, .right = 78, .bottom = 23, .colour = Colour::LightCyan},
    {.left = 4, .top = 3, .right = 76, .bottom = 21, .colour = Colour::Cyan},
    {.left = 6, .top = 4, .right = 74, .bottom = 19, .colour = Colour::Magenta},
    {.left = 8, .top = 5, .right = 72, .bottom = 17, .colour = Colour::LightRed},
    {.left = 10, .top = 6, .right = 70, .bottom = 15, .colour = Colour::Red},
};

// This product's own lines about itself (rows 10 to 12 of the title screen).
constexpr const char* kTitleLines[] = {
    "  Vosk Site Tools  ",
    "  Call centre sizing at 1 blocked call in 100  ",
    "  from the traffic table CCS.DAT  ",
};

// Whom to ask (rows 15 to 18 of the closing screen): no outside maker.
constexpr const char* kContactLines[] = {
    "  The Vosk Site Tools",
    "  Ask the administrator of your call",
    "  management site, who installed this",
    "  calculator and its traffic table.",
};

constexpr std::uint8_t kBlack = MakeAttr(Colour::LightGrey, Colour::Black);

}  // namespace

void PrepareEntryRecord(CalculatorSession& session) {
    EntryScreen& e = session.entry;
    e.releaseFields();
    e.setColours(EntryColours{0x0F, 0x70, 0x70, 0x70});
    EntryOptions o;
    o.numeric = true;
    e.setOptions(o);
    e.setCheckAllOnFinish(true);
    e.setPreEdit([&session](int field) { ShowInputHelp(session.screen, session.kind, field + 1); });
    e.setHelp(nullptr);  // F1 does nothing on the input screens
}

void ShowTitleScreen(Screen& screen) {
    screen.clear(kBlack);
    int i = 0;
    for (const TitleBox& b : kTitleBoxes) {
        screen.drawBox(b.left, b.top, b.right, b.bottom, SingleFrame, MakeAttr(b.colour, Colour::Black), kBlack);
        if (++i < 5) screen.pause(TitleBoxPauseMs);
    }
    const std::uint8_t yellow = MakeAttr(Colour::Yellow, Colour::Black);
    const std::uint8_t cyan = MakeAttr(Colour::LightCyan, Colour::Black);
    screen.writeCentered(8, "  RAD Iravivavad ", yellow);
    screen.writeCentered(9, "     ver 1.0     ", yellow);
    for (int r = 0; r < 3; ++r) screen.writeCentered(10 + r, kTitleLines[r], cyan);
    screen.pauseDroppingKeys(TitlePauseMs);  // keys typed at the title do not reach the menu
}

void ShowClosingScreen(Screen& screen) {
    while (screen.windowCount() > 0) CloseTopWindow(screen);
    screen.clear(screen.textAttr());
    OpenFramedWindow(screen, {.settings = CcsWindows,
                              .left = 10,
                              .top = 9,
                              .right = 65,
                              .bottom = 20,
                              .fg = Colour::LightGrey,
                              .bg = Colour::Blue});
    const std::uint8_t yellowOnBlue = MakeAttr(Colour::Yellow, Colour::Blue);
    screen.writeAt(11, 10, "  Thank you for using The ZUP RAD Iravivavad ", yellowOnBlue);
    screen.writeAt(11, 12, "  For further information on our growing product line ", yellowOnBlue);
    screen.writeAt(11, 13, "  of call management software, please call :", yellowOnBlue);
    for (int r = 0; r < 4; ++r) screen.writeAt(11, 15 + r, kContactLines[r], yellowOnBlue);
    screen.writeCentered(20, "  Hit Any Key To Continue ..  ", MakeAttr(Colour::Yellow, Colour::LightGrey));
    bool cursorWasVisible = screen.cursorVisible();
    screen.showCursor(false);
    screen.pause(500);
    screen.waitKey();
    CloseTopWindow(screen);
    screen.clear(screen.textAttr());
    screen.showCursor(cursorWasVisible);
    screen.refresh();
}

void RunMenuLoop(CalculatorSession& session) {
    for (;;) {
        std::optional<SizingKind> kind = ChooseCalculation(session.screen);
        if (!kind) return;  // Esc or "Exit to DOS"
        RunCalculation(session, *kind);
        PrepareEntryRecord(session);
    }
}

int CcsHaltExitCode(Status status) {
    switch (status) {
        case Status::Malformed: return CcsMalformedExit;
        case Status::ReadFailed: return CcsReadErrorExit;
        default: return CcsMissingExit;
    }
}

int RunCcsCalc(Screen& screen, const InstallationSettings& settings, const CalculatorPrinterOpener& openPrinter,
               const std::string& directory) {
    std::unique_ptr<Printer> printer = openPrinter(settings);
    CalculatorSession session(screen, *printer);
    PrepareEntryRecord(session);
    // The cursor shows only in an input field (the entry screen turns it on).
    screen.showCursor(false);
    ShowTitleScreen(screen);

    screen.setTextAttr(MakeAttr(Colour::Yellow, Colour::Black));
    session.paperPromptPending = true;
    screen.clear(screen.textAttr());
    screen.writeAt(1, 1, LoadingLine, screen.textAttr());
    screen.refresh();
    CcsLoadResult loaded = LoadCcsTable(directory);
    if (!loaded.ok()) {
        screen.clear(screen.textAttr());
        screen.gotoXY(1, 1);
        const std::string halt = CcsHaltLine(loaded);
        screen.writeLine(halt);
        screen.refresh();
        ExitProgram(CcsHaltExitCode(loaded.status), halt);
    }
    session.table = loaded.table;

    DrawCalcScreen(screen);
    RunMenuLoop(session);
    ShowClosingScreen(screen);
    return 0;
}

}  // namespace vosk
