// The fields that differ between two site data files of one kind, as
// their text form names and shows them: vosktool diff.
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

#include "sitefiles/FileDump.h"
#include "sitefiles/FileKind.h"

namespace vosk {

// What a diff found: whether the files differ, or why it stopped (a file's
// reason, or "the differences could not be written" when out said stop).
struct DiffOutcome : Outcome {
    bool differs = false;
};

// Writes the fields that differ between two files of kind to out, one line
// each, ended by a newline: "record 2: Col2 Row 3: 5 -> -12", then the
// records found in one file only and differing trailing bytes. Passwords
// that differ are named, not shown, unless showPasswords. The files are
// read a record of each at a time, so files of any size cost two records'
// memory (and differing trailing bytes are written in pieces).
DiffOutcome WriteFileDiff(FileKind kind, const FileSource& a, const FileSource& b, bool showPasswords,
                          const TextSink& out);

// The same lines for two files in memory, without their newlines; empty
// when the files are equal.
std::vector<std::string> DiffFiles(FileKind kind, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                   bool showPasswords);

}  // namespace vosk
