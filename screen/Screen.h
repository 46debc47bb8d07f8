// The screen: an 80 x 25 array of cells that all drawing writes to, as a PC's
// video memory, with the cursor, the window stack and the key input. Drawing
// never reaches the terminal directly: the array is handed to the device
// before every key wait and every pause, so a burst of drawing goes out once.
//
// Positions are 1-based (column, row). Writes outside the screen are clipped,
// never wrapped. A window saves the cells it covers (its shadow included) when
// it opens and gives them back, exactly, when it closes; windows only ever
// close from the top of the stack.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/Cell.h"
#include "screen/Device.h"
#include "screen/Keys.h"

namespace vosk {

// What the window service reads when a window is made.
struct WindowSettings {
    FrameSet frame = DefaultFrame;
    bool shadow = true;
    bool explode = false;  // open in growing stages
    int stageDelayMs = 0;  // pause after each stage of the opening
    bool sound = false;    // a click per stage of the opening
};

struct WindowSpec {
    int left, top, right, bottom;  // frame corners, inclusive
    std::uint8_t windowAttr;       // interior
    std::uint8_t frameAttr;
    std::uint8_t headerAttr;
    std::string header;  // in the top frame line; empty: none
    bool framed = true;
};

class Screen {
public:
    explicit Screen(Device& device);

    bool monochrome() const { return device_.monochrome(); }

    // --- cells
    Cell cell(int col, int row) const;
    void put(int col, int row, std::uint8_t ch, std::uint8_t attr);
    const CellGrid& cells() const { return cells_; }
    // The characters of part of a row (CP437 bytes), for tests and checks.
    std::string text(int row, int col = 1, int width = ScreenCols) const;

    // --- screen writes
    void writeAt(int col, int row, std::string_view text, std::uint8_t attr);
    void writeAt(int col, int row, std::string_view text, int fg, int bg) { writeAt(col, row, text, MakeAttr(fg, bg)); }
    // Centred on a row: from column 40 - length div 2.
    void writeCentered(int row, std::string_view text, std::uint8_t attr);
    void fillRect(int left, int top, int right, int bottom, std::uint8_t ch, std::uint8_t attr);
    // A frame with a cleared interior.
    void drawBox(int left, int top, int right, int bottom, const FrameSet& frame, std::uint8_t frameAttr,
                 std::uint8_t interiorAttr);
    void clear(std::uint8_t attr = 0x07);

    // --- the text cursor and teletype output (Write/WriteLn at the cursor,
    // within the writing area, scrolling it when the last row is passed)
    void gotoXY(int col, int row);
    int cursorCol() const { return cursor_.col; }
    int cursorRow() const { return cursor_.row; }
    void showCursor(bool visible) { cursor_.visible = visible; }
    bool cursorVisible() const { return cursor_.visible; }
    // Where the terminal's cursor rests while the caret is hidden: a menu or
    // list calls placeFocus with the first cell of its highlighted entry
    // whenever it draws the highlight. It changes no cell and never moves a
    // shown caret. Opening a window or clearing the screen leaves no
    // highlight (the cursor rests at the caret's place); closing a window
    // gives back the place of before.
    void placeFocus(int col, int row);
    void clearFocus() { cursor_.focusCol = cursor_.focusRow = 0; }
    void setTextAttr(std::uint8_t attr) { textAttr_ = attr; }
    std::uint8_t textAttr() const { return textAttr_; }
    void write(std::string_view text);
    void writeLine(std::string_view text = {});
    // The writing area (1-based, inclusive); the whole screen by default.
    void setWritingArea(int left, int top, int right, int bottom);

    // --- windows
    WindowSettings& windowSettings() { return settings_; }
    void openWindow(const WindowSpec& win);
    // Closes the top window; false when there is none.
    bool closeTopWindow();
    int windowCount() const { return static_cast<int>(stack_.size()); }

    // --- keys, sound, time
    // Shows the cells, then waits up to timeoutMs (< 0: forever) for a key.
    // The terminal's own keys act here and never reach a caller: Ctrl-L
    // paints the whole screen again, Ctrl-Z suspends the program. While the
    // terminal is too small to show the screen every other key is refused
    // with the beep. A timed wait returns nothing after such a key.
    std::optional<KeyWord> readKey(int timeoutMs = -1);
    KeyWord waitKey();  // readKey(-1) until a key arrives
    // waitKey for a key of the keyboard: mouse events, which the main menu
    // takes for its highlight, pass by. A window that waits for "any key"
    // uses it, so a hand moving the mouse does not close it unread.
    KeyWord waitKeyboardKey();
    // A one-shot action run when the next key that acts arrives, before it is
    // returned (a notice uses it to take itself away). Setting one while
    // another waits runs the waiting one first; an empty action only does that.
    void atNextKey(std::function<void()> action);
    // Where the mouse event just read happened (0, 0 when not known).
    MousePosition mousePosition() const { return device_.mousePosition(); }
    void beep(int hz = 700, int ms = 100) { device_.beep(hz, ms); }
    void pause(int ms);
    // A pause that takes no keys (a start-up line): what is typed during it
    // is dropped when it ends, as a terminal's pause drops it, so it cannot
    // act on the screen that follows. It still ends on its clock or a signal.
    void pauseDroppingKeys(int ms);
    std::time_t now() { return device_.now(); }
    int msToNextSecond() { return device_.msToNextSecond(); }
    // Hand the cells to the device now.
    void refresh() { device_.show(cells_, cursor_); }

private:
    struct SavedWindow {
        WindowSpec win;
        int saveLeft, saveTop, saveRight, saveBottom;  // clipped covered area
        std::vector<Cell> covered;
        CursorState cursor;
        int areaLeft, areaTop, areaRight, areaBottom;
        std::uint8_t textAttr;
    };
    void drawWindowFrame(const WindowSpec& s);
    void shadeShadow(const WindowSpec& s);
    void scrollArea();

    Device& device_;
    CellGrid cells_;
    CursorState cursor_;
    std::uint8_t textAttr_ = 0x07;
    int areaLeft_ = 1, areaTop_ = 1, areaRight_ = ScreenCols, areaBottom_ = ScreenRows;
    WindowSettings settings_;
    std::vector<SavedWindow> stack_;
    std::function<void()> atNextKey_;
};

}  // namespace vosk
