#include "setup/CommChecks.h"

#include "text/Padding.h"

namespace vosk {

std::optional<RefusalWindow> checkCommBeforeSave(const CommRecord& record) {
    std::uint32_t total = bufferTotal(record);
    if (total <= CommBufferLimit) return std::nullopt;
    return RefusalWindow{.left = 20,
                         .top = 12,
                         .right = 75,
                         .bottom = 16,
                         .frameFg = 7,
                         .frameBg = 4,
                         .header = "ERROR",
                         .textFg = 0,
                         .textBg = 4,
                         .lines = {
                             {.col = 22,
                              .row = 13,
                              .text = "You have requested " + NumberInWidth(total, 4) + " total bytes of buffer space"},
                             {.col = 22, .row = 14, .text = "     This total must be 15000 bytes or less "},
                             {.col = 22, .row = 15, .text = "               Record not saved "},
                         }};
}

}  // namespace vosk
