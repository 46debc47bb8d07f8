// The fatal ending of a file step on screen: the line at the cursor and the
// number as the exit code.
#include <gtest/gtest.h>

#include <cerrno>

#include "screen/Exit.h"
#include "screen/MemoryDevice.h"
#include "screen/Screen.h"
#include "windows/RuntimeError.h"

namespace vosk {
namespace {

TEST(RuntimeError, TheLineGoesToTheCursorAndTheNumberIsTheExitCode) {
    EXPECT_EQ(RuntimeErrorLine(101, "could not write Rate1.dat: No space left on device"),
              "Runtime error 101: could not write Rate1.dat: No space left on device");
    EXPECT_EQ(RuntimeErrorLine(100, ""), "Runtime error 100");

    MemoryDevice dev;
    Screen screen(dev);
    screen.gotoXY(1, 6);
    SetExitHandler([](const ProgramExit& e) { throw e; });
    try {
        EndWithRuntimeError(screen, 5, "could not save Rate2.dat: Is a directory");
        ADD_FAILURE() << "the program went on";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.code, 5);
        EXPECT_EQ(e.message, "Runtime error 5: could not save Rate2.dat: Is a directory");
    }
    SetExitHandler(nullptr);
    EXPECT_EQ(dev.text(6, 1, 19), "Runtime error 5: co");
}

}  // namespace
}  // namespace vosk
