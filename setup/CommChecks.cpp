#include "setup/CommChecks.h"

#include "text/Padding.h"

namespace vosk {

std::optional<RefusalWindow> checkCommBeforeSave(const CommRecord& record) {
    std::uint32_t total = bufferTotal(record);
    if (total <= CommBufferLimit) return std::nullopt;
    RefusalWindow w;
    w.left = 20;
    w.top = 12;
    w.right = 75;
    w.bottom = 16;
    w.frameFg = 7;
    w.frameBg = 4;
    w.textFg = 0;
    w.textBg = 4;
    w.header = "ERROR";
    w.lines = {
        {22, 13, "You have requested " + NumberInWidth(total, 4) + " total bytes of buffer space"},
        {22, 14, "     This total must be 15000 bytes or less "},
        {22, 15, "               Record not saved "},
    };
    return w;
}

}  // namespace vosk
