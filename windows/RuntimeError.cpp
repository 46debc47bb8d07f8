#include "windows/RuntimeError.h"

#include "screen/Exit.h"
#include "screen/Screen.h"

namespace vosk {

void EndWithRuntimeError(Screen& screen, int number, std::string_view what) {
    const std::string line = RuntimeErrorLine(number, what);
    screen.writeLine(line);
    screen.refresh();
    ExitProgram(number, line);
}

}  // namespace vosk
