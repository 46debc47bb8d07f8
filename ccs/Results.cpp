#include "ccs/Results.h"

#include "ccs/CalculatorSession.h"
#include "windows/FramedWindow.h"
#include "windows/PrinterFailure.h"

namespace vosk {

namespace {

constexpr std::uint8_t kReportAttr = MakeAttr(Colour::Yellow, Colour::Black);
constexpr std::uint8_t kPromptTextAttr = MakeAttr(Colour::Black, Colour::Green);

void ShowPaperPrompt(Screen& screen) {
    OpenFramedWindow(screen, {.settings = CcsWindows,
                              .left = 3,
                              .top = 10,
                              .right = 75,
                              .bottom = 14,
                              .fg = Colour::Yellow,
                              .bg = Colour::Green});
    screen.writeAt(5, 12, PaperPromptText, kPromptTextAttr);
    screen.pause(500);
    screen.waitKey();  // any key, Esc too, starts the printing
    CloseTopWindow(screen);
}

}  // namespace

void ReportLine(CalculatorSession& session, ReportTarget target, std::string_view text) {
    if (target == ReportTarget::Screen) {
        session.screen.setTextAttr(kReportAttr);
        session.screen.write(text);
        return;
    }
    if (session.paperPromptPending) {
        ShowPaperPrompt(session.screen);
        session.paperPromptPending = false;
    }
    session.printer.writeLine(text);
}

void PrintSeparator(CalculatorSession& session) { ReportLine(session, ReportTarget::Printer, ReportSeparator); }

bool AskPrint(Screen& screen) {
    OpenFramedWindow(screen, {.settings = CcsWindows,
                              .left = 1,
                              .top = 22,
                              .right = 80,
                              .bottom = 25,
                              .fg = Colour::Yellow,
                              .bg = Colour::Green});
    screen.writeAt(8, 23, PrintOfferText, kPromptTextAttr);
    KeyWord k = screen.waitKey();
    CloseTopWindow(screen);
    std::uint8_t c = KeyChar(k);
    return c == 'P' || c == 'p';
}

bool ShowResults(CalculatorSession& session, SizingKind kind, const SizingResult& result) {
    const ReportTexts texts = MakeReportTexts(kind, result, session.inputs);
    Screen& screen = session.screen;
    bool printing = false, printed = false;
    bool cursorWasVisible = screen.cursorVisible();
    for (;;) {
        if (!printing) {
            OpenFramedWindow(screen, {.settings = CcsWindows,
                                      .left = 5,
                                      .top = 5,
                                      .right = 78,
                                      .bottom = 18,
                                      .fg = Colour::LightGrey,
                                      .bg = Colour::Black,
                                      .header = " Results "});
            screen.showCursor(false);
        }
        for (const std::string& t : texts)
            ReportLine(session, printing ? ReportTarget::Printer : ReportTarget::Screen, t);
        if (printing) {
            PrintSeparator(session);
            printing = false;
            // A failed job is dropped and offered again once the user has
            // read why; a good one ends the dialogue.
            ShowPrintingNotice(screen, CalculatorNotice, session.printer);
            printed = ReportPrinterResult(screen, CcsWindows, session.printer.endJob());
            if (printed) break;
        }
        if (!printed && AskPrint(screen)) {
            printing = true;
            continue;
        }
        break;
    }
    screen.showCursor(cursorWasVisible);
    return printed;
}

}  // namespace vosk
