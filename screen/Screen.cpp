#include "screen/Screen.h"

#include <algorithm>
#include <utility>

namespace vosk {

namespace {
bool OnScreen(int col, int row) { return col >= 1 && col <= ScreenCols && row >= 1 && row <= ScreenRows; }
int Index(int col, int row) { return (row - 1) * ScreenCols + (col - 1); }
// The shadow's colour: dark grey on black; the characters stay.
constexpr std::uint8_t kShadowAttr = 0x08;
}  // namespace

Screen::Screen(Device& device) : device_(device) { cells_.fill(Cell{' ', 0x07}); }

Cell Screen::cell(int col, int row) const {
    if (!OnScreen(col, row)) return Cell{};
    return cells_[Index(col, row)];
}

std::string Screen::text(int row, int col, int width) const {
    std::string s;
    for (int c = col; c < col + width && c <= ScreenCols; ++c) s += static_cast<char>(cell(c, row).ch);
    return s;
}

void Screen::put(int col, int row, std::uint8_t ch, std::uint8_t attr) {
    if (OnScreen(col, row)) cells_[Index(col, row)] = Cell{ch, attr};
}

void Screen::writeAt(int col, int row, std::string_view text, std::uint8_t attr) {
    for (unsigned char c : text) put(col++, row, c, attr);
}

void Screen::writeCentered(int row, std::string_view text, std::uint8_t attr) {
    writeAt(40 - static_cast<int>(text.size()) / 2, row, text, attr);
}

void Screen::fillRect(int left, int top, int right, int bottom, std::uint8_t ch, std::uint8_t attr) {
    for (int r = top; r <= bottom; ++r)
        for (int c = left; c <= right; ++c) put(c, r, ch, attr);
}

void Screen::drawBox(int left, int top, int right, int bottom, const FrameSet& f, std::uint8_t frameAttr,
                     std::uint8_t interiorAttr) {
    fillRect(left + 1, top + 1, right - 1, bottom - 1, ' ', interiorAttr);
    for (int c = left + 1; c < right; ++c) {
        put(c, top, f.horizontal, frameAttr);
        put(c, bottom, f.horizontal, frameAttr);
    }
    for (int r = top + 1; r < bottom; ++r) {
        put(left, r, f.vertical, frameAttr);
        put(right, r, f.vertical, frameAttr);
    }
    put(left, top, f.topLeft, frameAttr);
    put(left, bottom, f.bottomLeft, frameAttr);
    put(right, top, f.topRight, frameAttr);
    put(right, bottom, f.bottomRight, frameAttr);
}

void Screen::clear(std::uint8_t attr) {
    cells_.fill(Cell{' ', attr});
    cursor_.col = areaLeft_;
    cursor_.row = areaTop_;
    clearFocus();
}

void Screen::gotoXY(int col, int row) {
    cursor_.col = std::clamp(col, 1, ScreenCols);
    cursor_.row = std::clamp(row, 1, ScreenRows);
}

void Screen::placeFocus(int col, int row) {
    if (!OnScreen(col, row)) return clearFocus();
    cursor_.focusCol = col;
    cursor_.focusRow = row;
}

void Screen::setWritingArea(int left, int top, int right, int bottom) {
    areaLeft_ = std::clamp(left, 1, ScreenCols);
    areaTop_ = std::clamp(top, 1, ScreenRows);
    areaRight_ = std::clamp(right, areaLeft_, ScreenCols);
    areaBottom_ = std::clamp(bottom, areaTop_, ScreenRows);
    cursor_.col = areaLeft_;
    cursor_.row = areaTop_;
}

void Screen::scrollArea() {
    for (int r = areaTop_; r < areaBottom_; ++r)
        for (int c = areaLeft_; c <= areaRight_; ++c) cells_[Index(c, r)] = cells_[Index(c, r + 1)];
    for (int c = areaLeft_; c <= areaRight_; ++c) cells_[Index(c, areaBottom_)] = Cell{' ', textAttr_};
}

void Screen::write(std::string_view text) {
    for (unsigned char c : text) {
        if (c == '\r') {
            cursor_.col = areaLeft_;
            continue;
        }
        if (c == '\n') {
            cursor_.col = areaLeft_;
            if (cursor_.row >= areaBottom_) scrollArea();
            else ++cursor_.row;
            continue;
        }
        put(cursor_.col, cursor_.row, c, textAttr_);
        if (++cursor_.col > areaRight_) {
            cursor_.col = areaLeft_;
            if (cursor_.row >= areaBottom_) scrollArea();
            else ++cursor_.row;
        }
    }
}

void Screen::writeLine(std::string_view text) {
    write(text);
    write("\n");
}

void Screen::drawWindowFrame(const WindowSpec& s) {
    if (s.framed) {
        drawBox(s.left, s.top, s.right, s.bottom, settings_.frame, s.frameAttr, s.windowAttr);
        if (!s.header.empty()) {
            int inner = s.right - s.left - 1;
            std::string h = s.header.substr(0, static_cast<std::size_t>(std::max(inner, 0)));
            int col = s.left + 1 + (inner - static_cast<int>(h.size())) / 2;
            writeAt(col, s.top, h, s.headerAttr);
        }
    } else {
        fillRect(s.left, s.top, s.right, s.bottom, ' ', s.windowAttr);
    }
}

void Screen::shadeShadow(const WindowSpec& s) {
    // Two columns right of the window and one row under it, offset by one
    // row and two columns so that the window seems to float.
    auto shade = [&](int c, int r) {
        if (OnScreen(c, r)) cells_[Index(c, r)].attr = kShadowAttr;
    };
    for (int r = s.top + 1; r <= s.bottom + 1; ++r) {
        shade(s.right + 1, r);
        shade(s.right + 2, r);
    }
    for (int c = s.left + 2; c <= s.right; ++c) shade(c, s.bottom + 1);
}

void Screen::openWindow(const WindowSpec& win) {
    SavedWindow w{};
    w.win = win;
    int extraC = settings_.shadow ? 2 : 0, extraR = settings_.shadow ? 1 : 0;
    w.saveLeft = std::clamp(win.left, 1, ScreenCols);
    w.saveTop = std::clamp(win.top, 1, ScreenRows);
    w.saveRight = std::clamp(win.right + extraC, 1, ScreenCols);
    w.saveBottom = std::clamp(win.bottom + extraR, 1, ScreenRows);
    for (int r = w.saveTop; r <= w.saveBottom; ++r)
        for (int c = w.saveLeft; c <= w.saveRight; ++c) w.covered.push_back(cells_[Index(c, r)]);
    w.cursor = cursor_;
    w.areaLeft = areaLeft_;
    w.areaTop = areaTop_;
    w.areaRight = areaRight_;
    w.areaBottom = areaBottom_;
    w.textAttr = textAttr_;

    if (settings_.explode) {
        // Grow from the centre, one row a side per stage, the columns in step.
        int w2 = (win.right - win.left) / 2, h2 = (win.bottom - win.top) / 2;
        int stages = std::max(1, h2);
        int cc = (win.left + win.right) / 2, cr = (win.top + win.bottom) / 2;
        for (int i = 1; i < stages; ++i) {
            int dc = std::max(1, w2 * i / stages), dr = std::max(1, h2 * i / stages);
            WindowSpec stage = win;
            stage.left = cc - dc;
            stage.right = cc + dc;
            stage.top = cr - dr;
            stage.bottom = cr + dr;
            stage.header.clear();
            drawWindowFrame(stage);
            if (settings_.sound) device_.beep(50 * i + 200, 1);
            pause(settings_.stageDelayMs);
        }
    }
    drawWindowFrame(win);
    if (settings_.shadow) shadeShadow(win);
    stack_.push_back(std::move(w));
    clearFocus();
    if (win.framed) setWritingArea(win.left + 1, win.top + 1, win.right - 1, win.bottom - 1);
    else setWritingArea(win.left, win.top, win.right, win.bottom);
    textAttr_ = win.windowAttr;
}

bool Screen::closeTopWindow() {
    if (stack_.empty()) return false;
    SavedWindow w = std::move(stack_.back());
    stack_.pop_back();
    std::size_t i = 0;
    for (int r = w.saveTop; r <= w.saveBottom; ++r)
        for (int c = w.saveLeft; c <= w.saveRight; ++c) cells_[Index(c, r)] = w.covered[i++];
    areaLeft_ = w.areaLeft;
    areaTop_ = w.areaTop;
    areaRight_ = w.areaRight;
    areaBottom_ = w.areaBottom;
    cursor_ = w.cursor;
    textAttr_ = w.textAttr;
    return true;
}

std::optional<KeyWord> Screen::readKey(int timeoutMs) {
    refresh();
    for (;;) {
        std::optional<KeyWord> k = device_.readKey(timeoutMs);
        if (!k) return k;
        if (*k == Key::CtrlL) {
            device_.redraw();
        } else if (*k == Key::CtrlZ) {
            device_.suspend();
        } else if (!device_.canShowScreen()) {
            // The screen cannot be seen: no key may act on it. Mouse events
            // (movement among them) are dropped without a sound.
            if (!IsMouse(*k)) beep();
        } else {
            if (atNextKey_) std::exchange(atNextKey_, nullptr)();
            return k;
        }
        // A timed wait ends here, so a caller's clock keeps its beat.
        if (timeoutMs >= 0) return std::nullopt;
    }
}

void Screen::atNextKey(std::function<void()> action) {
    if (atNextKey_) std::exchange(atNextKey_, nullptr)();
    atNextKey_ = std::move(action);
}

KeyWord Screen::waitKey() {
    for (;;)
        if (auto k = readKey(-1)) return *k;
}

KeyWord Screen::waitKeyboardKey() {
    for (;;)
        if (KeyWord k = waitKey(); !IsMouse(k)) return k;
}

void Screen::pause(int ms) {
    refresh();
    if (ms > 0) device_.pause(ms);
}

void Screen::pauseDroppingKeys(int ms) {
    pause(ms);
    device_.dropTypedKeys();
}

}  // namespace vosk
