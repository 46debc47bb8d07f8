// vosktool: a site's data files as text and back, compared, and checked
// before the recorder starts. Exit status as diff and cmp give it: 0 done
// (files equal, site clean), 1 files differ or a finding (and for dump and
// load a failure: a refused text, a file that could not be read or written),
// 2 bad usage, or trouble that kept diff or check from answering.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ccs/CcsTable.h"
#include "help/HelpFile.h"
#include "process/CommandLine.h"
#include "process/CoreDumps.h"
#include "rates/RateFileMaker.h"
#include "sitefiles/FileKind.h"
#include "sitefiles/SiteCommands.h"
#include "text/ControlBytes.h"

namespace {

using namespace vosk;

// --- the command table ------------------------------------------------------

// An option: its name, the word for its value in the usage line (empty for
// a flag), what --help says of it (lines after the first indented under
// it), and the values a completion offers for it (none: any file).
struct OptionRow {
    std::string name;
    std::string value{};
    std::string help{};
    std::vector<std::string> values{};
};

// The options every command takes.
const std::vector<OptionRow>& CommonOptions() {
    static const std::vector<OptionRow> rows = [] {
        std::vector<std::string> kinds;
        for (FileKind k : AllKinds()) kinds.push_back(KindWord(k));
        return std::vector<OptionRow>{
            {.name = "--kind",
             .value = "KIND",
             .help = "what the files hold, instead of their names (or the one\n"
                     "kind a file's size fits): setup, comm, rates, rates2,\n"
                     "rate (Rate1-3.dat), rate5",
             .values = kinds},
            {.name = "--show-passwords", .help = "dump and diff the passwords instead of **********"},
        };
    }();
    return rows;
}

// What a completion offers for an operand: a site data file (any file once
// --kind tells what it holds), any file, a file of the kind of the
// command's first operand, a folder, a rate file the recorder prices with,
// nothing (a name).
enum class OperandFiles { Site, Any, SameKind, Folder, RateFile, None };

// A command: its name, the options it takes besides the common ones, its
// operands as the usage line gives them, the line --help gives it, how many
// operands it takes and what it says when given another number, what a
// completion offers for each operand (the last for any after it), and what
// runs it.
struct CommandRow {
    std::string name;
    std::vector<OptionRow> options{};
    std::string operands{};
    std::string help{};
    std::size_t minOperands = 0, maxOperands = 0;
    std::string wrongCount{};
    std::vector<OperandFiles> completes{};
    std::function<int(const SiteRun&, const std::vector<std::string>&)> run{};
};

const std::vector<CommandRow>& Commands() {
    static const std::vector<CommandRow> rows{
        {.name = "dump",
         .options = {{.name = "--csv",
                      .help = "rate tables as CSV: a line a standard table, a line\na band of a band table"}},
         .operands = "FILE...",
         .help = "each record as text, one field a line, as the editors name it",
         .minOperands = 1,
         .maxOperands = SIZE_MAX,
         .wrongCount = "dump needs a FILE",
         .completes = {OperandFiles::Site},
         .run =
             [](const SiteRun& run, const std::vector<std::string>& files) {
                 return run.csv ? RunDumpCsv(run, files) : RunDump(run, files);
             }},
        {.name = "load",
         .options = {{.name = "--check", .help = "write nothing; show the fields that would change"},
                     {.name = "--csv", .help = "TEXT is a CSV of rate tables, as dump --csv gives"},
                     {.name = "--drop", .help = "with --csv: drop the file's tables beyond the CSV's"},
                     {.name = "--update",
                      .help = "with --csv: change only the tables the CSV names\n(by name), add new ones at the end"}},
         .operands = "TEXT FILE",
         .help = "write FILE from a dump's text (checked as the editors check);\n"
                 "says unchanged, leaving FILE as it was, or written",
         .minOperands = 2,
         .maxOperands = 2,
         .wrongCount = "load takes TEXT and FILE",
         .completes = {OperandFiles::Any, OperandFiles::Site},
         .run =
             [](const SiteRun& run, const std::vector<std::string>& files) {
                 if (files[1] == "-") return run.usage("load writes a file, not standard output");
                 if (run.csv) return RunLoadCsv(run, files[0], files[1]);
                 if (run.drop || run.update)
                     return run.usage(std::string(run.drop ? "--drop" : "--update") + " goes with --csv");
                 return RunLoad(run, files[0], files[1]);
             }},
        {.name = "make",
         .options = {{.name = "--check", .help = "write nothing; show the fields that would change"}},
         .operands = "RATEFILE TABLE",
         .help = "copy table TABLE of rates.dat (rates2.dat for Rate5.dat) into\n"
                 "the rate file RATEFILE, as voskutil's rate file maker does",
         .minOperands = 2,
         .maxOperands = 2,
         .wrongCount = "make takes RATEFILE and TABLE",
         .completes = {OperandFiles::RateFile, OperandFiles::None},
         .run = [](const SiteRun& run,
                   const std::vector<std::string>& operands) { return RunMake(run, operands[0], operands[1]); }},
        {.name = "diff",
         .operands = "A B",
         .help = "the fields that differ between two files of one kind",
         .minOperands = 2,
         .maxOperands = 2,
         .wrongCount = "diff takes two files",
         .completes = {OperandFiles::Site, OperandFiles::SameKind},
         .run = [](const SiteRun& run,
                   const std::vector<std::string>& files) { return RunDiff(run, files[0], files[1]); }},
        {.name = "check",
         .options = {{.name = "--json",
                      .help =
                          "the findings as one JSON array of objects\n(site, file, record, field, severity, message)"}},
         .operands = "[DIR...]",
         .help = "one line per finding in each site folder DIR (default: .)",
         .minOperands = 0,
         .maxOperands = SIZE_MAX,
         .completes = {OperandFiles::Folder},
         .run =
             [](const SiteRun& run, const std::vector<std::string>& dirs) {
                 return RunCheck(run, dirs.empty() ? std::vector<std::string>{"."} : dirs);
             }},
    };
    return rows;
}

const OptionRow* FindOption(const std::vector<OptionRow>& rows, const std::string& name) {
    for (const OptionRow& o : rows)
        if (o.name == name) return &o;
    return nullptr;
}

std::string OptionUsage(const OptionRow& o) { return "[" + o.name + (o.value.empty() ? "" : " " + o.value) + "]"; }

// "[--kind KIND] [--show-passwords] dump FILE... | load TEXT FILE | ...".
std::string UsageOperands() {
    std::string s;
    for (const OptionRow& o : CommonOptions()) s += OptionUsage(o) + " ";
    for (const CommandRow& c : Commands()) {
        if (&c != &Commands().front()) s += " | ";
        s += c.name;
        for (const OptionRow& o : c.options) s += " " + OptionUsage(o);
        if (!c.operands.empty()) s += " " + c.operands;
    }
    return s;
}

// "  NAME   help" with the help in a column of its own; its later lines, and
// a help whose name reaches into the column, under it.
std::string HelpEntry(const std::string& name, std::size_t column, const std::string& help) {
    std::string s = "  " + name;
    const std::string indent(column, ' ');
    if (s.size() + 1 > column) s += "\n" + indent;
    else s += std::string(column - s.size(), ' ');
    for (char c : help) s += c == '\n' ? "\n" + indent : std::string(1, c);
    return s + "\n";
}

std::string Description() {
    std::string s =
        "A site's data files (sup.dat, vcomm.dat, rates.dat, rates2.dat, Rate1.dat to\n"
        "Rate3.dat, Rate5.dat) as text and back, and a site checked before the recorder\n"
        "runs.\n";
    for (const CommandRow& c : Commands()) s += HelpEntry(c.name + " " + c.operands, 18, c.help);
    s += "Options:\n";
    for (const OptionRow& o : CommonOptions()) s += HelpEntry(o.name + " " + o.value, 22, o.help);
    for (const CommandRow& c : Commands())
        for (const OptionRow& o : c.options) s += HelpEntry(o.name + " " + o.value, 22, c.name + ": " + o.help);
    s += "Exit status: 0 done, files equal, site clean; 1 files differ, a finding, a\n"
         "change load --check found, or a dump or load failed; 2 bad usage, or trouble\n"
         "(a file diff or check could not read, a text load --check refused, output\n"
         "not written).\n";
    return s;
}

// The table as the bash completion reads it, one line each: the options
// every command takes; the values of each option that has one (none: a
// file); each command with what it takes at each operand ("..." on the
// last when it repeats); each command's own options; the names of the
// files of each kind; the names of the rate files make fills.
std::string CompletionTable() {
    auto words = [](const std::vector<std::string>& list) {
        std::string s;
        for (const std::string& w : list) s += " " + w;
        return s;
    };
    auto values = [&](const OptionRow& o) { return o.value.empty() ? "" : "value " + o.name + words(o.values) + "\n"; };
    std::string s = "global --help --version";
    for (const OptionRow& o : CommonOptions()) s += " " + o.name;
    s += "\n";
    for (const OptionRow& o : CommonOptions()) s += values(o);
    for (const CommandRow& c : Commands()) {
        s += "command " + c.name;
        for (OperandFiles f : c.completes) {
            static const char* const names[] = {"site", "any", "same", "folder", "ratefile", "none"};
            s += std::string(" ") + names[static_cast<int>(f)];
        }
        if (c.maxOperands > c.completes.size()) s += "...";
        s += "\n";
        if (c.options.empty()) continue;
        s += "options " + c.name;
        for (const OptionRow& o : c.options) s += " " + o.name;
        s += "\n";
        for (const OptionRow& o : c.options) s += values(o);
    }
    for (FileKind k : AllKinds()) s += "kind" + words(KindNames(k)) + "\n";
    s += "ratefile";
    for (const RateFileQuestion& q : RateFileQuestions) {
        std::string name(q.target);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        s += " " + name;
    }
    s += "\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    TurnOffCoreDumps();                      // a dump may hold the passwords
    const EscapedMessages shown(std::cerr);  // names and values in messages: shown, never run
    // For the bash completion, which offers what this table holds.
    if (argc == 2 && std::string_view(argv[1]) == "--completions") {
        std::cout << CompletionTable() << std::flush;
        return std::cout ? 0 : 1;
    }
    SiteRun run;
    std::vector<std::string> flags, valueOptions;
    auto take = [&](const std::vector<OptionRow>& rows) {
        for (const OptionRow& o : rows)
            if (std::find(flags.begin(), flags.end(), o.name) == flags.end() &&
                std::find(valueOptions.begin(), valueOptions.end(), o.name) == valueOptions.end())
                (o.value.empty() ? flags : valueOptions).push_back(o.name);
    };
    take(CommonOptions());
    for (const CommandRow& c : Commands()) take(c.options);
    const CommandLineSyntax syntax{
        .name = "vosktool",
        .operands = UsageOperands(),
        .description = Description(),
        .minOperands = 1,
        .maxOperands = static_cast<std::size_t>(-1),
        .files =
            [] {
                std::vector<std::string> lines = HelpFileLines("V.HLP");
                for (std::string& l : CcsTableLines()) lines.push_back(std::move(l));
                return lines;
            },
        .flags = flags,
        .valueOptions = valueOptions,
    };
    const CommandLine cl = ReadCommandLine(argc, argv, syntax, std::cout, std::cerr);
    run.name = syntax.name;
    run.usageLine = UsageLine(syntax);
    if (cl.exitCode) return *cl.exitCode;
    const std::string name = cl.operands[0];
    const std::vector<std::string> rest(cl.operands.begin() + 1, cl.operands.end());
    const auto command =
        std::find_if(Commands().begin(), Commands().end(), [&](const CommandRow& c) { return c.name == name; });
    for (const auto& [option, value] : cl.options) {
        if (option == "--show-passwords") run.showPasswords = true;
        if (option == "--kind") {
            run.kind = KindFromWord(value);
            if (!run.kind) return run.usage("unknown kind '" + value + "' (setup, comm, rates, rates2, rate, rate5)");
        }
        if (command != Commands().end() && !FindOption(CommonOptions(), option)) {
            if (!FindOption(command->options, option)) return run.usage(name + " takes no " + option);
            run.check = run.check || option == "--check";
            run.csv = run.csv || option == "--csv";
            run.drop = run.drop || option == "--drop";
            run.update = run.update || option == "--update";
            run.json = run.json || option == "--json";
        }
    }
    if (command == Commands().end()) return run.usage("unknown command '" + name + "'");
    if (rest.size() < command->minOperands || rest.size() > command->maxOperands) return run.usage(command->wrongCount);
    return command->run(run, rest);
}
