#include "windows/StatusClock.h"

#include <cstdio>

#include "screen/Screen.h"

namespace vosk {

std::string ClockText(int hour, int minute, int second) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%2d:%02d:%02d", hour % 100, minute % 100, second % 100);
    return buf;
}

std::string ClockTextAt(std::time_t when) {
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return "  :  :  ";
    return ClockText(local.tm_hour, local.tm_min, local.tm_sec);
}

void StatusClock::tick() { screen_.writeAt(col_, row_, ClockTextAt(screen_.now()), Attr); }

}  // namespace vosk
