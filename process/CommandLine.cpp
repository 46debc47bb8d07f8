#include "process/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "files/FilePlaces.h"
#include "text/ControlBytes.h"

namespace vosk {

namespace {

void WriteFiles(const CommandLineSyntax& syntax, std::ostream& out) {
    if (!syntax.files) return;
    for (const std::string& line : syntax.files()) out << line << '\n';
}

}  // namespace

std::string UsageLine(const CommandLineSyntax& syntax) {
    std::string line = "usage: " + syntax.name + " [--help | --version]";
    if (!syntax.operands.empty()) line += " " + syntax.operands;
    return line;
}

CommandLine ReadCommandLine(int argc, const char* const* argv, const CommandLineSyntax& syntax, std::ostream& out,
                            std::ostream& err) {
    CommandLine result;
    // An answer that could not be written (a full disk, a closed pipe) is a
    // failure, not a success: `voskutil --help > file` must not say 0 then.
    auto answered = [&] {
        out.flush();
        if (out) {
            result.exitCode = 0;
        } else {
            err << syntax.name << ": could not write to standard output\n";
            result.exitCode = 1;
        }
        return result;
    };
    auto refuse = [&](const std::string& what) {
        // what may hold an argument: shown, never acted on by the terminal.
        err << syntax.name << ": " << MessageText(what) << '\n' << UsageLine(syntax) << '\n';
        result.exitCode = 2;
        return result;
    };
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i] ? argv[i] : "";
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "-0.5" is a number, not an option: a tool that takes numbers refuses it itself.
        const bool number =
            arg.size() > 1 && arg[0] == '-' && (std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.');
        if (!optionsEnded && arg.size() > 1 && arg.front() == '-' && !number) {
            if (arg == "--help" || arg == "-h") {
                out << UsageLine(syntax) << "\n\n" << syntax.description;
                if (syntax.files) {
                    out << "\nFiles:\n";
                    for (const std::string& line : syntax.files()) out << "  " << line << '\n';
                }
                out << "\nSee " << syntax.name << "(1).\n";
                return answered();
            }
            if (arg == "--version" || arg == "-V") {
                out << syntax.name << ' ' << ProgramVersion() << '\n';
                WriteFiles(syntax, out);
                return answered();
            }
            const std::size_t eq = arg.find('=');
            const std::string name(arg.substr(0, eq));
            auto named = [&name](const std::vector<std::string>& list) {
                return std::find(list.begin(), list.end(), name) != list.end();
            };
            if (named(syntax.flags) && eq == std::string_view::npos) {
                result.options.emplace_back(name, "");
                continue;
            }
            if (named(syntax.valueOptions)) {
                if (eq != std::string_view::npos) {
                    result.options.emplace_back(name, std::string(arg.substr(eq + 1)));
                    continue;
                }
                if (i + 1 >= argc || !argv[i + 1]) return refuse(name + " needs a value");
                result.options.emplace_back(name, argv[++i]);
                continue;
            }
            return refuse("unknown option '" + std::string(arg) + "'");
        }
        if (result.operands.size() == syntax.maxOperands)
            return refuse(syntax.maxOperands == 0 ? "takes no arguments, not '" + std::string(arg) + "'"
                                                  : "too many arguments ('" + std::string(arg) + "')");
        result.operands.emplace_back(arg);
    }
    if (result.operands.size() < syntax.minOperands) return refuse("missing arguments");
    return result;
}

}  // namespace vosk
