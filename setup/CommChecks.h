// The comm editor's check before a save: the recorder has 15000 bytes for
// all its serial buffers, so a record whose eight buffer sizes add up to
// more is refused with the "ERROR" window below and not written. vosktool
// checks loaded texts and site files by the same check, and each field by
// its rule in the field table (setup/CommFields), where each buffer takes
// 0 to CommBufferLimit.
#pragma once

#include <cstdint>
#include <optional>

#include "setup/CommRecord.h"
#include "windows/RefusalWindow.h"

namespace vosk {

inline constexpr std::uint32_t CommBufferLimit = 15000;

// None when bufferTotal is at most 15000; otherwise the window that refuses
// the record: light grey frame on red at (20, 12)-(75, 16), three black
// lines naming the total (right-aligned in at least 4 columns).
std::optional<RefusalWindow> checkCommBeforeSave(const CommRecord& record);

}  // namespace vosk
