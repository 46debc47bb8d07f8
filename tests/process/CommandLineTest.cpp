// The command-line convention: --help and --version answer on standard
// output with exit 0, a bad argument gives the usage line on standard error
// with exit 2, no arguments runs the program, and operands are handed over
// within the counts a program takes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "files/FilePlaces.h"
#include "process/CommandLine.h"

namespace vosk {
namespace {

struct Outcome {
    CommandLine line;
    std::string out, err;
};

Outcome Read(const CommandLineSyntax& syntax, std::vector<const char*> args) {
    args.insert(args.begin(), syntax.name.c_str());
    std::ostringstream out, err;
    Outcome o;
    o.line = ReadCommandLine(static_cast<int>(args.size()), args.data(), syntax, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

CommandLineSyntax Program() {
    CommandLineSyntax s;
    s.name = "voskutil";
    s.description = "Edits the files.\n";
    s.files = [] { return std::vector<std::string>{"help file V.HLP: /x/V.HLP"}; };
    return s;
}

CommandLineSyntax Tool() {
    CommandLineSyntax s;
    s.name = "ccsgen";
    s.operands = "[GRADE] [FILE]";
    s.maxOperands = 2;
    return s;
}

TEST(CommandLine, HelpAndVersionAnswerOnStandardOutputWithExitZero) {
    const Outcome help = Read(Program(), {"--help"});
    EXPECT_EQ(help.line.exitCode, 0);
    EXPECT_EQ(help.out,
              "usage: voskutil [--help | --version]\n\nEdits the files.\n\nFiles:\n"
              "  help file V.HLP: /x/V.HLP\n\nSee voskutil(1).\n");
    EXPECT_EQ(help.err, "");
    const Outcome version = Read(Program(), {"--version"});
    EXPECT_EQ(version.line.exitCode, 0);
    EXPECT_EQ(version.out, "voskutil " + ProgramVersion() + "\nhelp file V.HLP: /x/V.HLP\n");
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(Read(Program(), {"-h"}).out, help.out);
    EXPECT_EQ(Read(Program(), {"-V"}).out, version.out);
    EXPECT_EQ(Read(Tool(), {"--version"}).out, "ccsgen " + ProgramVersion() + "\n") << "no file lines";
    EXPECT_NE(ProgramVersion(), "0.0.0") << "the build passes the project's version";
}

TEST(CommandLine, AnAnswerThatCannotBeWrittenFailsWithExitOne) {
    for (const char* arg : {"--help", "--version"}) {
        const char* args[] = {"voskutil", arg};
        std::ostream full(nullptr);  // every write fails, as on a full disk or a closed pipe
        std::ostringstream err;
        const CommandLine line = ReadCommandLine(2, args, Program(), full, err);
        EXPECT_EQ(line.exitCode, 1) << arg;
        EXPECT_EQ(err.str(), "voskutil: could not write to standard output\n") << arg;
    }
}

TEST(CommandLine, BadArgumentsGiveTheUsageLineOnStandardErrorWithExitTwo) {
    const struct {
        CommandLineSyntax syntax;
        std::vector<const char*> args;
        std::string err;
    } cases[] = {
        {Program(), {"-x"}, "voskutil: unknown option '-x'\nusage: voskutil [--help | --version]\n"},
        {Program(), {"--helpme"}, "voskutil: unknown option '--helpme'\nusage: voskutil [--help | --version]\n"},
        {Program(), {"sup.dat"}, "voskutil: takes no arguments, not 'sup.dat'\nusage: voskutil [--help | --version]\n"},
        {Program(),
         {"--", "--help"},
         "voskutil: takes no arguments, not '--help'\nusage: voskutil [--help | --version]\n"},
        {Tool(),
         {"0.01", "a", "b"},
         "ccsgen: too many arguments ('b')\nusage: ccsgen [--help | --version] [GRADE] [FILE]\n"},
        {[] {
             auto s = Tool();
             s.minOperands = 2;
             return s;
         }(),
         {"a"},
         "ccsgen: missing arguments\nusage: ccsgen [--help | --version] [GRADE] [FILE]\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = Read(c.syntax, c.args);
        EXPECT_EQ(o.line.exitCode, 2) << c.err;
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "") << c.err;
    }
}

TEST(CommandLine, NoArgumentsRunsAndOperandsAreHandedOver) {
    const Outcome none = Read(Program(), {});
    EXPECT_FALSE(none.line.exitCode);
    EXPECT_TRUE(none.line.operands.empty());
    EXPECT_EQ(none.out + none.err, "");

    const Outcome two = Read(Tool(), {"-0.5", "-"});
    EXPECT_FALSE(two.line.exitCode) << "a negative number and '-' are operands";
    EXPECT_EQ(two.line.operands, (std::vector<std::string>{"-0.5", "-"}));
    EXPECT_EQ(Read(Tool(), {"--", "-x"}).line.operands, (std::vector<std::string>{"-x"}));
}

}  // namespace
}  // namespace vosk
