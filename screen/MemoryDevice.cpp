#include "screen/MemoryDevice.h"

namespace vosk {

void MemoryDevice::typeText(const std::string& text) {
    for (unsigned char c : text) type(CharKey(c));
}

std::string MemoryDevice::text(int row, int col, int width) const {
    std::string s;
    for (int c = col; c < col + width && c <= ScreenCols; ++c) s += static_cast<char>(cell(c, row).ch);
    return s;
}

std::optional<KeyWord> MemoryDevice::readKey(int timeoutMs) {
    // Skip idle steps for an untimed wait: only a timed wait can time out.
    while (!script_.empty() && script_.front().idle && timeoutMs < 0) script_.pop_front();
    if (script_.empty()) throw ScriptExhausted();
    Step s = script_.front();
    script_.pop_front();
    if (s.idle) {
        now_ += (timeoutMs + 999) / 1000 > 0 ? (timeoutMs + 999) / 1000 : 1;
        return std::nullopt;
    }
    return s.key;
}

}  // namespace vosk
