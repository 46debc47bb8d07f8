// The fatal ending of a file step that must not fail half way (copying a
// table into a rate file): the program stops at once with one line that
// begins "Runtime error " and the error number, and exits with that number.
// The numbers and the line come from files/IoError.
#pragma once

#include <string_view>

#include "files/IoError.h"

namespace vosk {

class Screen;

// Writes the line at the cursor, shows the screen, then ends the program
// through ExitProgram (terminal restored, the line on standard error, exit
// code number).
[[noreturn]] void EndWithRuntimeError(Screen& screen, int number, std::string_view what);

}  // namespace vosk
