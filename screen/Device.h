// The device: the only thing between the cell array and the outside world.
// It shows cells, places the cursor, beeps, pauses and reads one key word with
// a timeout; it says whether the terminal can show the whole screen, where the
// latest mouse event was, and can paint everything again or hand the terminal
// back to the shell for a while. Two devices exist: the ncurses terminal (NcursesDevice) and the
// in-memory one that tests drive (MemoryDevice). Nothing above this interface
// knows which one it talks to.
#pragma once

#include <ctime>
#include <optional>

#include "screen/Cell.h"
#include "screen/Keys.h"

namespace vosk {

// The caret, and where the terminal's cursor rests while the caret is
// hidden. A menu or list puts the resting place on the first cell of its
// highlighted entry, so that a screen reader or braille display, which
// follows the terminal's cursor, finds the entry; 0 means no entry is
// highlighted and the cursor rests at the caret's place.
struct CursorState {
    int col = 1;  // 1-based
    int row = 1;
    bool visible = true;
    int focusCol = 0, focusRow = 0;
    bool hasFocus() const { return focusCol > 0 && focusRow > 0; }
    // Where the terminal's cursor stands, shown or not.
    int terminalCol() const { return visible || !hasFocus() ? col : focusCol; }
    int terminalRow() const { return visible || !hasFocus() ? row : focusRow; }
    bool operator==(const CursorState&) const = default;
};

class Device {
public:
    virtual ~Device() = default;

    // Make the terminal show these cells and this cursor, its position set
    // even while it is hidden (terminalCol, terminalRow). Called before every
    // key wait and every pause, so only the final picture of a burst of
    // drawing goes out.
    virtual void show(const CellGrid& cells, CursorState cursor) = 0;

    // One key word, or nothing when timeoutMs passed first. timeoutMs < 0
    // waits until a key arrives. Never spins and never wakes for nothing: a
    // device sleeps on its input (and on the signals that concern it).
    virtual std::optional<KeyWord> readKey(int timeoutMs) = 0;

    // Where the mouse event just read happened.
    virtual MousePosition mousePosition() const = 0;

    // False while the terminal is smaller than the screen: what is drawn
    // cannot be seen, so no key may act.
    virtual bool canShowScreen() const = 0;

    // Paints every cell of the latest show again, over whatever else wrote
    // on the terminal (Ctrl-L).
    virtual void redraw() = 0;

    // Hands the terminal back to the shell and stops the program (Ctrl-Z);
    // returns when the program is continued, the whole screen shown again.
    virtual void suspend() = 0;

    // True when a key is waiting (KeyPressed).
    virtual bool keyWaiting() = 0;

    // A tone; a terminal can only ring its bell.
    virtual void beep(int hz, int ms) = 0;

    // Wait ms milliseconds (opening effects, start-up pauses).
    virtual void pause(int ms) = 0;

    // Throws away every key typed and not yet read: what was typed during a
    // start-up pause was typed at a screen that takes no keys, and must not
    // act on the screen that follows it.
    virtual void dropTypedKeys() = 0;

    // Time of day and date, for the status clock and the list headers.
    virtual std::time_t now() = 0;

    // Milliseconds (1 to about 1000) until now() moves on to its next
    // second, so that a clock wakes once a second, just after it changes.
    virtual int msToNextSecond() = 0;

    // The display kind: true on a monochrome display.
    virtual bool monochrome() const = 0;
};

}  // namespace vosk
