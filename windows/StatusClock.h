// The status clock: the time of day at one screen position, redrawn by the
// editors' key reader while it waits for a key, so the seconds advance while
// the user thinks. It owns only its position; the main menu never ticks it.
// The editors move it while they run and put it back at HomeCol, HomeRow.
#pragma once

#include <ctime>
#include <string>

namespace vosk {

class Screen;

class StatusClock {
public:
    static constexpr int HomeCol = 70;
    static constexpr int HomeRow = 1;
    static constexpr unsigned char Attr = 0x1E;  // yellow on blue

    explicit StatusClock(Screen& screen) : screen_(screen) {}

    int col() const { return col_; }
    int row() const { return row_; }
    void moveTo(int col, int row) {
        col_ = col;
        row_ = row;
    }
    void moveHome() { moveTo(HomeCol, HomeRow); }

    // Writes the current local time (Screen::now()) at the clock's position.
    void tick();

private:
    Screen& screen_;
    int col_ = HomeCol;
    int row_ = HomeRow;
};

// " 9:30:00", "14:05:09": the hour right-aligned in two, minutes and seconds
// with a leading zero.
std::string ClockText(int hour, int minute, int second);
// The local time of day of a moment in that form.
std::string ClockTextAt(std::time_t when);

}  // namespace vosk
