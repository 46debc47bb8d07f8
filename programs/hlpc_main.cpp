// hlpc SOURCE OUTPUT: compiles a readable help source into a V.HLP. The
// output is saved as every file we write is (files/AtomicFile: under its
// writer's lock, a temporary flushed and renamed over it), so a failed run
// leaves the old help file as it was. Exit code 1 on any failure, with the
// reason on standard error; 2 for bad usage.
#include <cstdio>
#include <iostream>
#include <string>

#include "files/AtomicFile.h"
#include "files/InputFile.h"
#include "help/HelpCompiler.h"
#include "help/HelpFile.h"
#include "process/CommandLine.h"
#include "text/ControlBytes.h"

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
    // Read as every file we read is: no FIFO waited on, no planted link
    // followed, no more than a help file may hold.
    const vosk::InputFileRead in = vosk::ReadInputFile(argv[1], vosk::HelpFileMaxBytes);
    if (!in.ok()) {
        std::fprintf(stderr, "hlpc: %s %s\n", vosk::MessageText(argv[1]).c_str(),
                     vosk::MessageText(in.message).c_str());
        return 1;
    }
    vosk::HelpCompileResult r = vosk::CompileHelp(in.text);
    if (!r.ok()) {
        std::fprintf(stderr, "%s:%s\n", vosk::MessageText(argv[1]).c_str(), vosk::MessageText(r.message).c_str());
        return 1;
    }
    // A help file is for everyone who runs the editors: readable by all, as
    // the umask allows.
    const vosk::Outcome saved = vosk::SaveFileAtomically(argv[2], r.bytes, vosk::NewFileAccess::Shared);
    if (saved.status != vosk::Status::Ok) std::fprintf(stderr, "hlpc: %s\n", vosk::MessageText(saved.message).c_str());
    return saved.ok() ? 0 : 1;
}
