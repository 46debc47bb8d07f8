// vosktool: a site's data files as text and back, compared, and checked
// before the recorder starts. Exit status: 0 done (files equal, site clean),
// 1 a finding or a failure (files differ, a refused text, a file that could
// not be read or written), 2 bad usage.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ccs/CcsTable.h"
#include "programs/FileText.h"
#include "programs/SiteCheck.h"
#include "shell/AtomicFile.h"
#include "shell/CommandLine.h"
#include "shell/CoreDumps.h"
#include "shell/HelpFile.h"
#include "shell/InputFile.h"

namespace {

using namespace vosk;

// Far above any site's files and their texts.
constexpr std::size_t MaxFileBytes = 64u * 1024u * 1024u;

struct Run {
    CommandLineSyntax syntax;
    std::optional<FileKind> kind;
    bool showPasswords = false;

    int usage(const std::string& what) const {
        std::cerr << syntax.name << ": " << what << '\n' << UsageLine(syntax) << '\n';
        return 2;
    }
    int fail(const std::string& what) const {
        std::cerr << syntax.name << ": " << what << '\n';
        return 1;
    }

    // The kind of the file at path: --kind, else its name.
    std::optional<FileKind> kindOf(const std::string& path) const { return kind ? kind : KindFromFileName(path); }

    // The whole file ("-": standard input), or nothing with the reason in why.
    static std::optional<FileBytes> read(const std::string& path, std::string& why, bool* missing = nullptr) {
        if (missing) *missing = false;
        if (path == "-") {
            FileBytes bytes;
            char buf[65536];
            while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0) {
                bytes.insert(bytes.end(), buf, buf + std::cin.gcount());
                if (bytes.size() > MaxFileBytes) {
                    why = "standard input holds more than " + SizeText(MaxFileBytes);
                    return std::nullopt;
                }
            }
            if (std::cin.bad()) {
                why = "could not read standard input";
                return std::nullopt;
            }
            return bytes;
        }
        const InputFileRead r = ReadInputFile(path, MaxFileBytes);
        if (missing) *missing = r.status == InputFileStatus::Missing;
        if (!r.ok()) {
            why = path + " " + r.reason();
            return std::nullopt;
        }
        return FileBytes(r.text.begin(), r.text.end());
    }
};

// Who may read a file that load makes: as the editors make it. The rate
// files hold nothing private and the recorder may read them as another
// user; sup.dat and vcomm.dat hold passwords.
NewFileAccess NewFileAccessOf(FileKind kind) {
    return kind == FileKind::Setup || kind == FileKind::Comm ? NewFileAccess::OwnerOnly : NewFileAccess::Shared;
}

std::string Unknown(const std::string& path) {
    return "cannot tell what '" + path +
           "' holds from its name; name the kind with --kind (setup, comm, rates, rates2, rate, rate5)";
}

int Dump(const Run& run, const std::vector<std::string>& files) {
    for (const std::string& f : files)
        if (!run.kindOf(f)) return run.usage(Unknown(f));
    int code = 0;
    for (const std::string& f : files) {
        std::string why;
        std::optional<FileBytes> bytes = Run::read(f, why);
        if (!bytes) {
            code = run.fail(why);
            continue;
        }
        std::cout << DumpFileText(*run.kindOf(f), *bytes, f, run.showPasswords);
    }
    std::cout.flush();
    if (!std::cout) return run.fail("could not write the text to standard output");
    return code;
}

