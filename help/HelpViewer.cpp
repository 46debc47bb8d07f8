#include "help/HelpViewer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "screen/Screen.h"

namespace vosk {

namespace {

KeyWord NextKey(Screen& screen, HelpViewer& viewer) { return viewer.keyReader ? viewer.keyReader() : screen.waitKey(); }

// The help window's corners on the screen, from the file's width.
struct HelpFrame {
    int left, top, right, bottom;
};

HelpFrame FrameOf(const HelpFile& help, const HelpViewer& viewer) {
    HelpWindowPlace p = viewer.place;
    int right = std::min(p.left + std::max(help.width(), 2) - 1, ScreenCols);
    return HelpFrame{p.left, p.top, std::max(right, p.left + 1), std::max(p.bottom, p.top + 1)};
}

// The viewer's colours, or the monochrome set on a monochrome display.
const HelpColours& ShownColours(const Screen& screen, const HelpViewer& viewer) {
    return screen.monochrome() ? MonochromeHelpColours : viewer.colours;
}

// Opens a help window at once (no opening effect, whatever the program's
// windows do), with the cursor hidden; closing the window brings both back.
void OpenHelpWindow(Screen& screen, const HelpFile& help, const HelpViewer& viewer, const std::string& header) {
    WindowSettings saved = screen.windowSettings();
    screen.windowSettings().explode = false;
    screen.windowSettings().sound = false;
    screen.windowSettings().shadow = true;
    HelpFrame f = FrameOf(help, viewer);
    const HelpColours& c = ShownColours(screen, viewer);
    screen.openWindow(WindowSpec{f.left, f.top, f.right, f.bottom, c.text, c.frame, c.header, header, true});
    screen.windowSettings() = saved;
    screen.showCursor(false);
}

// Redraws the bottom frame line and writes its notes: the way back on the
// left, the page indicator on the right.
void DrawBottomNotes(Screen& screen, const HelpFile& help, const HelpViewer& viewer, std::uint8_t horizontal,
                     int pageCount, int page, bool canGoBack) {
    HelpFrame f = FrameOf(help, viewer);
    std::uint8_t attr = ShownColours(screen, viewer).frame;
    for (int c = f.left + 1; c < f.right; ++c) screen.put(c, f.bottom, horizontal, attr);
    int width = f.right - f.left + 1;
    int indicatorCol = f.right;
    if (pageCount > 1 && width >= 17) {
        std::string note = page == 0 ? "PgDn" : page == pageCount - 1 ? "PgUp" : "PgUp/PgDn";
        note = " " + note + " ";
        indicatorCol = f.right - 1 - static_cast<int>(note.size());
        screen.writeAt(indicatorCol, f.bottom, note, attr);
    }
    // Terminals rarely send Alt-F1, so the frame names the other key for
    // going back, where it fits beside the page indicator.
    const std::string back = " BkSp: Back ";
    if (canGoBack && f.left + 2 + static_cast<int>(back.size()) < indicatorCol)
        screen.writeAt(f.left + 2, f.bottom, back, attr);
}

std::uint8_t AttrOf(const HelpColours& c, HelpRole role) {
    switch (role) {
        case HelpRole::Highlight1: return c.highlight1;
        case HelpRole::Highlight2: return c.highlight2;
        case HelpRole::Highlight3: return c.highlight3;
        case HelpRole::Ref: return c.ref;
        case HelpRole::Text: break;
    }
    return c.text;
}

void DrawPage(Screen& screen, const HelpFile& help, const HelpViewer& viewer, const HelpPage& page, int selected) {
    HelpFrame f = FrameOf(help, viewer);
    const HelpColours& c = ShownColours(screen, viewer);
    screen.fillRect(f.left + 1, f.top + 1, f.right - 1, f.bottom - 1, ' ', c.text);
    int rows = f.bottom - f.top - 1;
    for (int i = 0; i < static_cast<int>(page.lines.size()) && i < rows; ++i) {
        const std::vector<HelpCell>& line = page.lines[static_cast<std::size_t>(i)];
        for (int j = 0; j < static_cast<int>(line.size()); ++j) {
            int col = f.left + 2 + j;
            if (col > f.right - 2) break;
            const HelpCell& cell = line[static_cast<std::size_t>(j)];
            screen.put(col, f.top + 1 + i, cell.ch, AttrOf(c, cell.role));
        }
    }
    if (selected >= 0 && selected < static_cast<int>(page.refs.size())) {
        const HelpRef& r = page.refs[static_cast<std::size_t>(selected)];
        for (int j = 0; j < r.length; ++j) {
            int col = f.left + 2 + r.col + j, row = f.top + 1 + r.line;
            screen.put(col, row, screen.cell(col, row).ch, c.selectedRef);
        }
        screen.placeFocus(f.left + 2 + r.col, f.top + 1 + r.line);
    } else {
        screen.clearFocus();  // a page without references
    }
}

int FirstRef(const std::vector<HelpPage>& pages, int page) {
    return pages[static_cast<std::size_t>(page)].refs.empty() ? -1 : 0;
}

// The reference on the nearest line after (down) or before the selected
// one's, wrapping within the page; on that line the one nearest in column.
int RefOnOtherLine(const HelpPage& page, int selected, bool down) {
    const std::vector<HelpRef>& refs = page.refs;
    if (selected < 0 || refs.empty()) return selected;
    const HelpRef& cur = refs[static_cast<std::size_t>(selected)];
    int best = -1;
    auto lineKey = [&](int line) {
        // Distance in lines in the direction of travel, wrapping.
        int n = 1 << 20;
        int d = down ? line - cur.line : cur.line - line;
        return d > 0 ? d : d + n;
    };
    for (int i = 0; i < static_cast<int>(refs.size()); ++i) {
        const HelpRef& r = refs[static_cast<std::size_t>(i)];
        if (best < 0) {
            best = i;
            continue;
        }
        const HelpRef& b = refs[static_cast<std::size_t>(best)];
        int kr = lineKey(r.line), kb = lineKey(b.line);
        if (kr < kb || (kr == kb && std::abs(r.col - cur.col) < std::abs(b.col - cur.col))) best = i;
    }
    return best;
}

enum class IndexOutcome { Chosen, Return, Leave };

// The topic index list in a window over the help window: a blank and the
// name per entry, in the file's index columns, scrolling by rows.
IndexOutcome RunIndexList(Screen& screen, const HelpFile& help, HelpViewer& viewer, int current, int& chosen) {
    std::vector<int> topics = help.indexList();
    if (topics.empty()) {
        screen.beep();
        return IndexOutcome::Return;
    }
    OpenHelpWindow(screen, help, viewer, " Topics ");
    HelpFrame f = FrameOf(help, viewer);
    const HelpColours& c = ShownColours(screen, viewer);
    const int columns = FittingIndexColumns(help.header(), viewer.indexColumns);
    const int colWidth = std::max((f.right - f.left - 3) / columns, 1);
    const int rows = std::max(f.bottom - f.top - 1, 1);
    const int count = static_cast<int>(topics.size());
    int sel = 0;
    for (int i = 0; i < count; ++i)
        if (topics[static_cast<std::size_t>(i)] == current) sel = i;
    int firstRow = 0;
    IndexOutcome outcome = IndexOutcome::Return;
    for (;;) {
        int selRow = sel / columns;
        if (selRow < firstRow) firstRow = selRow;
        if (selRow >= firstRow + rows) firstRow = selRow - rows + 1;
        screen.fillRect(f.left + 1, f.top + 1, f.right - 1, f.bottom - 1, ' ', c.text);
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < columns; ++k) {
                int i = (firstRow + r) * columns + k;
                if (i >= count) break;
                std::string entry = " " + help.topicName(topics[static_cast<std::size_t>(i)]);
                entry.resize(static_cast<std::size_t>(colWidth), ' ');
                screen.writeAt(f.left + 2 + k * colWidth, f.top + 1 + r, entry, i == sel ? c.selectedRef : c.text);
                if (i == sel) screen.placeFocus(f.left + 2 + k * colWidth, f.top + 1 + r);
            }
        }
        KeyWord key = NextKey(screen, viewer);
        if (key == Key::Enter) {
            int t = topics[static_cast<std::size_t>(sel)];
            if (help.hasText(t)) {
                chosen = t;
                outcome = IndexOutcome::Chosen;
                break;
            }
            screen.beep();
        } else if (key == Key::F1) {
            outcome = IndexOutcome::Return;
            break;
        } else if (key == Key::Esc) {
            outcome = IndexOutcome::Leave;
            break;
        } else if (key == Key::Right) {
            sel = (sel + 1) % count;
        } else if (key == Key::Left) {
            sel = (sel + count - 1) % count;
        } else if (key == Key::Down) {
            if (sel + columns < count) sel += columns;
        } else if (key == Key::Up) {
            if (sel - columns >= 0) sel -= columns;
        } else if (key == Key::PgDn) {
            sel = std::min(sel + rows * columns, count - 1);
        } else if (key == Key::PgUp) {
            sel = std::max(sel - rows * columns, sel % columns);
        } else if (key == Key::Home) {
            sel = 0;
        } else if (key == Key::End) {
            sel = count - 1;
        }
    }
    screen.closeTopWindow();
    return outcome;
}

