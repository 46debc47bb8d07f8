// A site data file written out as its text form (see TextForm.h), record
// by record: vosktool dump.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sitefiles/FileKind.h"

namespace vosk {

// Where a dump's text goes, piece by piece; false stops the dump.
using TextSink = std::function<bool(std::string_view)>;

// Writes the text of a file to out, one record at a time, so that a file of
// any size costs one record's memory. source names the file in the heading
// by its base name (no folder), so the text does not depend on where the
// file lies.
// After the `kind` line the text states what it holds, "records = 2" (with
// ", then 5 bytes" when bytes follow the last whole record), which load
// holds the text to. Returns Done, or why the dump stopped: the file's
// reason, or "the text could not be written" when out said stop.
Outcome WriteFileText(FileKind kind, const FileSource& file, std::string_view source, bool showPasswords,
                      const TextSink& out);

// The whole text of a file's bytes in memory.
std::string DumpFileText(FileKind kind, std::span<const std::uint8_t> bytes, std::string_view source,
                         bool showPasswords);

}  // namespace vosk
