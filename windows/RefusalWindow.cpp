#include "windows/RefusalWindow.h"

#include "windows/FramedWindow.h"
#include "text/TextWrap.h"

namespace vosk {

namespace {

// Columns of text inside the save outcome window.
constexpr int OutcomeLeft = 10;
constexpr int OutcomeRight = 70;
constexpr int OutcomeTextWidth = OutcomeRight - OutcomeLeft - 3;

}  // namespace

void ShowRefusalWindow(Screen& screen, const RefusalWindow& window) {
    OpenFramedWindow(screen, EditorWindows, window.left, window.top, window.right, window.bottom, window.frameFg,
                     window.frameBg, window.header);
    for (const WindowLine& line : window.lines)
        screen.writeAt(line.col, line.row, line.text, window.textFg, window.textBg);
    screen.waitKey();
    CloseTopWindow(screen);
}

std::optional<RefusalWindow> SaveOutcomeWindow(const SaveResult& result) {
    if (result.status == SaveStatus::Saved) return std::nullopt;
    RefusalWindow w;
    bool failed = result.status == SaveStatus::Failed;
    std::vector<std::string> reason = WrapText(result.message, OutcomeTextWidth);
    if (reason.size() > 4) reason.resize(4);  // a path that long is cut, the window stays on screen
    w.left = OutcomeLeft;
    w.right = OutcomeRight;
    w.top = 11;
    int row = w.top + 1;
    for (const std::string& text : reason) w.lines.push_back({OutcomeLeft + 2, row++, text});
    if (failed) w.lines.push_back({OutcomeLeft + 2, row++, "Record not saved "});
    w.bottom = row;
    if (failed) {
        w.header = "ERROR";
        w.frameFg = w.textFg = 15;
        w.frameBg = w.textBg = 4;
    } else {
        w.header = "WARNING";
        w.frameFg = w.textFg = 0;
        w.frameBg = w.textBg = 7;
    }
    return w;
}

namespace {

// A "WARNING" window, black on light grey, with lines from its second row on.
RefusalWindow WarningAt(int top, const std::vector<std::string>& lines) {
    RefusalWindow w;
    w.left = OutcomeLeft;
    w.right = OutcomeRight;
    w.top = top;
    int row = w.top + 1;
    for (const std::string& line : lines) w.lines.push_back({OutcomeLeft + 2, row++, line});
    w.bottom = row;
    w.header = "WARNING";
    w.frameFg = w.textFg = 0;
    w.frameBg = w.textBg = 7;
    return w;
}

}  // namespace

RefusalWindow UnreadFileWindow(const std::string& fileName, const std::string& reason) {
    std::vector<std::string> text = {fileName + " exists but could not be read:"};
    std::vector<std::string> why = WrapText(reason, OutcomeTextWidth);
    if (why.size() > 3) why.resize(3);
    text.insert(text.end(), why.begin(), why.end());
    text.push_back("A new record is shown; a save will not replace that file.");
    return WarningAt(11, text);
}

RefusalWindow WarningWindow(const std::vector<std::string>& text) {
    std::vector<std::string> lines;
    for (const std::string& t : text)
        for (std::string& l : WrapText(t, OutcomeTextWidth)) lines.push_back(std::move(l));
    if (lines.size() > 12) lines.resize(12);
    return WarningAt(12 - static_cast<int>(lines.size()) / 2, lines);
}

}  // namespace vosk
