// vosktool: a site's data files as text and back, compared, and checked
// before the recorder starts. Exit status as diff and cmp give it: 0 done
// (files equal, site clean), 1 files differ or a finding (and for dump and
// load a failure: a refused text, a file that could not be read or written),
// 2 bad usage, or trouble that kept diff or check from answering.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ccs/CcsTable.h"
#include "sitefiles/FileText.h"
#include "sitefiles/SiteCheck.h"
#include "files/AtomicFile.h"
#include "process/CommandLine.h"
#include "process/CoreDumps.h"
#include "help/HelpFile.h"
#include "files/InputFile.h"
#include "text/ControlBytes.h"

namespace {

using namespace vosk;

// Far above any site's files: what diff holds of each of its two files.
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
    // Trouble that keeps diff or check from answering: a file not read, an
    // answer not written.
    int trouble(const std::string& what) const {
        std::cerr << syntax.name << ": " << what << '\n';
        return 2;
    }

    // The kind of the file at path: --kind, else its name.
    std::optional<FileKind> kindByName(const std::string& path) const { return kind ? kind : KindFromFileName(path); }

    // The one kind the size of the file at path fits, said on standard error
    // since the name did not tell; none for standard input.
    std::optional<FileKind> kindBySize(const std::string& path) const {
        if (path == "-") return std::nullopt;
        const InputFile file(path);
        if (!file.ok()) return std::nullopt;
        const std::optional<FileKind> k = KindFromFileSize(file.size());
        if (k)
            std::cerr << syntax.name << ": " << path << ": taken as " << KindWord(*k) << " (" << KindFileNames(*k)
                      << "), the one kind its " << file.size() << " bytes fit; --kind names another\n";
        return k;
    }

    std::optional<FileKind> kindOf(const std::string& path) const {
        std::optional<FileKind> k = kindByName(path);
        return k ? k : kindBySize(path);
    }

    // The whole file ("-": standard input), or nothing with the reason in why.
    static std::optional<FileBytes> read(const std::string& path, std::string& why) {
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
           "' holds from its name or size; name the kind with --kind (setup, comm, rates, rates2, rate, rate5)";
}

// A file opened for a dump: the named one, or for "-" a copy of standard
// input in an unnamed temporary file, so that its size is known before the
// first line and its bytes need not be held.
struct DumpInput {
    std::optional<InputFile> file;
    std::FILE* spool = nullptr;
    std::uint64_t size = 0;

    ~DumpInput() {
        if (spool) std::fclose(spool);
    }

    // Empty when open, else why not.
    std::string open(const std::string& path) {
        if (path != "-") {
            file.emplace(path);
            if (!file->ok()) return path + " " + file->reason();
            size = file->size();
            return {};
        }
        spool = std::tmpfile();
        if (!spool) return std::string("could not keep standard input: ") + std::strerror(errno);
        char buf[65536];
        while (std::cin.read(buf, sizeof buf) || std::cin.gcount() > 0)
            if (std::fwrite(buf, 1, static_cast<std::size_t>(std::cin.gcount()), spool) !=
                static_cast<std::size_t>(std::cin.gcount()))
                return std::string("could not keep standard input: ") + std::strerror(errno);
        if (std::cin.bad()) return "could not read standard input";
        if (std::fflush(spool) != 0) return std::string("could not keep standard input: ") + std::strerror(errno);
        const long end = std::ftell(spool);
        size = end < 0 ? 0 : static_cast<std::uint64_t>(end);
        return {};
    }

    FileSource source(const std::string& path) const {
        FileSource s;
        s.size = size;
        s.read = [this, path](std::uint64_t offset, std::span<std::uint8_t> into) -> std::string {
            long long got;
            if (file) {
                got = file->readAt(offset, into);
            } else {
                got = ::pread(fileno(spool), into.data(), into.size(), static_cast<off_t>(offset));
            }
            if (got < 0) return path + " could not be read (" + std::strerror(errno) + ")";
            if (static_cast<std::size_t>(got) != into.size()) return path + " became shorter while it was read";
            return {};
        };
        return s;
    }
};

int Dump(const Run& run, const std::vector<std::string>& files) {
    std::vector<FileKind> kinds;
    for (const std::string& f : files) {
        const std::optional<FileKind> k = run.kindOf(f);
        if (!k) return run.usage(Unknown(f));
        kinds.push_back(*k);
    }
    int code = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& f = files[i];
        DumpInput input;
        if (std::string why = input.open(f); !why.empty()) {
            code = run.fail(why);
            continue;
        }
        const std::string why =
            WriteFileText(kinds[i], input.source(f), f, run.showPasswords, [](std::string_view piece) {
                std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                return static_cast<bool>(std::cout);
            });
        if (!std::cout) break;
        if (!why.empty()) code = run.fail(why);
    }
    std::cout.flush();
    if (!std::cout) return run.fail("could not write the text to standard output");
    return code;
}

// The text of a load, read in order: a file, or standard input for "-".
struct LoadText {
    std::optional<InputFile> file;

    // Empty when open, else why not.
    std::string open(const std::string& path) {
        if (path == "-") return {};
        file.emplace(path);
        return file->ok() ? std::string() : path + " " + file->reason();
    }

    TextSource source(const std::string& path) const {
        return [this, path](std::span<char> into, std::string& why) -> long {
            const long n = file ? file->read(into) : readStandardInput(into);
            if (n < 0)
                why =
                    (file ? path : std::string("standard input")) + " could not be read (" + std::strerror(errno) + ")";
            return n;
        };
    }

