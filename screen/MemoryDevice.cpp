#include "screen/MemoryDevice.h"

namespace vosk {

void MemoryDevice::typeText(const std::string& text) {
    for (unsigned char c : text) type(CharKey(c));
}

void MemoryDevice::typeAhead(const std::string& text) {
    for (unsigned char c : text) script_.push_back({CharKey(c), false, 0, 0, false, true});
}

void MemoryDevice::dropTypedKeys() {
    while (!script_.empty() && script_.front().ahead) {
        script_.pop_front();
        ++dropped_;
    }
}

std::string MemoryDevice::text(int row, int col, int width) const {
    std::string s;
    for (int c = col; c < col + width && c <= ScreenCols; ++c) s += static_cast<char>(cell(c, row).ch);
    return s;
}

void MemoryDevice::scribble(int col, int row, const std::string& text) {
    for (std::size_t i = 0; i < text.size() && col + static_cast<int>(i) <= ScreenCols; ++i)
        shown_[(row - 1) * ScreenCols + (col - 1) + static_cast<int>(i)].ch = static_cast<std::uint8_t>(text[i]);
}

void MemoryDevice::show(const CellGrid& cells, CursorState cursor) {
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (shows_ == 0 || !(cells[i] == last_[i])) shown_[i] = cells[i];
    last_ = cells;
    cursor_ = cursor;
    ++shows_;
}

std::optional<KeyWord> MemoryDevice::readKey(int timeoutMs) {
    for (;;) {
        // Skip idle steps for an untimed wait: only a timed wait can time out.
        while (!script_.empty() && script_.front().idle && timeoutMs < 0) script_.pop_front();
        if (script_.empty()) throw ScriptExhausted();
        Step s = script_.front();
        script_.pop_front();
        if (s.resize) {
            cols_ = s.col;
            rows_ = s.row;
            if (canShowScreen()) redraw();
            continue;
        }
        if (s.idle) {
            now_ += (timeoutMs + 999) / 1000 > 0 ? (timeoutMs + 999) / 1000 : 1;
            return std::nullopt;
        }
        if (IsMouse(s.key)) mouse_ = MousePosition{s.col, s.row};
        return s.key;
    }
}

}  // namespace vosk
