#include "screen/MainMenu.h"

#include <algorithm>

namespace vosk {

namespace {

constexpr std::uint8_t kUpperHalfBlock = 223;
constexpr std::uint8_t kLine = 196;
constexpr std::uint8_t kMarker = 16;
constexpr std::uint8_t kShadowAttr = MakeAttr(Colour::Black, Colour::Black);

int EntryCount(const MainMenu& menu) { return static_cast<int>(menu.entries.size()); }

int LongestEntry(const MainMenu& menu) {
    int longest = 0;
    for (const auto& e : menu.entries) longest = std::max(longest, static_cast<int>(e.size()));
    return longest + (menu.letterPrefix ? 2 : 0);
}

// The entry a key chooses at once, or 0.
int HotEntry(const MainMenu& menu, KeyWord key) {
    if (!menu.letterPrefix || IsMouse(key)) return 0;
    std::uint8_t c = KeyChar(key);
    if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') return 0;
    int entry = c - 'A' + 1;
    return entry <= EntryCount(menu) ? entry : 0;
}

// The entry drawn at a screen position (its marker column through the end
// of its padded text), or 0.
int EntryAt(const MainMenu& menu, const MainMenuLayout& l, MousePosition at) {
    for (int e = 1; e <= EntryCount(menu); ++e)
        if (at.row == l.entryRow(e) && at.col >= l.markerCol(e) && at.col < l.textCol(e) + l.entryWidth) return e;
    return 0;
}

}  // namespace

MainMenuLayout LayoutMainMenu(const MainMenu& menu) {
    MainMenuLayout l{};
    int columns = std::max(1, menu.columns);
    int count = std::max(1, EntryCount(menu));
    int margin = std::max(0, menu.sideMargin);
    l.entryWidth = LongestEntry(menu);
    l.rowsPerColumn = (count + columns - 1) / columns;
    // A marker column before each entry; columns apart by one margin.
    l.columnStep = 1 + l.entryWidth + margin;
    int inner = columns * (1 + l.entryWidth) + (columns - 1) * margin + 2 * margin;
    for (const auto& h : menu.headings) inner = std::max(inner, static_cast<int>(h.size()));
    int width = std::min(inner + 2, ScreenCols);
    l.left = menu.left > 0 ? menu.left : (ScreenCols - width) / 2 + 1;
    l.left = std::clamp(l.left, 1, ScreenCols - width + 1);
    l.right = l.left + width - 1;
    l.top = std::clamp(menu.top, 1, ScreenRows);
    int nHeadings = static_cast<int>(menu.headings.size());
    // Block row, headings, line, blank row, entries, blank row.
    l.firstEntryRow = nHeadings > 0 ? l.top + nHeadings + 3 : l.top + 2;
    l.bottom = l.firstEntryRow + l.rowsPerColumn;
    l.firstMarkerCol = l.left + 1 + margin;
    return l;
}

std::string MainMenuEntryText(const MainMenu& menu, int entry) {
    std::string s;
    if (menu.letterPrefix) {
        s += static_cast<char>('A' + entry - 1);
        s += ' ';
    }
    s += menu.entries[static_cast<std::size_t>(entry - 1)];
    s.resize(static_cast<std::size_t>(LayoutMainMenu(menu).entryWidth), ' ');
    return s;
}

void DrawMainMenu(Screen& screen, const MainMenu& menu, int highlighted) {
    const MainMenuLayout l = LayoutMainMenu(menu);
    const MainMenuColours& c = menu.colours;
    const std::uint8_t boxAttr = MakeAttr(c.normalText, c.boxBg);
    const std::uint8_t frameAttr = MakeAttr(c.frame, c.boxBg);
    const std::uint8_t headingAttr = MakeAttr(c.headingText, c.boxBg);
    const int width = l.right - l.left + 1;
    const int nHeadings = static_cast<int>(menu.headings.size());
    const int lineRow = l.top + 1 + nHeadings;

    if (menu.boxStyle == MainMenuStyle::SingleLine) {
        screen.drawBox(l.left, l.top, l.right, l.bottom, SingleFrame, frameAttr, boxAttr);
        if (nHeadings > 0) {
            screen.fillRect(l.left + 1, lineRow, l.right - 1, lineRow, kLine, frameAttr);
            screen.put(l.left, lineRow, 195, frameAttr);
            screen.put(l.right, lineRow, 180, frameAttr);
        }
    } else {
        screen.fillRect(l.left, l.top, l.right, l.bottom, ' ', boxAttr);
        screen.fillRect(l.left, l.top, l.right, l.top, kUpperHalfBlock, frameAttr);
        if (nHeadings > 0) screen.fillRect(l.left, lineRow, l.right, lineRow, kLine, frameAttr);
    }
    // The shadow: one column to the left of the box and one row under it.
    screen.fillRect(l.left - 1, l.top + 1, l.left - 1, l.bottom + 1, ' ', kShadowAttr);
    screen.fillRect(l.left - 1, l.bottom + 1, l.right - 1, l.bottom + 1, ' ', kShadowAttr);

    for (int i = 0; i < nHeadings; ++i) {
        const std::string& h = menu.headings[static_cast<std::size_t>(i)];
        int col = l.left + (width - static_cast<int>(h.size())) / 2;
        screen.writeAt(std::max(col, l.left), l.headingRow(i), h, headingAttr);
    }

    const std::uint8_t markerAttr = MakeAttr(c.frame, c.highlightBg);
    const std::uint8_t highlightAttr = MakeAttr(c.headingText, c.highlightBg);
    for (int e = 1; e <= EntryCount(menu); ++e) {
        bool on = e == highlighted;
        screen.put(l.markerCol(e), l.entryRow(e), on ? kMarker : ' ', on ? markerAttr : boxAttr);
        screen.writeAt(l.textCol(e), l.entryRow(e), MainMenuEntryText(menu, e), on ? highlightAttr : boxAttr);
    }
    // The bar begins at the marker.
    if (highlighted >= 1 && highlighted <= EntryCount(menu))
        screen.placeFocus(l.markerCol(highlighted), l.entryRow(highlighted));
}

int ShowMainMenu(Screen& screen, const MainMenu& menu, int& choice) {
    const int count = EntryCount(menu);
    if (count == 0) return 0;
    choice = std::clamp(choice, 1, count);

    const MainMenuLayout l = LayoutMainMenu(menu);
    CellGrid saved{};
    if (menu.saveScreen) saved = screen.cells();
    const bool cursorWas = screen.cursorVisible();
    screen.showCursor(false);

    int result = -1;
    while (result < 0) {
        DrawMainMenu(screen, menu, choice);
        KeyWord key = screen.waitKey();
        if (int hot = HotEntry(menu, key)) {
            choice = hot;
            result = hot;
            continue;
        }
        std::uint8_t ch = IsMouse(key) ? 0 : KeyChar(key);
        if (key == Key::MouseLeft) {
            // A click on an entry chooses it; anywhere else, the highlighted one.
            if (int clicked = EntryAt(menu, l, screen.mousePosition())) choice = clicked;
            result = choice;
        } else if (ch == '\r') {
            result = choice;
        } else if (key == Key::MouseRight || ch == 27) {
            if (menu.escEnds) result = 0;
            else choice = count;
        } else if (key == Key::Down || key == Key::Right || ch == ' ') {
            choice = choice == count ? 1 : choice + 1;
        } else if (key == Key::Up || key == Key::Left) {
            choice = choice == 1 ? count : choice - 1;
        } else if (key == Key::Home) {
            choice = 1;
        } else if (key == Key::End) {
            choice = count;
        } else if (key == Key::MouseUp) {
            choice = std::max(1, choice - 1);
        } else if (key == Key::MouseDown) {
            choice = std::min(count, choice + 1);
        }
    }
    // Show the choice as made before the action takes the screen.
    DrawMainMenu(screen, menu, choice);

    if (menu.saveScreen) {
        for (int r = l.top; r <= l.bottom + 1; ++r)
            for (int c = l.left - 1; c <= l.right; ++c) {
                if (c < 1 || r > ScreenRows) continue;
                Cell old = saved[static_cast<std::size_t>((r - 1) * ScreenCols + (c - 1))];
                screen.put(c, r, old.ch, old.attr);
            }
        screen.clearFocus();  // the bar went with the menu
    }
    screen.showCursor(cursorWas);
    return result;
}

}  // namespace vosk
