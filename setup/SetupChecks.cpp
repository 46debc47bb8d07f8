#include "setup/SetupChecks.h"

namespace vosk {

std::optional<RefusalWindow> checkSetupBeforeSave(const SetupRecord& record) {
    if (record.cdrEnabled() || record.acdEnabled()) return std::nullopt;
    return RefusalWindow{.left = 20,
                         .top = 12,
                         .right = 60,
                         .bottom = 15,
                         .frameFg = 15,
                         .frameBg = 4,
                         .header = "ERROR",
                         .textFg = 15,
                         .textBg = 4,
                         .lines = {{.col = 22, .row = 13, .text = "Both ACD and CDR may NOT be Disabled"},
                                   {.col = 22, .row = 14, .text = "Record not saved "}}};
}

}  // namespace vosk
