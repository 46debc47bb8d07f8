// The status clock: its text for times of day, written at its position in
// yellow on blue from the screen's clock.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "windows/StatusClock.h"

namespace vosk {
namespace {

std::time_t LocalMoment(int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = 126;  // 2026
    t.tm_mon = 11;
    t.tm_mday = 22;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(StatusClock, TextAndPlaceForTimesOfDay) {
    struct Case {
        int h, m, s;
        const char* want;
    };
    const Case cases[] = {
        {9, 30, 0, " 9:30:00"},
        {14, 5, 9, "14:05:09"},
        {0, 0, 0, " 0:00:00"},
        {23, 59, 59, "23:59:59"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        MemoryDevice device;
        Screen screen(device);
        StatusClock clock(screen);
        device.setTime(LocalMoment(c.h, c.m, c.s));
        clock.tick();
        std::string shown;
        for (int col = 70; col < 78; ++col) {
            shown += static_cast<char>(screen.cell(col, 1).ch);
            EXPECT_EQ(int(screen.cell(col, 1).attr), 0x1E) << col;
        }
        EXPECT_EQ(shown, c.want);
        EXPECT_EQ(screen.cell(69, 1).ch, ' ');
        EXPECT_EQ(screen.cell(78, 1).ch, ' ') << "the clock writes eight characters";
    }
}

TEST(StatusClock, TicksWhereItWasMovedAndAdvances) {
    MemoryDevice device;
    Screen screen(device);
    StatusClock clock(screen);
    EXPECT_EQ(clock.col(), 70);
    EXPECT_EQ(clock.row(), 1);
    clock.moveTo(65, 2);
    device.setTime(LocalMoment(14, 5, 9));
    clock.tick();
    device.setTime(LocalMoment(14, 5, 10));
    clock.tick();
    std::string shown;
    for (int col = 65; col < 73; ++col) shown += static_cast<char>(screen.cell(col, 2).ch);
    EXPECT_EQ(shown, "14:05:10");
    EXPECT_EQ(screen.cell(70, 1).ch, ' ') << "nothing at the home position while moved";
    clock.moveHome();
    EXPECT_EQ(clock.col(), 70);
    EXPECT_EQ(clock.row(), 1);
}

}  // namespace
}  // namespace vosk
