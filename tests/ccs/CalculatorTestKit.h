// What the calculator's screen tests share: a device that keeps a picture of
// the screen (its 25 text rows and the cursor) at every key wait and row 1 at
// every show, so a test can see windows that came and went before the script
// ran out. The capturing printer is tests/support/CapturePrinter.h.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/MemoryDevice.h"
#include "tests/support/CapturePrinter.h"

namespace vosk::testkit {

// Named apart from the editors' RecordingDevice (tests/support/EditorTestKit.h):
// one test program may include both kits.
class CalculatorDevice : public MemoryDevice {
public:
    std::vector<std::vector<std::string>> waits;
    std::vector<CursorState> cursors;    // the cursor at each wait
    std::vector<std::string> firstRows;  // row 1 at every show

    std::optional<KeyWord> readKey(int timeoutMs) override {
        std::vector<std::string> rows;
        for (int r = 1; r <= ScreenRows; ++r) rows.push_back(text(r));
        waits.push_back(std::move(rows));
        cursors.push_back(cursor());
        return MemoryDevice::readKey(timeoutMs);
    }
    void show(const CellGrid& cells, CursorState cursor) override {
        MemoryDevice::show(cells, cursor);
        firstRows.push_back(text(1));
    }
    // How many key waits showed text somewhere on the screen.
    int waitsShowing(const std::string& needle) const {
        int n = 0;
        for (const auto& rows : waits)
            for (const auto& row : rows)
                if (row.find(needle) != std::string::npos) {
                    ++n;
                    break;
                }
        return n;
    }
};

}  // namespace vosk::testkit
