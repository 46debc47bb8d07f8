#include "windows/RefusalWindow.h"

#include "text/TextWrap.h"
#include "windows/FramedWindow.h"

namespace vosk {

namespace {

// Columns of text inside the save outcome window.
constexpr int OutcomeLeft = 10;
constexpr int OutcomeRight = 70;
constexpr int OutcomeTextWidth = OutcomeRight - OutcomeLeft - 3;

}  // namespace

void ShowRefusalWindow(Screen& screen, const RefusalWindow& window) {
    OpenFramedWindow(screen, {.settings = EditorWindows,
                              .left = window.left,
                              .top = window.top,
                              .right = window.right,
                              .bottom = window.bottom,
                              .fg = window.frameFg,
                              .bg = window.frameBg,
                              .header = window.header});
    for (const WindowLine& line : window.lines)
        screen.writeAt(line.col, line.row, line.text, window.textFg, window.textBg);
    screen.waitKeyboardKey();
    CloseTopWindow(screen);
}

std::optional<RefusalWindow> SaveOutcomeWindow(const Outcome& result) {
    if (result.status == Status::Ok) return std::nullopt;
    RefusalWindow w;
    const bool failed = !result.ok();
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

// The changed-record window is wider than the outcome window, so that one
// field's sentence fits on a line.
constexpr int ChangedLeft = 5;
constexpr int ChangedRight = 75;
constexpr int ChangedTextWidth = ChangedRight - ChangedLeft - 3;
// Fields named one by one; beyond, the rest are counted.
constexpr std::size_t ChangedNamesShown = 4;

// "Name", "Name and Description", "A, B, C and D", "A, B, C and 3 other fields".
std::string NameList(const std::vector<std::string>& fields) {
    std::vector<std::string> names = fields;
    if (names.size() > ChangedNamesShown) {
        const std::size_t others = names.size() - (ChangedNamesShown - 1);
        names.resize(ChangedNamesShown - 1);
        names.push_back(std::to_string(others) + " other fields");
    }
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

}  // namespace

RefusalWindow ChangedRecordWindow(const std::vector<std::string>& fields, bool valuesKept) {
    RefusalWindow w;
    w.left = ChangedLeft;
    w.right = ChangedRight;
    w.top = 11;
    std::vector<std::string> text = WrapText(NameList(fields) + (fields.size() == 1 ? " was" : " were") +
                                                 " changed by another program since you opened this table",
                                             ChangedTextWidth);
    text.push_back(valuesKept ? "Your values stay on screen: F9 on the next Edit saves them over it"
                              : "The screen shows the record as the other program saved it");
    text.push_back("Record not saved ");
    int row = w.top + 1;
    for (const std::string& line : text) w.lines.push_back({ChangedLeft + 2, row++, line});
    w.bottom = row;
    w.header = "ERROR";
    w.frameFg = w.textFg = 15;
    w.frameBg = w.textBg = 4;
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
