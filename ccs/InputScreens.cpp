#include "ccs/InputScreens.h"

#include "ccs/Results.h"
#include "windows/FramedWindow.h"
#include "windows/Notice.h"

namespace vosk {

namespace {

struct ScreenTexts {
    const char* title;
    const char* explanation[3];
    const char* legend;
    const char* countPrompt;
    const char* countPicture;
    std::uint16_t countHighest;
    std::uint16_t durationLowest;
    InputHelp countHelp;
};

const ScreenTexts& TextsOf(SizingKind kind) {
    static const ScreenTexts agents{
        .title = "                      Given Agents, Compute Trunks and Calls  ",
        .explanation = {"Enter information needed to compute the optimum number of trunks for your ",
                        "system and the maximum number of calls your system can handle given that  ",
                        "you know the number of agents.                                            "},
        .legend = "     ESC: Abort      F9: Process     F5: Clear field       F6: Clear EOF        ",
        .countPrompt = " Number of Agents         ",
        .countPicture = "99",
        .countHighest = 99,
        .durationLowest = 0,
        .countHelp = {.line1 = " The number of agents required to answer all calls.", .line2 = "(1-99)"}};
    static const ScreenTexts trunks{
        .title = "                      Given Trunks, Compute Agents and Calls  ",
        .explanation = {"Enter information needed to compute the number of agents needed to handle ",
                        "all calls and the maximum number of calls which can be handled given that ",
                        "you know the number of trunks.                                            "},
        .legend = "     ESC: Abort      F9: Save        F5: Clear field       F6: Clear EOF        ",
        .countPrompt = " Number of Trunks         ",
        .countPicture = "99",
        .countHighest = 99,
        .durationLowest = 1,
        .countHelp = {.line1 = " The optimum number of trunks needed to handle the calls with 1 of 100",
                      .line2 = " calls blocked in busy hour.   (1-99)"}};
    static const ScreenTexts calls{
        .title = "                      Given Calls, Compute Trunks and Agents ",
        .explanation = {"Enter information needed to compute the optimum number of trunks for your ",
                        "system and the number of agents required to answer all calls given that   ",
                        "you know the number of calls which can be handled.                        "},
        .legend = "     ESC: Abort      F9: Save        F5: Clear field       F6: Clear EOF        ",
        .countPrompt = " Number of Calls          ",
        .countPicture = "9999",
        .countHighest = 9999,
        .durationLowest = 1,
        .countHelp = {.line1 = " The maximum number of calls which can be handled.", .line2 = ""}};
    switch (kind) {
        case SizingKind::GivenTrunks: return trunks;
        case SizingKind::GivenCalls: return calls;
        case SizingKind::GivenAgents: break;
    }
    return agents;
}

const std::string kBlankRow(ScreenCols, ' ');

void DrawHeader(Screen& screen, const char* title, const char* const* lines, const char* row6) {
    screen.clear(0x07);
    screen.writeAt(1, 1, title, CcsAttr::Title);
    for (int i = 0; i < 3; ++i) screen.writeAt(1, 3 + i, lines[i], CcsAttr::Explanation);
    screen.writeAt(1, 6, row6, CcsAttr::Explanation);
    screen.writeAt(1, 25, kBlankRow, CcsAttr::HelpRow);
}

// The given count of kind: the one count field its screen fills.
std::uint16_t& CountOf(SizingInputs& in, SizingKind kind) {
    switch (kind) {
        case SizingKind::GivenTrunks: return in.trunks;
        case SizingKind::GivenCalls: return in.calls;
        case SizingKind::GivenAgents: break;
    }
    return in.agents;
}

}  // namespace

void DrawCalcScreen(Screen& screen, std::optional<SizingKind> kind) {
    if (!kind) {
        static const char* const lines[3] = {
            "Use the cursor keys to select the desired calculation.",
            "A description of the calculation will be described at the bottom of screen.",
            "Type The Escape Key To Exit to DOS.                                      "};
        DrawHeader(screen, "                      Corvane RAD Iravivavad     ", lines, "");
        screen.writeAt(1, 6, kBlankRow, CcsAttr::Explanation);
        screen.fillRect(1, 8, ScreenCols, 22, ShadeChar, CcsAttr::Shade);
        return;
    }
    const ScreenTexts& t = TextsOf(*kind);
    DrawHeader(screen, t.title, t.explanation,
               "Type The Escape Key To Exit to Main Menu.                                 ");
    // Only the calls screen shades rows 23 to 25; its help lines cover 24 and 25.
    screen.fillRect(1, 8, ScreenCols, *kind == SizingKind::GivenCalls ? 25 : 22, ShadeChar, CcsAttr::Shade);
    OpenFramedWindow(screen, {.settings = CcsWindows,
                              .left = 16,
                              .top = 9,
                              .right = 65,
                              .bottom = 20,
                              .fg = Colour::LightGrey,
                              .bg = Colour::Blue});
    screen.writeAt(1, 22, t.legend, CcsAttr::Legend);
}

InputHelp InputHelpText(SizingKind kind, int field) {
    switch (field) {
        case 1: return TextsOf(kind).countHelp;
        case 2: return {" The average duration of a call. (Minutes)", " (1-60 Minutes)"};
        case 3: return {" The average duration of a call. (Seconds)", " (0-60 Seconds)"};
        case 4: return {" The agerage Wrap time on calls.  (Minutes)", " (0-60 Minutes)"};
        case 5: return {" The agerage Wrap time on calls.  (Seconds)", " (0-60 Seconds)"};
        case 6:
            return {"In a given hour, what percent of the time will the agents be  ",
                    "unavailable to take calls (ie: on breaks, on Non Acd calls, etc.)"};
        default: return {};
    }
}

void ShowInputHelp(Screen& screen, SizingKind kind, int field) {
    InputHelp h = InputHelpText(kind, field);
    screen.writeAt(1, 24, kBlankRow, CcsAttr::HelpRow);
    screen.writeAt(1, 25, kBlankRow, CcsAttr::HelpRow);
    screen.writeCentered(24, h.line1, CcsAttr::HelpRow);
    screen.writeCentered(25, h.line2, CcsAttr::HelpRow);
}

void BuildInputFields(CalculatorSession& session, SizingKind kind) {
    const ScreenTexts& t = TextsOf(kind);
    EntryScreen& e = session.entry;
    SizingInputs& in = session.inputs;
    // The six fields in Tab order; a field that may not be left empty is
    // required.
    struct InputField {
        FieldPlace place;
        std::uint16_t& value;
        std::uint16_t lowest, highest;
        bool required;
    };
    const InputField fields[] = {
        {.place = {.prompt = t.countPrompt,
                   .promptCol = 24,
                   .promptRow = 10,
                   .picture = t.countPicture,
                   .fieldCol = 52,
                   .fieldRow = 10},
         .value = CountOf(in, kind),
         .lowest = 1,
         .highest = t.countHighest,
         .required = true},
        {.place = {.prompt = " Avg. Duration       Min  Sec ",
                   .promptCol = 25,
                   .promptRow = 13,
                   .picture = "99",
                   .fieldCol = 47,
                   .fieldRow = 14},
         .value = in.durationMinutes,
         .lowest = t.durationLowest,
         .highest = 60,
         .required = true},
        {.place = {.prompt = "", .promptCol = 42, .promptRow = 13, .picture = "99", .fieldCol = 52, .fieldRow = 14},
         .value = in.durationSeconds,
         .lowest = 0,
         .highest = 60,
         .required = false},
        {.place = {.prompt = " Wrap Time Per Call   Min Sec ",
                   .promptCol = 25,
                   .promptRow = 16,
                   .picture = "99",
                   .fieldCol = 47,
                   .fieldRow = 17},
         .value = in.wrapMinutes,
         .lowest = 0,
         .highest = 60,
         .required = true},
        {.place = {.prompt = "", .promptCol = 42, .promptRow = 16, .picture = "99", .fieldCol = 52, .fieldRow = 17},
         .value = in.wrapSeconds,
         .lowest = 0,
         .highest = 60,
         .required = true},
        {.place = {.prompt = " Avg. % Time Lost Per Hour ",
                   .promptCol = 24,
                   .promptRow = 19,
                   .picture = "99",
                   .fieldCol = 52,
                   .fieldRow = 19},
         .value = in.percentLost,
         .lowest = 0,
         .highest = 99,
         .required = false},
    };
    for (const InputField& f : fields) {
        e.options().required = f.required;
        e.addWord(f.place, Binding<std::uint16_t>(f.value), f.lowest, f.highest);
    }
}

void RunCalculation(CalculatorSession& session, SizingKind kind) {
    Screen& screen = session.screen;
    session.kind = kind;
    session.inputs = SizingInputs{};
    session.entry.releaseFields();
    DrawCalcScreen(screen, kind);
    BuildInputFields(session, kind);
    session.entry.draw();

    int first = 0;
    for (;;) {
        EntryCommand cmd = session.entry.edit(first);
        if (cmd == EntryCommand::Quit) {
            CloseTopWindow(screen);
            DrawCalcScreen(screen);
            return;
        }
        // Every range has been checked on finishing; what is left is the one
        // pair no single range catches: no duration and no wrap time on the
        // agents screen, which would size calls from a zero divisor.
        const SizingInputs& in = session.inputs;
        if (kind == SizingKind::GivenAgents && in.durationMinutes == 0 && in.durationSeconds == 0 &&
            in.wrapMinutes == 0 && in.wrapSeconds == 0) {
            screen.beep();
            first = 1;  // back in the duration minutes
            continue;
        }
        break;
    }
    SizingResult result = RunSizing(kind, session.table, session.inputs);
    const bool printed = ShowResults(session, kind, result);
    CloseTopWindow(screen);  // Results
    CloseTopWindow(screen);  // the input window
    DrawCalcScreen(screen);
    if (printed) ShowNotice(screen, CalculatorNotice, session.printer.deliveryNotice());
}

}  // namespace vosk