    static long readStandardInput(std::span<char> into) {
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, into.data(), into.size());
            if (n >= 0 || errno != EINTR) return static_cast<long>(n);
        }
    }
};

// The file a load replaces, read record by record while its new bytes are
// written.
FileSource ExistingSource(const InputFile& file, const std::string& path) {
    FileSource s;
    s.size = file.size();
    s.read = [&file, path](std::uint64_t offset, std::span<std::uint8_t> into) -> std::string {
        const long long got = file.readAt(offset, into);
        if (got < 0) return path + " could not be read (" + std::strerror(errno) + ")";
        if (static_cast<std::size_t>(got) != into.size()) return path + " became shorter while it was read";
        return {};
    };
    return s;
}

// The text is read while the new file is written: the save's temporary
// takes the records as they are built, and a text refused at any line
// leaves the old file as it was.
int Load(const Run& run, const std::string& textPath, const std::string& file) {
    LoadText text;
    if (std::string why = text.open(textPath); !why.empty()) return run.fail(why + "; " + file + " not written");
    // The text's kind line tells when the name does not; the size of the
    // file it replaces is no guide.
    FileTextLoader loader(run.kindByName(file), text.source(textPath));
    auto refused = [&] {
        const std::string where = textPath + (loader.line() ? ":" + std::to_string(loader.line()) : std::string());
        return run.fail(where + ": " + loader.reason() + "; " + file + " not written");
    };
    if (!loader.readHead()) return refused();
    if (!loader.kind()) return run.usage(Unknown(file));
    bool textRefused = false;
    const SaveResult saved = SaveFileAtomically(
        file,
        [&](SaveSink& sink) -> std::string {
            // Read under the save's writer's lock, so no editor's save falls
            // between this read and the rename.
            const InputFile existing(file);
            if (!existing.ok() && existing.status() != InputFileStatus::Missing)
                return file + " " + existing.reason() + "; nothing written";
            const FileSource old = ExistingSource(existing, file);
            // Records are gathered into writes of about this size.
            constexpr std::size_t Batch = 64 * 1024;
            FileBytes pending;
            const bool read = loader.readRecords(existing.ok() ? &old : nullptr, [&](std::span<const std::uint8_t> b) {
                pending.insert(pending.end(), b.begin(), b.end());
                if (pending.size() < Batch) return true;
                const bool written = sink.write(pending);
                pending.clear();
                return written;
            });
            if (read && !pending.empty()) sink.write(pending);
            if (read || loader.reason().empty()) return {};  // a failed write is the sink's to tell
            textRefused = true;
            return loader.reason();
        },
        NewFileAccessOf(*loader.kind()));
    if (textRefused) return refused();
    if (!saved.saved()) return run.fail(saved.message);
    if (saved.status == SaveStatus::SavedUnconfirmed) std::cerr << run.syntax.name << ": " << saved.message << '\n';
    return 0;
}

int Diff(const Run& run, const std::string& a, const std::string& b) {
    std::optional<FileKind> ka = run.kindByName(a), kb = run.kindByName(b);
    // Sizes tell only when neither name does.
    if (!ka && !kb) {
        ka = run.kindBySize(a);
        kb = run.kindBySize(b);
    }
    if (!ka && !kb) return run.usage(Unknown(a));
    if (!run.kind && ka && kb && *ka != *kb)
        return run.usage("'" + a + "' and '" + b + "' are files of different kinds");
    const FileKind kind = ka ? *ka : *kb;
    std::string why;
    std::optional<FileBytes> fa = Run::read(a, why);
    if (!fa) return run.trouble(why);
    std::optional<FileBytes> fb = Run::read(b, why);
    if (!fb) return run.trouble(why);
    const std::vector<std::string> lines = DiffFiles(kind, *fa, *fb, run.showPasswords);
    if (!lines.empty()) std::cout << "--- " << a << "\n+++ " << b << '\n';
    for (const std::string& l : lines) std::cout << l << '\n';
    std::cout.flush();
    if (!std::cout) return run.trouble("could not write the differences to standard output");
    return lines.empty() ? 0 : 1;
}

// A check whose lines could not be written has not told anyone the site is
// sound, so it is trouble, not an answer; so is a file it could not read.
int Check(const Run& run, const std::string& dir) {
    const SiteCheck check = CheckSite(dir);
    for (const std::string& f : check.findings) std::cout << f << '\n';
    for (const std::string& n : check.notes) std::cout << "note: " << n << '\n';
    for (const std::string& n : check.sound) std::cout << "ok: " << n << '\n';
    std::cout.flush();
    for (const std::string& t : check.trouble) run.trouble(t);
    if (!std::cout) return run.trouble("could not write the findings to standard output");
    if (!check.trouble.empty()) return 2;
    return check.findings.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    TurnOffCoreDumps();                      // a dump may hold the passwords
    const EscapedMessages shown(std::cerr);  // names and values in messages: shown, never run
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
            "  --kind KIND         what the files hold, instead of their names (or the one\n"
            "                      kind a file's size fits): setup, comm, rates, rates2,\n"
            "                      rate (Rate1-3.dat), rate5\n"
            "  --show-passwords    dump and diff the passwords instead of **********\n"
            "Exit status: 0 done, files equal, site clean; 1 files differ, a finding, or\n"
            "a dump or load failed; 2 bad usage, or trouble (a file diff or check could\n"
            "not read, output not written).\n",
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
