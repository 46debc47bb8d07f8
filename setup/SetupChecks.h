// The setup editor's check before a save: the recorder needs call detail
// reporting or automatic call distribution, so a record with both switched
// off is refused with the "ERROR" window below and not written. vosktool
// checks loaded texts and site files by the same check, and each field by
// its rule in the field table (setup/SetupFields).
#pragma once

#include <optional>

#include "setup/SetupRecord.h"
#include "windows/RefusalWindow.h"

namespace vosk {

// None when the record may be saved; otherwise the window that refuses it:
// white on red at (20, 12)-(60, 15), "Both ACD and CDR may NOT be Disabled"
// and "Record not saved ".
std::optional<RefusalWindow> checkSetupBeforeSave(const SetupRecord& record);

}  // namespace vosk
