#include "windows/EditorFrame.h"

#include <cstdint>

#include "screen/Exit.h"
#include "windows/PrinterFailure.h"
#include "windows/StatusClock.h"

namespace vosk {

namespace {

constexpr std::uint8_t kPattern = 176;  // ░
constexpr std::uint8_t kPatternAttr = MakeAttr(15, 0);
constexpr std::uint8_t kFrameAttr = MakeAttr(7, 1);
constexpr std::uint8_t kLegendAttr = MakeAttr(3, 1);
constexpr std::uint8_t kBandAttr = MakeAttr(7, 3);
constexpr std::uint8_t kBandTextAttr = MakeAttr(0, 3);
constexpr int kBandRow = 23;

// The title centred in a rule of `width` characters 196, starting at
// position (width - length) div 2 + 1.
std::string TitleRule(const std::string& title, int width) {
    std::string rule(static_cast<std::size_t>(width > 0 ? width : 0), static_cast<char>(196));
    int start = (width - static_cast<int>(title.size())) / 2;
    for (std::size_t i = 0; i < title.size(); ++i) {
        int at = start + static_cast<int>(i);
        if (at >= 0 && at < width) rule[static_cast<std::size_t>(at)] = title[i];
    }
    return rule;
}

void PatternRow(Screen& screen, int row) { screen.fillRect(1, row, 80, row, kPattern, kPatternAttr); }

// The editor window at the settings' corners, light grey on blue.
void OpenEditorWindow(Screen& screen, const EditorFrameSettings& settings) {
    OpenFramedWindow(screen, {.settings = settings.windows,
                              .left = settings.left,
                              .top = settings.top,
                              .right = settings.right,
                              .bottom = settings.bottom,
                              .fg = 7,
                              .bg = 1});
}

}  // namespace

std::string EditLegendTop() {
    return "     ESC: Abort      F9: Save        F5: Clear field       F6: Clear EOF        ";
}

std::string EditLegendBottom() {
    std::string s = "     TAB: Next Field      ShTAB: Prev Field   ";
    s += static_cast<char>(27);
    s += static_cast<char>(18);
    s += static_cast<char>(26);
    s += ": Cursor Keys";
    s += std::string(18, ' ');
    return s;
}

void ShowFieldHelpLine(Screen& screen, const std::vector<std::string>& helpLines, int field) {
    screen.fillRect(5, kBandRow, 74, kBandRow, ' ', kBandAttr);
    if (field >= 0 && field < static_cast<int>(helpLines.size()) && !helpLines[field].empty())
        screen.writeCentered(kBandRow, helpLines[field], kBandTextAttr);
}

KeyWord ReadEditorKey(Screen& screen, StatusClock* clock) {
    for (;;) {
        std::optional<KeyWord> key;
        if (clock) {
            // The clock shows seconds: wake when the next one begins, not before.
            clock->tick();
            key = screen.readKey(screen.msToNextSecond());
        } else {
            key = screen.readKey(-1);
        }
        if (!key) continue;
        return *key == Key::F9 ? Key::CtrlEnter : *key;
    }
}

void ShowFieldTopic(Screen& screen, const HelpFile& help, HelpViewer& viewer, int helpIndex) {
    if (helpIndex != 0) ShowHelp(screen, help, viewer, helpIndex);
}

void OpenHelpOrExit(Screen& screen, HelpFile& help, std::string_view name) {
    HelpFileOpen opened = help.open(name);
    if (opened.ok()) return;
    screen.writeLine(opened.message);
    screen.refresh();
    ExitProgram(1, opened.message);
}

EditorFrame::EditorFrame(UtilityContext& ctx, const EditorFrameSettings& settings)
    : ctx_(ctx), settings_(settings), clock_(settings.statusWindow ? &ctx.clock : nullptr) {
    Screen& screen = ctx_.screen;

    // Background.
    screen.setTextAttr(MakeAttr(7, 0));
    screen.clear(MakeAttr(7, 0));
    screen.fillRect(1, 1, 80, 24, kPattern, kPatternAttr);

    // Status window and clock.
    if (settings_.statusWindow) {
        ctx_.clock.moveTo(65, 2);
        OpenFramedWindow(screen, {.settings = settings_.windows,
                                  .left = 60,
                                  .top = 1,
                                  .right = 77,
                                  .bottom = 3,
                                  .fg = 7,
                                  .bg = 1,
                                  .header = "Status"});
    }

    // Editor window with the title rule joined to the side frames.
    OpenEditorWindow(screen, settings_);
    screen.writeAt(settings_.left + 1, settings_.top + 1, TitleRule(settings_.title, settings_.right - settings_.left),
                   kFrameAttr);
    screen.put(settings_.left, settings_.top + 1, 199, kFrameAttr);   // ╟
    screen.put(settings_.right, settings_.top + 1, 182, kFrameAttr);  // ╢
}

void EditorFrame::prepare(EntryScreen& entry, std::optional<std::vector<std::string>> helpLines) {
    Screen& screen = ctx_.screen;
    entry.setBeepOnRefusal(true);
    entry.setUntouchedFieldsPass(true);  // a stored value is never a trap
    if (helpLines)
        entry.setPreEdit(
            [&screen, lines = std::move(*helpLines)](int field) { ShowFieldHelpLine(screen, lines, field); });
    else entry.setPreEdit(nullptr);
    entry.setKeyReader([this] { return readKey(); });
    entry.setHelp([this](int index) { ShowFieldTopic(ctx_.screen, help_, viewer_, index); });
    entry.setColours(EntryColours{0x0F, 0x70, 0x70, 0x70});
}

void EditorFrame::openHelp() {
    OpenHelpOrExit(ctx_.screen, help_, "V.HLP");
    viewer_ =
        HelpViewer{settings_.helpPlace, settings_.helpColours, HelpIndexColumns, {}, [this] { return readKey(); }};
}

KeyWord EditorFrame::readKey() { return ReadEditorKey(ctx_.screen, clock_); }

void EditorFrame::clearHelpBand() { PatternRow(ctx_.screen, kBandRow); }

void EditorFrame::reopenWindow() {
    Screen& screen = ctx_.screen;
    // The window keeps the screen it covered as it was when it first opened,
    // its shadow's cells too; the action bar was drawn over that shadow
    // since. Everything outside the window stays as it stands now.
    const CellGrid before = screen.cells();
    CloseTopWindow(screen);
    OpenEditorWindow(screen, settings_);
    for (int row = 1; row <= ScreenRows; ++row)
        for (int col = 1; col <= ScreenCols; ++col) {
            const bool inWindow =
                col >= settings_.left && col <= settings_.right && row >= settings_.top && row <= settings_.bottom;
            const Cell& c = before[static_cast<std::size_t>((row - 1) * ScreenCols + col - 1)];
            if (!inWindow && screen.cell(col, row) != c) screen.put(col, row, c.ch, c.attr);
        }
}

void EditorFrame::close() {
    CloseTopWindow(ctx_.screen);
    if (settings_.statusWindow) CloseTopWindow(ctx_.screen);
    help_.close();
    if (settings_.statusWindow) ctx_.clock.moveHome();
    ctx_.screen.gotoXY(1, 25);
}

void RunEditorFrame(UtilityContext& ctx, const EditorFrameSettings& settings, const EditorHooks& hooks) {
    Screen& screen = ctx.screen;
    EditorFrame frame(ctx, settings);
    EntryScreen entry(screen);
    frame.prepare(entry, settings.helpLines);

    if (hooks.load) hooks.load();
    frame.openHelp();
    const ActionBar& bar = settings.bar;
    if (hooks.buildFields) hooks.buildFields(entry);
    entry.draw();

    const auto view = [&] {
        entry.edit(0, true);
        frame.clearHelpBand();
    };
    const auto edit = [&] {
        if (settings.legends) {
            screen.writeAt(1, 24, EditLegendTop(), kLegendAttr);
            screen.writeAt(1, 25, EditLegendBottom(), kLegendAttr);
        }
        EntryCommand cmd = entry.edit(0, false);
        if (cmd != EntryCommand::Quit) {
            if (hooks.acceptEdit) hooks.acceptEdit(screen);
            entry.releaseFields();
            if (hooks.buildFields) hooks.buildFields(entry);
            entry.draw();
        }
        if (hooks.afterEdit) hooks.afterEdit(entry);
        frame.clearHelpBand();
    };
    const auto list = [&] {
        ctx.lists.StartList(settings.listHeader);
        if (hooks.listBody) hooks.listBody(ctx.lists);
        entry.draw();
        ShowPrintingNotice(screen, settings.notice, ctx.printer);
        if (ReportPrinterResult(screen, settings.windows, ctx.lists.FinishList()))
            ShowNotice(screen, settings.notice, ctx.printer.deliveryNotice());
    };
    RunChoiceLoop(screen, bar, 24,
                  {{.letter = 'V', .run = view},
                   {.letter = 'E', .run = edit},
                   {.letter = 'L', .run = list},
                   {.letter = 'Q', .ends = true}});

    // Shut down; the record is read again, dropping what was not saved.
    entry.releaseFields();
    frame.close();
    if (hooks.load) hooks.load();
}

}  // namespace vosk
