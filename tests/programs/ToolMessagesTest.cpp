// Every tool's messages that quote an outside value (an argument, a file
// name, a name from a file) show its control bytes as \xhh: an ESC sequence
// given to a tool never reaches the terminal through its standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vosk {
namespace {

namespace fs = std::filesystem;

TEST(ToolMessages, ControlBytesInValuesAreShownNotSent) {
    const fs::path dir = fs::path(VOSK_BINARY_DIR) / "tmp-tool-messages";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // $E is an ESC sequence that clears the screen and retitles the window.
    const std::string esc = "E=$(printf '\\033[2J\\033]0;owned\\007') && ";
    struct {
        const char* command;  // run by sh in dir, the build folder on PATH
        int status;
        const char* shown;  // what standard error says of the value
        // clang-format off
    } cases[] = {
        {"ccsplan \"calls$E\" 10 3:00 0:30 0", 2, "the sizing 'calls\\x1b[2J\\x1b]0;owned\\x07' is not"},
        {"ccsplan --csv \"x$E.csv\"", 1, "ccsplan: x\\x1b[2J\\x1b]0;owned\\x07.csv: No such file"},
        {"ccsplan \"--colour$E\" calls 10 3:00 0:30 0", 2, "--colour\\x1b[2J"},
        {"ccsplan --service-level \"80/20$E\" calls 10 3:00 0:30 0", 2, "'80/20\\x1b[2J"},
        {"vosktool dump \"r$E.dat\"", 2, "r\\x1b[2J\\x1b]0;owned\\x07.dat"},
        {"vosktool \"--kind=$E\" dump x.dat", 2, "\\x1b[2J"},
        {"ccsgen \"0.1$E\"", 2, "not '0.1\\x1b[2J\\x1b]0;owned\\x07'"},
        {"hlpc \"h$E.txt\" out.hlp", 1, "hlpc: h\\x1b[2J\\x1b]0;owned\\x07.txt could not be found"},
        {"voskutil \"--x$E\"", 2, "--x\\x1b[2J"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const std::string cmd = "cd '" + dir.string() + "' && " + esc + "PATH='" + VOSK_BINARY_DIR + "':$PATH " +
                                c.command + " >out 2>err </dev/null";
        const int st = std::system(cmd.c_str());
        EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, c.status) << c.command;
        std::ifstream f(dir / "err", std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        const std::string err = s.str();
        EXPECT_NE(err.find(c.shown), std::string::npos) << c.command << ": " << err;
        for (char ch : err)
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\n') {
                ADD_FAILURE() << c.command << ": a control byte " << static_cast<int>(ch) << " on standard error";
                break;
            }
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vosk
