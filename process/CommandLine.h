// The command-line convention every program and tool of the project keeps:
// --help and --version answer on standard output and end with exit code 0
// (1, with a line on standard error, when the answer could not be written);
// an unknown option, or more or fewer operands than the program takes, gives one line
// saying what is wrong and the usage line on standard error, exit code 2.
// With no arguments a program runs as it always has. "--" ends the options
// (what follows is operands); "-" alone and a negative number such as "-0.5"
// are operands.
//
// Both answers say where the program looks for its files: the program gives
// those lines, worked out when asked, so they name the paths of this run.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vosk {

struct CommandLineSyntax {
    std::string name;         // "voskutil"
    std::string operands;     // the usage line's operands: "" or "[GRADE] [FILE]"
    std::string description;  // what --help says the program does, lines ended by '\n'
    std::size_t minOperands = 0;
    std::size_t maxOperands = 0;
    // Lines such as "help file V.HLP: /usr/share/vosk/V.HLP"; may be empty.
    std::function<std::vector<std::string>()> files = nullptr;
    // Options the program takes besides --help and --version: flags
    // ("--show-passwords") and options with a value ("--kind", given as
    // "--kind=rates" or "--kind rates").
    std::vector<std::string> flags = {};
    std::vector<std::string> valueOptions = {};
};

struct CommandLine {
    // Set: the program ends now with this code (answered, or refused).
    std::optional<int> exitCode;
    std::vector<std::string> operands;
    // The flags and value options given, in order: (name, value), the value
    // empty for a flag.
    std::vector<std::pair<std::string, std::string>> options;
};

// "usage: NAME [--help | --version] OPERANDS".
std::string UsageLine(const CommandLineSyntax& syntax);

// Reads argv by the convention above, writing answers to out and refusals
// to err.
CommandLine ReadCommandLine(int argc, const char* const* argv, const CommandLineSyntax& syntax, std::ostream& out,
                            std::ostream& err);

}  // namespace vosk
