#include "screen/PickList.h"

#include <algorithm>

namespace vosk {

namespace {

// The state of one run: which item is highlighted and which is the first row
// in view. Invariant: top <= current < top + rows, and top stays within the
// list (the last page is full whenever the list is longer than the window).
struct PickState {
    int count, rows;
    int current = 1, top = 1;

    void moveTo(int item) {
        current = std::clamp(item, 1, count);
        if (current < top) top = current;
        if (current >= top + rows) top = current - rows + 1;
        top = std::clamp(top, 1, std::max(1, count - rows + 1));
    }
};

// The text of an item as its row shows it: one blank either side, cut or
// filled to the interior width.
std::string RowText(const std::string& text, int width) {
    std::string r(" ");
    r += text;
    r.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    if (width >= 2 && text.size() + 2 > static_cast<std::size_t>(width)) r.back() = ' ';
    return r;
}

void DrawRow(Screen& screen, const PickList& list, const PickState& s, int item) {
    const int width = list.right - list.left - 1;
    const int col = list.left + 1;
    const int row = list.top + 1 + (item - s.top);
    if (item > s.count) {
        screen.fillRect(col, row, list.right - 1, row, ' ', list.colours.window);
        return;
    }
    const std::uint8_t attr = item == s.current ? list.colours.selected : list.colours.item;
    screen.writeAt(col, row, RowText(list.itemText ? list.itemText(item) : std::string(), width), attr);
    if (item == s.current) screen.placeFocus(col, row);
}

// The right frame line: an arrow at the first and last rows when items lie
// beyond them, the frame character otherwise.
void DrawScrollMarks(Screen& screen, const PickList& list, const PickState& s) {
    const int firstRow = list.top + 1, lastRow = list.top + s.rows;
    const bool above = s.top > 1, below = s.top + s.rows <= s.count;
    screen.put(list.right, firstRow, above ? PickMoreAbove : list.frame.vertical,
               above ? list.colours.scroll : list.colours.frame);
    screen.put(list.right, lastRow, below ? PickMoreBelow : list.frame.vertical,
               below ? list.colours.scroll : list.colours.frame);
}

void DrawRows(Screen& screen, const PickList& list, const PickState& s) {
    for (int i = 0; i < s.rows; ++i) DrawRow(screen, list, s, s.top + i);
    DrawScrollMarks(screen, list, s);
}

}  // namespace

PickResult PickFromList(Screen& screen, const PickList& asked, std::function<KeyWord()> readKey) {
    if (asked.itemCount <= 0) return {0, true};
    PickList shown = asked;
    if (screen.monochrome()) shown.colours = MonochromePickListColours;
    const PickList& list = shown;
    if (!readKey) readKey = [&screen] { return screen.waitKey(); };

    // The list's frame characters are used for this window only.
    WindowSettings& settings = screen.windowSettings();
    const FrameSet callerFrame = settings.frame;
    settings.frame = list.frame;
    screen.openWindow(WindowSpec{list.left, list.top, list.right, list.bottom, list.colours.window, list.colours.frame,
                                 list.colours.header, list.header, true});
    settings.frame = callerFrame;
    screen.showCursor(false);

    PickState s{list.itemCount, std::max(1, list.bottom - list.top - 1)};
    const int start = list.start >= 1 && list.start <= list.itemCount ? list.start : 1;
    // The first page when the start item is on it; otherwise the start item
    // opens on the first row in view, the last page kept full.
    s.top = start <= s.rows ? 1 : start;
    s.moveTo(start);
    DrawRows(screen, list, s);

    PickResult result;
    for (;;) {
        const KeyWord k = readKey();
        const int before = s.current, beforeTop = s.top;
        if (k == Key::Enter || k == Key::Esc) {
            result = {s.current, k == Key::Esc};
            break;
        }
        switch (k) {
            case Key::Up: s.moveTo(s.current - 1); break;
            case Key::Down: s.moveTo(s.current + 1); break;
            case Key::Home: s.moveTo(1); break;
            case Key::End: s.moveTo(s.count); break;
            case Key::PgUp:
                s.top = std::max(1, s.top - s.rows);
                s.moveTo(s.current - s.rows);
                break;
            case Key::PgDn:
                s.top = std::min(std::max(1, s.count - s.rows + 1), s.top + s.rows);
                s.moveTo(s.current + s.rows);
                break;
            default: break;
        }
        // Without scrolling only the two rows whose highlight changed are
        // drawn again, so a key costs at most two texts.
        if (s.top != beforeTop) {
            DrawRows(screen, list, s);
        } else if (s.current != before) {
            DrawRow(screen, list, s, before);
            DrawRow(screen, list, s, s.current);
        }
    }
    screen.closeTopWindow();
    return result;
}

}  // namespace vosk
