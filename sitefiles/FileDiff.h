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

#include "sitefiles/FileKind.h"

namespace vosk {

// The fields that differ between two files of kind, one line each:
// "record 2: Col2 Row 3: 5 -> -12". Empty when the files are equal.
// Passwords that differ are named, not shown, unless showPasswords.
std::vector<std::string> DiffFiles(FileKind kind, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                   bool showPasswords);

}  // namespace vosk