int Load(const Run& run, const std::string& textPath, const std::string& file) {
    std::string why;
    std::optional<FileBytes> text = Run::read(textPath, why);
    if (!text) return run.fail(why);
    std::optional<FileKind> kind = run.kindOf(file);
    if (!kind) kind = TextKind(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    if (!kind) return run.usage(Unknown(file));
    // The file it replaces is read under the writer's lock, so no editor's
    // save falls between that read and the rename.
    const SaveLock lock = LockForSaving(file);
    if (!lock.ok()) return run.fail(lock.failure.message);
    bool missing = false;
    std::optional<FileBytes> existing = Run::read(file, why, &missing);
    if (!existing && !missing) return run.fail(why + "; nothing written");
    const TextLoad load =
        LoadFileText(*kind, std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
                     existing ? &*existing : nullptr);
    if (!load.ok())
        return run.fail(textPath + ":" + std::to_string(load.line) + ": " + load.reason + "; " + file + " not written");
    const SaveResult saved = SaveFileAtomically(file, *load.bytes, NewFileAccessOf(*kind));
    if (!saved.saved()) return run.fail(saved.message);
    if (saved.status == SaveStatus::SavedUnconfirmed) std::cerr << run.syntax.name << ": " << saved.message << '\n';
    return 0;
}

int Diff(const Run& run, const std::string& a, const std::string& b) {
    std::optional<FileKind> ka = run.kindOf(a), kb = run.kindOf(b);
    if (!ka && !kb) return run.usage(Unknown(a));
    if (!run.kind && ka && kb && *ka != *kb)
        return run.usage("'" + a + "' and '" + b + "' are files of different kinds");
    const FileKind kind = ka ? *ka : *kb;
    std::string why;
    std::optional<FileBytes> fa = Run::read(a, why);
    if (!fa) return run.fail(why);
    std::optional<FileBytes> fb = Run::read(b, why);
    if (!fb) return run.fail(why);
    const std::vector<std::string> lines = DiffFiles(kind, *fa, *fb, run.showPasswords);
    if (!lines.empty()) std::cout << "--- " << a << "\n+++ " << b << '\n';
    for (const std::string& l : lines) std::cout << l << '\n';
    std::cout.flush();
    if (!std::cout) return run.fail("could not write the differences to standard output");
    return lines.empty() ? 0 : 1;
}

// A check whose lines could not be written has not told anyone the site is
// sound, so it fails instead of answering 0.
int Check(const Run& run, const std::string& dir) {
    const SiteCheck check = CheckSite(dir);
    for (const std::string& f : check.findings) std::cout << f << '\n';
    for (const std::string& n : check.notes) std::cout << "ok: " << n << '\n';
    std::cout.flush();
    if (!std::cout) return run.fail("could not write the findings to standard output");
    return check.findings.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    TurnOffCoreDumps();  // a dump may hold the passwords
    Run run;
    run.syntax = CommandLineSyntax{
        .name = "vosktool",
        .operands = "[--kind KIND] [--show-passwords] dump FILE... | load TEXT FILE | diff A B | check [DIR]",
        .description =
            "A site's data files (sup.dat, vcomm.dat, rates.dat, rates2.dat, Rate1.dat to\n"
            "Rate3.dat, Rate5.dat) as text and back, and a site checked before the recorder\n"
            "runs.\n"
            "  dump FILE...    each record as text, one field a line, as the editors name it\n"
            "  load TEXT FILE  write FILE from a dump's text (checked as the editors check)\n"
            "  diff A B        the fields that differ between two files of one kind\n"
            "  check [DIR]     one line per finding in the site folder DIR (default: .)\n"
            "Options:\n"
            "  --kind KIND         what the files hold, instead of their names: setup, comm,\n"
            "                      rates, rates2, rate (Rate1-3.dat), rate5\n"
            "  --show-passwords    dump and diff the passwords instead of **********\n"
            "Exit status: 0 done, 1 a finding, a difference or a failure, 2 bad usage.\n",
        .minOperands = 1,
        .maxOperands = static_cast<std::size_t>(-1),
        .files =
            [] {
                std::vector<std::string> lines = HelpFileLines("V.HLP");
                for (std::string& l : CcsTableLines()) lines.push_back(std::move(l));
                return lines;
            },
        .flags = {"--show-passwords"},
        .valueOptions = {"--kind"},
    };
    const CommandLine cl = ReadCommandLine(argc, argv, run.syntax, std::cout, std::cerr);
    if (cl.exitCode) return *cl.exitCode;
    for (const auto& [name, value] : cl.options) {
        if (name == "--show-passwords") run.showPasswords = true;
        if (name == "--kind") {
            run.kind = KindFromWord(value);
            if (!run.kind) return run.usage("unknown kind '" + value + "' (setup, comm, rates, rates2, rate, rate5)");
        }
    }
    const std::string command = cl.operands[0];
    const std::vector<std::string> rest(cl.operands.begin() + 1, cl.operands.end());
    if (command == "dump") {
        if (rest.empty()) return run.usage("dump needs a FILE");
        return Dump(run, rest);
    }
    if (command == "load") {
        if (rest.size() != 2) return run.usage("load takes TEXT and FILE");
        if (rest[1] == "-") return run.usage("load writes a file, not standard output");
        return Load(run, rest[0], rest[1]);
    }
    if (command == "diff") {
        if (rest.size() != 2) return run.usage("diff takes two files");
        return Diff(run, rest[0], rest[1]);
    }
    if (command == "check") {
        if (rest.size() > 1) return run.usage("check takes one folder");
        return Check(run, rest.empty() ? "." : rest[0]);
    }
    return run.usage("unknown command '" + command + "'");
}
