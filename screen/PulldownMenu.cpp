#include "screen/PulldownMenu.h"

#include <algorithm>

namespace vosk {

namespace {

std::uint8_t Upper(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

int ItemCount(const PulldownMenu& menu) { return static_cast<int>(menu.items.size()); }

const PulldownItem& Item(const PulldownMenu& menu, int i) { return menu.items[static_cast<std::size_t>(i - 1)]; }

bool Selectable(const PulldownMenu& menu, int i) { return i >= 1 && i <= ItemCount(menu) && Item(menu, i).enabled; }

// The hot letter of item i, upper-cased; 0 when it has none.
std::uint8_t HotLetter(const PulldownMenu& menu, int i) {
    const PulldownItem& it = Item(menu, i);
    if (it.selectPos < 1 || it.selectPos > static_cast<int>(it.text.size())) return 0;
    return Upper(static_cast<std::uint8_t>(it.text[static_cast<std::size_t>(it.selectPos - 1)]));
}

// The next selectable item from i in direction step (+1 or -1), wrapping;
// i itself when no other is selectable.
int NextSelectable(const PulldownMenu& menu, int i, int step) {
    const int n = ItemCount(menu);
    for (int k = 1; k <= n; ++k) {
        int j = ((i - 1 + step * k) % n + n) % n + 1;
        if (Selectable(menu, j)) return j;
    }
    return i;
}

int FirstSelectable(const PulldownMenu& menu) {
    for (int i = 1; i <= ItemCount(menu); ++i)
        if (Selectable(menu, i)) return i;
    return 0;
}

int LastSelectable(const PulldownMenu& menu) {
    for (int i = ItemCount(menu); i >= 1; --i)
        if (Selectable(menu, i)) return i;
    return 0;
}

void DrawItem(Screen& screen, const PulldownMenu& menu, int i, bool highlighted) {
    const PulldownBox box = PulldownMenuBox(menu);
    const PulldownItem& it = Item(menu, i);
    const int width = box.right - box.left - 1;
    if (width <= 0) return;
    const int row = box.top + it.row;
    std::string text = " " + it.text;
    text.resize(static_cast<std::size_t>(width), ' ');
    const std::uint8_t attr = !it.enabled   ? menu.colours.disabled
                              : highlighted ? menu.colours.highlight
                                            : menu.colours.text;
    screen.writeAt(box.left + 1, row, text, attr);
    if (highlighted) screen.placeFocus(box.left + 1, row);
    // The hot letter stands out on an enabled item the bar is not on.
    if (it.enabled && !highlighted && HotLetter(menu, i) != 0 && it.selectPos < width)
        screen.put(box.left + 1 + it.selectPos, row,
                   static_cast<std::uint8_t>(it.text[static_cast<std::size_t>(it.selectPos - 1)]),
                   menu.colours.hotLetter);
}

// The help text over the two help rows: the first 80 characters on the help
// row, the rest on the next, both filled with blanks.
void DrawHelp(Screen& screen, const PulldownMenu& menu, int i) {
    const std::string help = i >= 1 ? Item(menu, i).help : std::string();
    for (int r = 0; r < 2; ++r) {
        std::string part = help.size() > static_cast<std::size_t>(r * ScreenCols)
                               ? help.substr(static_cast<std::size_t>(r * ScreenCols), ScreenCols)
                               : std::string();
        part.resize(ScreenCols, ' ');
        screen.writeAt(1, menu.helpRow + r, part, menu.colours.help);
    }
}

void DrawMenu(Screen& screen, const PulldownMenu& menu, int highlighted) {
    for (int i = 1; i <= ItemCount(menu); ++i) DrawItem(screen, menu, i, i == highlighted);
    DrawHelp(screen, menu, highlighted);
}

// The window stack holds two windows per open menu: the help rows, then the
// menu itself.
constexpr int kWindowsPerMenu = 2;

}  // namespace

PulldownBox PulldownMenuBox(const PulldownMenu& menu) {
    int lastRow = 0;
    for (const PulldownItem& it : menu.items) lastRow = std::max(lastRow, it.row);
    return {menu.left, menu.top, menu.left + menu.width - 1, menu.top + lastRow + 1};
}

void OpenPulldownMenu(Screen& screen, const PulldownMenu& menu, int highlighted) {
    WindowSettings& settings = screen.windowSettings();
    const WindowSettings caller = settings;

    // The help rows first, as a plain window without effects, so that erasing
    // the menu gives them back too.
    settings = WindowSettings{menu.frame, false, false, 0, false};
    screen.openWindow(WindowSpec{1,
                                 menu.helpRow,
                                 ScreenCols,
                                 menu.helpRow + 1,
                                 menu.colours.help,
                                 menu.colours.help,
                                 menu.colours.help,
                                 {},
                                 false});

    const PulldownBox box = PulldownMenuBox(menu);
    settings = WindowSettings{menu.frame, menu.shadow, menu.explode, menu.stepDelayMs, menu.sound};
    screen.openWindow(WindowSpec{box.left, box.top, box.right, box.bottom, menu.colours.text, menu.colours.frame,
                                 menu.colours.header, menu.header, true});
    settings = caller;

    // The window service shades a shadow in its own colour; the menu has one
    // of its own, laid over the same cells (two columns right, one row under).
    if (menu.shadow) {
        auto shade = [&](int c, int r) {
            Cell cell = screen.cell(c, r);
            if (c >= 1 && c <= ScreenCols && r >= 1 && r <= ScreenRows) screen.put(c, r, cell.ch, menu.colours.shadow);
        };
        for (int r = box.top + 1; r <= box.bottom + 1; ++r) {
            shade(box.right + 1, r);
            shade(box.right + 2, r);
        }
        for (int c = box.left + 2; c <= box.right; ++c) shade(c, box.bottom + 1);
    }
    DrawMenu(screen, menu, Selectable(menu, highlighted) ? highlighted : FirstSelectable(menu));
}

MenuChoice ChoosePulldownItem(Screen& screen, const PulldownMenu& menu, int highlighted,
                              std::function<KeyWord()> readKey) {
    if (!readKey) readKey = [&screen] { return screen.waitKey(); };
    int current = Selectable(menu, highlighted) ? highlighted : FirstSelectable(menu);
    screen.showCursor(false);
    DrawMenu(screen, menu, current);
    for (;;) {
        const KeyWord k = readKey();
        if (k == Key::Esc || k == Key::CtrlBreak) return {0, MenuSelectEsc};
        int next = current;
        if (k == Key::Enter) {
            if (current != 0) return {Item(menu, current).key, MenuSelectEnter};
            continue;
        } else if (k == Key::Up) {
            if (current != 0) next = NextSelectable(menu, current, -1);
        } else if (k == Key::Down) {
            if (current != 0) next = NextSelectable(menu, current, +1);
        } else if (k == Key::Home) {
            next = FirstSelectable(menu);
        } else if (k == Key::End) {
            next = LastSelectable(menu);
        } else if (KeyChar(k) != 0 && !IsMouse(k)) {
            const std::uint8_t letter = Upper(KeyChar(k));
            for (int i = 1; i <= ItemCount(menu); ++i) {
                if (!Selectable(menu, i) || HotLetter(menu, i) != letter) continue;
                DrawMenu(screen, menu, i);
                return {Item(menu, i).key, letter};
            }
        }
        if (next != current) {
            current = next;
            DrawMenu(screen, menu, current);
        }
    }
}

void ErasePulldownMenu(Screen& screen) {
    for (int i = 0; i < kWindowsPerMenu; ++i) screen.closeTopWindow();
}

MenuChoice RunPulldownMenu(Screen& screen, const PulldownMenu& menu, int highlighted,
                           std::function<KeyWord()> readKey) {
    OpenPulldownMenu(screen, menu, highlighted);
    MenuChoice choice = ChoosePulldownItem(screen, menu, highlighted, std::move(readKey));
    ErasePulldownMenu(screen);
    return choice;
}

}  // namespace vosk
