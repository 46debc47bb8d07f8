// The help compiler: turns the readable help source (data/vhelp.txt) into a
// V.HLP in the layout of help/HelpFormat, which the help file reader takes. The source
// syntax is described at the top of data/vhelp.txt. A source the compiler
// refuses (a duplicate topic, a reference to a missing topic, an unterminated
// mark, a line or page that does not fit the window) gives no file, only a
// message naming the source line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/Outcome.h"
#include "help/HelpFormat.h"

namespace vosk {

// One width serves both help windows: 72 columns fit from column 8 (the rate
// editors) as from column 2 (setup and comm) on 80 columns.
inline constexpr int HelpDefaultWidth = 72;
// The rate editors' window (rows 7 to 19) holds 11 lines, the smaller one.
inline constexpr int HelpDefaultPageLines = 11;

// The compiled file, or Malformed with why not: the source line and what is
// wrong with it ("line 2: reference to missing topic 2").
struct HelpCompileResult : Outcome {
    std::vector<std::uint8_t> bytes;  // the file, when ok
};

HelpCompileResult CompileHelp(std::string_view source);

// The table for these texts: their 15 most frequent bytes, most frequent
// first (ties: the lower byte first).
HelpPackTable ChoosePackTable(const std::vector<std::vector<std::uint8_t>>& texts);

}  // namespace vosk
