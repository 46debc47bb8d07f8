#include "windows/Notice.h"

#include <memory>
#include <vector>

namespace vosk {

namespace {

// text in at most width characters: whole, or its start and end around "...".
std::string Fit(std::string_view text, int width) {
    if (width <= 0) return {};
    const std::size_t room = static_cast<std::size_t>(width);
    if (text.size() <= room) return std::string(text);
    if (room <= 3) return std::string(text.substr(0, room));
    const std::size_t head = (room - 3) / 2;
    const std::size_t tail = room - 3 - head;
    return std::string(text.substr(0, head)) + "..." + std::string(text.substr(text.size() - tail));
}

}  // namespace

void ShowNotice(Screen& screen, const NoticePlace& place, std::string_view text) {
    screen.atNextKey(nullptr);  // an earlier notice goes first
    const std::string line = " " + Fit(text, place.width - 2) + " ";
    struct Covered {
        int col, row;
        Cell before, shown;
    };
    auto covered = std::make_shared<std::vector<Covered>>();
    for (std::size_t i = 0; i < line.size(); ++i) {
        const int col = place.col + static_cast<int>(i);
        if (col < 1 || col > ScreenCols || place.row < 1 || place.row > ScreenRows) continue;
        const Cell shown{static_cast<std::uint8_t>(line[i]), place.attr};
        covered->push_back({col, place.row, screen.cell(col, place.row), shown});
        screen.put(col, place.row, shown.ch, shown.attr);
    }
    screen.atNextKey([&screen, covered] {
        for (const Covered& c : *covered) {
            if (screen.cell(c.col, c.row) == c.shown) screen.put(c.col, c.row, c.before.ch, c.before.attr);
        }
    });
}

std::string SavedNotice(std::string_view fileName) { return "Saved " + std::string(fileName); }

}  // namespace vosk
