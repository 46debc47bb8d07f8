// hlpc SOURCE OUTPUT: compiles a readable help source into a V.HLP. The
// output replaces its file atomically (temporary file, fsync, rename), so a
// failed run leaves the old help file as it was. Exit code 1 on any failure,
// with the reason on standard error; 2 for bad usage.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "process/CommandLine.h"
#include "help/HelpCompiler.h"
#include "text/ControlBytes.h"

namespace {

bool WriteAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& why) {
    // A fresh name of our own (O_EXCL): a symlink or file someone planted
    // under a fixed temporary name is never opened, let alone truncated.
    std::string tmp = path + ".tmpXXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        why = tmp + ": " + std::strerror(errno);
        return false;
    }
    // A help file is for everyone who runs the editors: 0644 less the umask.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0644 & ~mask);
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        why = tmp + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        why = path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const vosk::CommandLineSyntax syntax{
        .name = "hlpc",
        .operands = "SOURCE OUTPUT",
        .description =
            "Compiles the readable help source SOURCE (such as data/vhelp.txt) into the\n"
            "help file OUTPUT (V.HLP) that voskutil's editors show. OUTPUT is replaced\n"
            "atomically; on any failure the reason goes to standard error, exit code 1.\n",
        .minOperands = 2,
        .maxOperands = 2};
    if (vosk::CommandLine cl = vosk::ReadCommandLine(argc, argv, syntax, std::cout, std::cerr); cl.exitCode)
        return *cl.exitCode;
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "hlpc: cannot read %s: %s\n", vosk::MessageText(argv[1]).c_str(), std::strerror(errno));
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    vosk::HelpCompileResult r = vosk::CompileHelp(text.str());
    if (!r.ok) {
        std::fprintf(stderr, "%s:%s\n", vosk::MessageText(argv[1]).c_str(), vosk::MessageText(r.message).c_str());
        return 1;
    }
    std::string why;
    if (!WriteAtomically(argv[2], r.bytes, why)) {
        std::fprintf(stderr, "hlpc: cannot write %s\n", vosk::MessageText(why).c_str());
        return 1;
    }
    return 0;
}