enum class TopicOutcome { Leave, GoTo };

// Runs one topic's window until the user leaves help or goes to another
// place (which `place` then holds).
TopicOutcome RunTopic(Screen& screen, const HelpFile& help, HelpViewer& viewer, HelpPlace& place) {
    std::vector<HelpPage> pages = help.topicPages(place.topic, HelpLinesPerPage(viewer.place));
    if (pages.empty()) return TopicOutcome::Leave;
    const int last = static_cast<int>(pages.size()) - 1;
    place.page = std::clamp(place.page, 0, last);
    const auto refCount = [&] { return static_cast<int>(pages[static_cast<std::size_t>(place.page)].refs.size()); };
    if (place.ref >= refCount() || place.ref < 0) place.ref = FirstRef(pages, place.page);

    std::string name = help.header().nameSize == 0 ? std::string() : help.topicName(place.topic);
    OpenHelpWindow(screen, help, viewer, name.empty() ? std::string() : " " + name + " ");
    const std::uint8_t horizontal = screen.windowSettings().frame.horizontal;
    TopicOutcome outcome = TopicOutcome::Leave;
    for (;;) {
        const HelpPage& page = pages[static_cast<std::size_t>(place.page)];
        DrawPage(screen, help, viewer, page, place.ref);
        DrawBottomNotes(screen, help, viewer, horizontal, last + 1, place.page, viewer.history.size() > 0);
        KeyWord key = NextKey(screen, viewer);
        auto turnTo = [&](int p) {
            p = std::clamp(p, 0, last);
            if (p != place.page) {
                place.page = p;
                place.ref = FirstRef(pages, p);
            }
        };
        if (key == Key::Esc) {
            viewer.history.push(place);
            break;
        } else if (key == Key::PgDn) {
            turnTo(place.page + 1);
        } else if (key == Key::PgUp) {
            turnTo(place.page - 1);
        } else if (key == Key::Home) {
            turnTo(0);
        } else if (key == Key::End) {
            turnTo(last);
        } else if (key == Key::Right) {
            if (refCount() > 0) place.ref = (place.ref + 1) % refCount();
        } else if (key == Key::Left) {
            if (refCount() > 0) place.ref = (place.ref + refCount() - 1) % refCount();
        } else if (key == Key::Down || key == Key::Up) {
            place.ref = RefOnOtherLine(page, place.ref, key == Key::Down);
        } else if (key == Key::Enter) {
            if (place.ref < 0) continue;
            int target = page.refs[static_cast<std::size_t>(place.ref)].topic;
            if (!help.hasText(target)) {
                screen.beep();
                continue;
            }
            viewer.history.push(place);
            place = HelpPlace{target, 0, -1};
            outcome = TopicOutcome::GoTo;
            break;
        } else if (key == Key::AltF1 || key == Key::BackSpace) {
            std::optional<HelpPlace> back = viewer.history.pop();
            while (back && !help.hasText(back->topic)) back = viewer.history.pop();
            if (!back) {
                screen.beep();
                continue;
            }
            place = *back;
            outcome = TopicOutcome::GoTo;
            break;
        } else if (key == Key::F1) {
            int chosen = 0;
            IndexOutcome io = RunIndexList(screen, help, viewer, place.topic, chosen);
            if (io == IndexOutcome::Leave) {
                viewer.history.push(place);
                break;
            }
            if (io == IndexOutcome::Chosen) {
                viewer.history.push(place);
                place = HelpPlace{chosen, 0, -1};
                outcome = TopicOutcome::GoTo;
                break;
            }
        }
    }
    screen.closeTopWindow();
    return outcome;
}

}  // namespace

int HelpLinesPerPage(HelpWindowPlace place) { return std::max(place.bottom - place.top - 1, 1); }

void HelpHistory::push(const HelpPlace& place) {
    ring_[static_cast<std::size_t>(head_)] = place;
    head_ = (head_ + 1) % Slots;
    if (head_ == tail_) tail_ = (tail_ + 1) % Slots;  // full: the oldest goes
}

std::optional<HelpPlace> HelpHistory::pop() {
    if (head_ == tail_) return std::nullopt;
    head_ = (head_ + Slots - 1) % Slots;
    return ring_[static_cast<std::size_t>(head_)];
}

void ShowHelp(Screen& screen, const HelpFile& help, HelpViewer& viewer, int topic) {
    if (!help.isOpen() || !help.hasText(topic)) return;
    HelpPlace place{topic, 0, -1};
    while (RunTopic(screen, help, viewer, place) == TopicOutcome::GoTo) {}
}

}  // namespace vosk
