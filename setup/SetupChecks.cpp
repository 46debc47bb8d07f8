#include "setup/SetupChecks.h"

namespace vosk {

std::optional<RefusalWindow> checkSetupBeforeSave(const SetupRecord& record) {
    if (record.cdrEnabled() || record.acdEnabled()) return std::nullopt;
    RefusalWindow w;
    w.left = 20;
    w.top = 12;
    w.right = 60;
    w.bottom = 15;
    w.frameFg = w.textFg = 15;
    w.frameBg = w.textBg = 4;
    w.header = "ERROR";
    w.lines = {{22, 13, "Both ACD and CDR may NOT be Disabled"}, {22, 14, "Record not saved "}};
    return w;
}

}  // namespace vosk
