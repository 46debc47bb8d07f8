#include "windows/ActionBar.h"

#include <algorithm>

#include "screen/Keys.h"
#include "text/Padding.h"

namespace vosk {

namespace {

// The one-byte codes the bar acts on.
constexpr std::uint8_t kEnter = 13, kEsc = 27, kF1 = 187, kLeft = 203, kRight = 205;

std::string Cut(std::string_view s, std::size_t max) { return std::string(s.substr(0, max)); }

// Writes text as into video memory: past column 80 it goes on at column 1 of
// the next row; what falls past row 25 is dropped.
void WriteRunOn(Screen& screen, int col, int row, std::string_view text, std::uint8_t attr) {
    int offset = (row - 1) * ScreenCols + (col - 1);
    for (unsigned char c : text) {
        if (offset >= 0 && offset < ScreenCols * ScreenRows)
            screen.put(offset % ScreenCols + 1, offset / ScreenCols + 1, c, attr);
        ++offset;
    }
}

int ChoiceCount(const ActionBar& bar) { return std::clamp<int>(bar.count, 0, ActionBarMaxChoices); }

std::uint8_t Upper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

}  // namespace

bool ActionBar::addChoice(std::string_view label, std::string_view description, std::string_view letters) {
    if (count < 0 || count >= ActionBarMaxChoices) return false;
    choices[static_cast<std::size_t>(count)] = {Cut(label, ActionLabelMax), Cut(description, ActionDescriptionMax),
                                                Cut(letters, ActionLettersMax)};
    ++count;
    return true;
}

void DrawActionBar(Screen& screen, const ActionBar& bar, int row, std::uint8_t current) {
    const int n = ChoiceCount(bar);
    std::string line;
    for (int i = 0; i < n; ++i) line += bar.choices[static_cast<std::size_t>(i)].label + ' ';
    if (line.size() < static_cast<std::size_t>(ScreenCols)) line.append(ScreenCols - line.size(), ' ');
    WriteRunOn(screen, 1, row, line, bar.attr());

    int col = 1;
    for (int i = 0; i < n; ++i) {
        const ActionChoice& c = bar.choices[static_cast<std::size_t>(i)];
        if (i + 1 == current) {
            WriteRunOn(screen, col, row, c.label, ActionHighlightAttr);
            // Where the label begins, wrapped as the text is.
            const int at = (row - 1) * ScreenCols + (col - 1);
            screen.placeFocus(at % ScreenCols + 1, at / ScreenCols + 1);
            screen.writeAt(1, row + 1, PadRight(c.description, ScreenCols), bar.attr());
        }
        col += static_cast<int>(c.label.size()) + 1;
    }
}

ActionBarEnd RunActionBar(Screen& screen, const ActionBar& bar, int row, std::uint8_t current) {
    const int n = ChoiceCount(bar);
    if (n == 0) return {current, true};
    if (current < 1 || current > n) current = 1;
    screen.showCursor(false);
    DrawActionBar(screen, bar, row, current);
    for (;;) {
        const std::uint8_t k = ExtendedByte(screen.waitKey());
        switch (k) {
            case kRight:
                current = static_cast<std::uint8_t>(current >= n ? 1 : current + 1);
                DrawActionBar(screen, bar, row, current);
                break;
            case kLeft:
                current = static_cast<std::uint8_t>(current <= 1 ? n : current - 1);
                DrawActionBar(screen, bar, row, current);
                break;
            case kEnter: return {current, false};
            case kEsc: return {current, true};
            case kF1: break;
            default: {
                const std::uint8_t up = Upper(k);
                for (int i = 0; i < n; ++i) {
                    if (bar.choices[static_cast<std::size_t>(i)].letters.find(static_cast<char>(up)) ==
                        std::string::npos)
                        continue;
                    current = static_cast<std::uint8_t>(i + 1);
                    DrawActionBar(screen, bar, row, current);
                    screen.showCursor(true);
                    return {current, false};
                }
                break;
            }
        }
    }
}

void RunChoiceLoop(Screen& screen, const ActionBar& bar, int row, const std::vector<BarChoice>& choices,
                   const std::function<void()>& beforeBar) {
    std::uint8_t current = 1;
    for (;;) {
        if (beforeBar) beforeBar();
        const ActionBarEnd end = RunActionBar(screen, bar, row, current);
        if (end.escaped) return;
        current = end.choice;
        const std::string& letters = bar.choices[static_cast<std::size_t>(current - 1)].letters;
        const char letter = letters.empty() ? '\0' : letters[0];
        const auto chosen =
            std::find_if(choices.begin(), choices.end(), [letter](const BarChoice& c) { return c.letter == letter; });
        if (chosen == choices.end()) continue;
        if (chosen->ends) return;
        if (chosen->run) chosen->run();
    }
}

ActionBar EditorActionBar() {
    ActionBar bar;
    bar.addChoice(" View ", " View, Allows cursor movement without editing ", "V");
    bar.addChoice(" Edit ", " Edit the record on the screen", "E");
    bar.addChoice(" List ", " Print All the records in the database ", "L");
    bar.addChoice(" Quit ", " Quit and Return to Main Menu", "Q");
    return bar;
}

ActionBar RateActionBar() {
    ActionBar bar;
    bar.addChoice("     View    ", " View, Allows cursor movement without editing ", "V");
    bar.addChoice("     Edit    ", " Edit the record on the screen", "E");
    bar.addChoice("    Next     ", " Next Record", "N");
    bar.addChoice("    Previous ", " Previous Record ", "P");
    bar.addChoice("    Quit     ", " Quit and Return to Main Menu", "Q");
    bar.addChoice("    ADD   ", " ADD a record ", "A");
    return bar;
}

}  // namespace vosk
