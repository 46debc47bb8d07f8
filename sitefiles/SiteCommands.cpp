#include "sitefiles/SiteCommands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/AtomicFile.h"
#include "files/InputFile.h"
#include "rates/BandRateTable.h"
#include "rates/RateFileMaker.h"
#include "rates/RateTable.h"
#include "sitefiles/FileDiff.h"
#include "sitefiles/FileDump.h"
#include "sitefiles/FileLoad.h"
#include "sitefiles/RateCsv.h"
#include "sitefiles/SiteCheck.h"
#include "text/ControlBytes.h"

namespace vosk {

namespace {

// How a read of wanted bytes of the file called name went: got is what the
// read gave (-1 with errno set).
Outcome PieceRead(long long got, std::size_t wanted, const std::string& name) {
    if (got < 0) {
        const int err = errno;
        return Outcome::With(Status::ReadFailed, name + " could not be read (" + std::strerror(err) + ")", err);
    }
    if (static_cast<std::size_t>(got) != wanted)
        return Outcome::With(Status::NoRecord, name + " became shorter while it was read");
    return Outcome::Done();
}

// Who may read a file that load makes: as the editors make it. The rate
// files hold nothing private and the recorder may read them as another
// user; sup.dat and vcomm.dat hold passwords.
NewFileAccess NewFileAccessOf(FileKind kind) {
    return kind == FileKind::Setup || kind == FileKind::Comm ? NewFileAccess::OwnerOnly : NewFileAccess::Shared;
}

// The descriptor a text or file name stands for when it is to be read as
// standard input is: "-" itself, and the names a shell hands a command for
// a pipe it opened (/dev/stdin, /dev/fd/N, /proc/self/fd/N, as <(command)
// gives). Such a pipe is this process's own, no file anyone could plant in
// a folder, and a walk of the name under the link rule cannot reach it (its
// link names no path). -1 for any other name, among them those of a named
// FIFO, which stays refused as every FIFO is.
int StandardInputLike(const std::string& path) {
    if (path == "-") return STDIN_FILENO;
    std::string_view digits;
    if (path == "/dev/stdin") digits = "0";
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"})
        if (std::string_view(path).starts_with(prefix)) digits = std::string_view(path).substr(prefix.size());
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    const int fd = std::stoi(std::string(digits));
    struct stat st;
    if (fstat(fd, &st) != 0 || !(S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) return -1;
    return fd;
}

// How messages name what StandardInputLike reads.
std::string InputName(const std::string& path) { return path == "-" ? "standard input" : path; }

// Reads the next bytes of fd, again when a signal cut the read short.
long ReadSome(int fd, std::span<char> into) {
    for (;;) {
        const ssize_t n = ::read(fd, into.data(), into.size());
        if (n >= 0 || errno != EINTR) return static_cast<long>(n);
    }
}

std::string Unknown(const std::string& path) {
    return "cannot tell what '" + path +
           "' holds from its name or size; name the kind with --kind (setup, comm, rates, rates2, rate, rate5)";
}

// A file opened for a dump: the named one, or for "-" (or a pipe the shell
// named) a copy of standard input in an unnamed temporary file, so that its
// size is known before the first line and its bytes need not be held.
struct DumpInput {
    std::optional<InputFile> file;
    std::FILE* spool = nullptr;
    std::uint64_t size = 0;

    ~DumpInput() {
        if (spool) std::fclose(spool);
    }

    Outcome open(const std::string& path) {
        const int fd = StandardInputLike(path);
        if (fd < 0) {
            file.emplace(path);
            if (!file->ok())
                return Outcome::With(file->opened().status, path + " " + file->opened().message,
                                     file->opened().systemError);
            size = file->size();
            return Outcome::Done();
        }
        auto unkept = [&] {
            const int err = errno;
            return Outcome::Fail("could not keep " + InputName(path) + ": " + std::strerror(err), err);
        };
        spool = std::tmpfile();
        if (!spool) return unkept();
        char buf[65536];
        for (;;) {
            const long n = ReadSome(fd, buf);
            if (n < 0) return Outcome::With(Status::ReadFailed, "could not read " + InputName(path), errno);
            if (n == 0) break;
            if (std::fwrite(buf, 1, static_cast<std::size_t>(n), spool) != static_cast<std::size_t>(n)) return unkept();
        }
        if (std::fflush(spool) != 0) return unkept();
        const long end = std::ftell(spool);
        size = end < 0 ? 0 : static_cast<std::uint64_t>(end);
        return Outcome::Done();
    }

    FileSource source(const std::string& path) const {
        FileSource s;
        s.size = size;
        s.read = [this, path](std::uint64_t offset, std::span<std::uint8_t> into) {
            long long got;
            if (file) {
                got = file->readAt(offset, into);
            } else {
                got = ::pread(fileno(spool), into.data(), into.size(), static_cast<off_t>(offset));
            }
            return PieceRead(got, into.size(), path);
        };
        return s;
    }
};

// Bytes kept in an unnamed temporary file: standard input read to its end,
// a loaded file's new bytes. Nothing of them is held in memory.
struct Spool {
    std::FILE* file = nullptr;
    std::uint64_t size = 0;

    Spool() = default;
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;
    ~Spool() {
        if (file) std::fclose(file);
    }

    Outcome make() {
        file = std::tmpfile();
        if (file) return Outcome::Done();
        const int err = errno;
        return Outcome::Fail(std::string("could not make a temporary file: ") + std::strerror(err), err);
    }
    bool write(std::span<const std::uint8_t> bytes) {
        if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) return false;
        size += bytes.size();
        return true;
    }
    bool flush() { return std::fflush(file) == 0; }
    long long readAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
        for (;;) {
            const ssize_t n = ::pread(fileno(file), into.data(), into.size(), static_cast<off_t>(offset));
            if (n >= 0 || errno != EINTR) return n;
        }
    }
    FileSource source(const std::string& name) const {
        FileSource s;
        s.size = size;
        s.read = [this, name](std::uint64_t offset, std::span<std::uint8_t> into) {
            const long long got = readAt(offset, into);
            return PieceRead(got, into.size(), name);
        };
        return s;
    }
};

// The text of a load, read in order: a file, or standard input for "-" (or
// a pipe the shell named), which is read to its end first, so that a slow pipe never holds the
// writer's lock that the editors' saves wait for.
struct LoadText {
    std::optional<InputFile> file;
    Spool input;
    std::uint64_t at = 0;

    Outcome open(const std::string& path) {
        const int fd = StandardInputLike(path);
        if (fd < 0) {
            file.emplace(path);
            if (!file->ok())
                return Outcome::With(file->opened().status, path + " " + file->opened().message,
                                     file->opened().systemError);
            return Outcome::Done();
        }
        if (const Outcome made = input.make(); !made.ok()) return Outcome::Fail(InputName(path) + ": " + made.message);
        auto unkept = [&] {
            const int err = errno;
            return Outcome::Fail("could not keep " + InputName(path) + ": " + std::strerror(err), err);
        };
        char buf[65536];
        for (;;) {
            const long n = ReadSome(fd, buf);
            if (n < 0) {
                const int err = errno;
                return Outcome::With(Status::ReadFailed,
                                     InputName(path) + " could not be read (" + std::strerror(err) + ")", err);
            }
            if (n == 0) break;
            if (!input.write(std::span(reinterpret_cast<const std::uint8_t*>(buf), static_cast<std::size_t>(n))))
                return unkept();
        }
        if (!input.flush()) return unkept();
        return Outcome::Done();
    }

    TextSource source(const std::string& path) {
        return [this, path](std::span<char> into, std::size_t& got) {
            long n;
            if (file) {
                n = file->read(into);
            } else {
                const std::size_t want =
                    static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), input.size - at));
                n = static_cast<long>(input.readAt(at, std::span(reinterpret_cast<std::uint8_t*>(into.data()), want)));
                if (n > 0) at += static_cast<std::uint64_t>(n);
            }
            if (n < 0)
                return Outcome::Fail(
                    (file ? path : InputName(path)) + " could not be read (" + std::strerror(errno) + ")", errno);
            got = static_cast<std::size_t>(n);
            return Outcome::Done();
        };
    }
};

// The file a load replaces, read record by record while its new bytes are
// built.
FileSource ExistingSource(const InputFile& file, const std::string& path) {
    FileSource s;
    s.size = file.size();
    s.read = [&file, path](std::uint64_t offset, std::span<std::uint8_t> into) {
        const long long got = file.readAt(offset, into);
        return PieceRead(got, into.size(), path);
    };
    return s;
}

// A file's new bytes, built from a text against the file as it is: what
// load writes, what load --check compares.
struct NewBytes {
    Spool bytes;
    bool same = false;  // byte for byte the file as it is
};

// What builds a file's new bytes: gives them to out in order, built against
// the file being replaced (none when there is none); false when its text is
// refused or out said stop.
using BytesProducer = std::function<bool(const FileSource* existing, const ByteSink& out)>;

// Builds the new bytes of file, comparing them with the existing file as
// they come. Refused when the text is refused (the producer's loader says
// why); Failed when the new bytes could not be kept.
Outcome BuildNewBytes(const BytesProducer& produce, const std::string& file, const InputFile& existing, NewBytes& out) {
    if (Outcome made = out.bytes.make(); !made.ok()) return made;
    auto unkept = [] {
        const int err = errno;
        return Outcome::Fail(std::string("could not keep the new bytes: ") + std::strerror(err), err);
    };
    Outcome kept;
    const FileSource old = ExistingSource(existing, file);
    out.same = existing.ok();
    FileBytes theirs;
    const bool read = produce(existing.ok() ? &old : nullptr, [&](std::span<const std::uint8_t> b) {
        if (out.same) {
            const std::uint64_t at = out.bytes.size;
            if (at + b.size() > existing.size()) {
                out.same = false;
            } else {
                theirs.resize(b.size());
                const long long got = existing.readAt(at, theirs);
                out.same = got == static_cast<long long>(b.size()) && std::equal(b.begin(), b.end(), theirs.begin());
            }
        }
        if (out.bytes.write(b)) return true;
        kept = unkept();
        return false;
    });
    if (!kept.ok()) return kept;
    if (!read) return Outcome::With(Status::Refused, {});
    if (!out.bytes.flush()) return unkept();
    if (out.bytes.size != existing.size()) out.same = false;
    return Outcome::Done();
}

// Writes the fields that differ between before (named a) and after (named
// b) to standard output, as diff shows them, under its two heading lines
// once something differs. Not ok when a file could not be read or the
// lines could not be written.
DiffOutcome PrintDiff(const SiteRun& run, FileKind kind, const FileSource& before, const std::string& a,
                      const FileSource& after, const std::string& b) {
    bool headed = false;
    DiffOutcome diff = WriteFileDiff(kind, before, after, run.showPasswords, [&](std::string_view piece) {
        if (!headed) std::cout << "--- " << a << "\n+++ " << b << '\n';
        headed = true;
        std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return static_cast<bool>(std::cout);
    });
    std::cout.flush();
    if (!std::cout) static_cast<Outcome&>(diff) = Outcome::Fail("could not write the differences to standard output");
    return diff;
}

// What load --check and make --check show of a change: exit status 1 (the
// files differ), 2 on trouble.
int ShowChanges(const SiteRun& run, FileKind kind, const FileSource& before, const std::string& a,
                const FileSource& after, const std::string& b) {
    const DiffOutcome diff = PrintDiff(run, kind, before, a, after, b);
    return diff.ok() ? 1 : run.trouble(diff.message);
}

// The rest of a load once its text has been read up to its records: the
// new bytes built by produce under file's writer's lock and compared with
// the file, then, unless they are the same, written in its place; with
// --check, shown instead. refused says that the text was refused.
int Replace(const SiteRun& run, FileKind kind, const std::string& file, const std::string& textPath,
            const BytesProducer& produce, const std::function<int()>& refused) {
    const bool check = run.check;
    auto fail = [&](const std::string& why) { return check ? run.trouble(why) : run.fail(why); };
    const std::string notWritten = check ? "" : "; " + file + " not written";
    // Held from before the file is read until its replacement is renamed
    // into place, so no editor's save falls between; a check writes nothing
    // and takes no lock.
    std::optional<SaveLock> lock;
    if (!check) {
        lock.emplace(LockForSaving(file));
        if (!lock->ok()) return fail(lock->failure.message);
    }
    const InputFile existing(file);
    if (!existing.ok() && existing.opened().status != Status::Missing)
        return fail(file + " " + existing.opened().message + (check ? "" : "; nothing written"));
    NewBytes built;
    if (const Outcome b = BuildNewBytes(produce, file, existing, built); !b.ok())
        return b.status == Status::Refused ? refused() : fail(b.message + notWritten);
    if (check) {
        if (built.same) return 0;
        const FileSource none = MemorySource({});
        return ShowChanges(run, kind, existing.ok() ? ExistingSource(existing, file) : none, file,
                           built.bytes.source(textPath == "-" ? "the new bytes" : textPath), textPath);
    }
    if (built.same) {
        std::cout << "unchanged\n" << std::flush;
        return std::cout ? 0 : run.fail("could not write to standard output");
    }
    const Outcome saved = SaveFileAtomically(
        file,
        [&](SaveSink& sink) {
            FileBytes chunk;
            for (std::uint64_t at = 0; at < built.bytes.size; at += chunk.size()) {
                chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(64 * 1024, built.bytes.size - at)));
                if (built.bytes.readAt(at, chunk) != static_cast<long long>(chunk.size()))
                    return Outcome::Fail(std::string("could not read the new bytes back: ") + std::strerror(errno));
                if (!sink.write(chunk)) return Outcome::Done();  // a failed write is the sink's to tell
            }
            return Outcome::Done();
        },
        NewFileAccessOf(kind));
    if (!saved.ok()) return run.fail(saved.message);
    if (saved.status == Status::Unconfirmed) std::cerr << run.name << ": " << saved.message << '\n';
    std::cout << "written\n" << std::flush;
    return std::cout ? 0 : run.fail("could not write to standard output");
}

// The kind of a CSV's file, or why it has none.
struct CsvKindOf : Outcome {
    FileKind kind{};
};
CsvKindOf CsvKind(const SiteRun& run, const std::string& path, bool bySize = true) {
    CsvKindOf found;
    const std::optional<FileKind> k = path == "-" ? run.kind : bySize ? run.kindOf(path) : run.kindByName(path);
    if (!k) static_cast<Outcome&>(found) = Outcome::Fail(Unknown(path));
    else if (!KindHasCsv(*k))
        static_cast<Outcome&>(found) = Outcome::Fail(path + " is a file of kind " + KindWord(*k) +
                                                     ", which has no CSV form (rates.dat, rates2.dat and the Rate "
                                                     "files have)");
    else found.kind = *k;
    return found;
}

}  // namespace

int SiteRun::usage(const std::string& what) const {
    std::cerr << name << ": " << what << '\n' << usageLine << '\n';
    return 2;
}

int SiteRun::fail(const std::string& what) const {
    std::cerr << name << ": " << what << '\n';
    return 1;
}

int SiteRun::trouble(const std::string& what) const {
    std::cerr << name << ": " << what << '\n';
    return 2;
}

std::optional<FileKind> SiteRun::kindByName(const std::string& path) const {
    return kind ? kind : KindFromFileName(path);
}

std::optional<FileKind> SiteRun::kindBySize(const std::string& path) const {
    if (path == "-") return std::nullopt;
    const InputFile file(path);
    if (!file.ok()) return std::nullopt;
    const std::optional<FileKind> k = KindFromFileSize(file.size());
    if (k)
        std::cerr << name << ": " << path << ": taken as " << KindWord(*k) << " (" << KindFileNames(*k)
                  << "), the one kind its " << file.size() << " bytes fit; --kind names another\n";
    return k;
}

std::optional<FileKind> SiteRun::kindOf(const std::string& path) const {
    std::optional<FileKind> k = kindByName(path);
    return k ? k : kindBySize(path);
}

int RunDump(const SiteRun& run, const std::vector<std::string>& files) {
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
        if (const Outcome opened = input.open(f); !opened.ok()) {
            code = run.fail(opened.message);
            continue;
        }
        const Outcome written =
            WriteFileText(kinds[i], input.source(f), f, run.showPasswords, [](std::string_view piece) {
                std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
                return static_cast<bool>(std::cout);
            });
        if (!std::cout) break;
        if (!written.ok()) code = run.fail(written.message);
    }
    std::cout.flush();
    if (!std::cout) return run.fail("could not write the text to standard output");
    return code;
}

int RunLoad(const SiteRun& run, const std::string& textPath, const std::string& file) {
    const bool check = run.check;
    auto fail = [&](const std::string& why) { return check ? run.trouble(why) : run.fail(why); };
    const std::string notWritten = check ? "" : "; " + file + " not written";
    LoadText text;
    if (const Outcome opened = text.open(textPath); !opened.ok()) return fail(opened.message + notWritten);
    // The text's kind line tells when the name does not; the size of the
    // file it replaces is no guide.
    FileTextLoader loader(run.kindByName(file), text.source(textPath));
    auto refused = [&] {
        const std::string where = textPath + (loader.line() ? ":" + std::to_string(loader.line()) : std::string());
        return fail(where + ": " + loader.refusal().message + notWritten);
    };
    if (!loader.readHead()) return refused();
    if (!loader.kind()) return run.usage(Unknown(file));
    return Replace(
        run, *loader.kind(), file, textPath,
        [&](const FileSource* existing, const ByteSink& out) { return loader.readRecords(existing, out); }, refused);
}

// make: the maker's copy of one table, named by its name, of rates.dat
// (rates2.dat for Rate5.dat) in the rate file's folder into the rate file.
int RunMake(const SiteRun& run, const std::string& rateFile, const std::string& table) {
    const bool check = run.check;
    auto fail = [&](const std::string& why) { return check ? run.trouble(why) : run.fail(why); };
    const std::size_t slash = rateFile.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : rateFile.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? rateFile : rateFile.substr(slash + 1);
    const RateFileQuestion* question = nullptr;
    for (const RateFileQuestion& q : RateFileQuestions)
        if (q.target == base) question = &q;
    if (!question) {
        std::string names;
        for (const RateFileQuestion& q : RateFileQuestions)
            names += std::string(names.empty() ? "" : ", ") + std::string(q.target);
        return run.usage("'" + rateFile + "' is no rate file the recorder prices with (" + names + ")");
    }
    const FileKind kind = question->band ? FileKind::ActiveBand : FileKind::ActiveRate;
    const std::string source = folder + (question->band ? BandRatesFileName : StandardRatesFileName);
    const std::size_t size = KindRecordSize(kind);
    // The source's writer's lock, held while its table is found by name and
    // copied, so that no save of it (an editor's, a load's) falls between
    // the two and the table copied is the one of that name.
    std::optional<SaveLock> sourceLock;
    if (!check) {
        sourceLock.emplace(LockForSaving(source));
        if (!sourceLock->ok())
            return fail((sourceLock->failure.status == Status::Busy ? source + " is being saved by another program"
                                                                    : sourceLock->failure.message) +
                        "; " + rateFile + " not written");
    }
    const NamedTables found = RateTablesNamed(source, size, table);
    const std::vector<std::uint32_t>& named = found.numbers;
    if (found.status == Status::Missing) return fail(source + " is not there; " + rateFile + " not written");
    if (!found.ok()) return fail(found.message + "; " + rateFile + " not written");
    if (named.empty()) return fail("no table named \"" + table + "\" in " + source + "; " + rateFile + " not written");
    if (named.size() > 1)
        return fail(std::to_string(named.size()) + " tables are named \"" + table + "\" in " + source + " (tables " +
                    std::to_string(named[0]) + " and " + std::to_string(named[1]) + "); " + rateFile + " not written");
    const RateCopyResult copy =
        CopyRateTable(source, size, named[0], rateFile, check ? RateCopy::CheckOnly : RateCopy::WhenDifferent);
    if (!copy.read.ok()) return fail(copy.read.message + "; " + rateFile + " not written");
    if (!copy.compared.ok()) return fail(copy.compared.message + "; nothing written");
    if (check) {
        if (copy.unchanged) return 0;
        const InputFile before(rateFile);
        if (!before.ok() && before.opened().status != Status::Missing)
            return run.trouble(rateFile + " " + before.opened().message);
        const FileSource none = MemorySource({});
        return ShowChanges(run, kind, before.ok() ? ExistingSource(before, rateFile) : none, rateFile,
                           MemorySource(copy.table),
                           source + " table " + std::to_string(named[0]) + " (\"" + table + "\")");
    }
    if (copy.unchanged) {
        std::cout << "unchanged\n" << std::flush;
        return std::cout ? 0 : run.fail("could not write to standard output");
    }
    if (!copy.saved.ok()) return run.fail(copy.saved.message);
    if (copy.saved.status == Status::Unconfirmed) std::cerr << run.name << ": " << copy.saved.message << '\n';
    std::cout << "written\n" << std::flush;
    return std::cout ? 0 : run.fail("could not write to standard output");
}

int RunDumpCsv(const SiteRun& run, const std::vector<std::string>& files) {
    if (files.size() != 1) return run.usage("dump --csv takes one FILE");
    const std::string& f = files[0];
    const CsvKindOf found = CsvKind(run, f);
    if (!found.ok()) return run.usage(found.message);
    const std::optional<FileKind> kind = found.kind;
    DumpInput input;
    if (const Outcome opened = input.open(f); !opened.ok()) return run.fail(opened.message);
    const Outcome written = WriteRateCsv(*kind, input.source(f), [](std::string_view piece) {
        std::cout.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        return static_cast<bool>(std::cout);
    });
    std::cout.flush();
    if (!std::cout) return run.fail("could not write the CSV to standard output");
    if (!written.ok()) return run.fail(written.message);
    // What follows the last whole table is in no line, and a load keeps it.
    const std::uint64_t tail = input.size - WholeRecords(*kind, input.size) * KindRecordSize(*kind);
    if (tail)
        std::cerr << run.name << ": " << f << ": the " << tail << " bytes after the last whole table are no "
                  << "table and not in the CSV; load --csv keeps them\n";
    return 0;
}

// As RunLoad, from a CSV: read whole (and checked) before the writer's lock
// is taken, so a slow pipe never holds the editors' saves, then built
// against the file under the lock.
int RunLoadCsv(const SiteRun& run, const std::string& csvPath, const std::string& file) {
    if (run.drop && run.update) return run.usage("--drop and --update do not go together: --update drops nothing");
    // As for a text, the size of the file a CSV replaces is no guide.
    const CsvKindOf found = CsvKind(run, file, false);
    if (!found.ok()) return run.usage(found.message);
    const std::optional<FileKind> kind = found.kind;
    const bool check = run.check;
    auto fail = [&](const std::string& w) { return check ? run.trouble(w) : run.fail(w); };
    const std::string notWritten = check ? "" : "; " + file + " not written";
    LoadText text;
    if (const Outcome opened = text.open(csvPath); !opened.ok()) return fail(opened.message + notWritten);
    const CsvLoadMode mode = run.update ? CsvLoadMode::Update : run.drop ? CsvLoadMode::Drop : CsvLoadMode::Whole;
    RateCsvLoader loader(*kind, mode, text.source(csvPath));
    auto refused = [&] {
        std::string where = InputName(csvPath);
        if (loader.line()) where += ":" + std::to_string(loader.line());
        if (loader.line() && loader.column()) where += ":" + std::to_string(loader.column());
        return fail(where + ": " + loader.refusal().message + notWritten);
    };
    if (!loader.readCsv()) return refused();
    return Replace(
        run, *kind, file, csvPath,
        [&](const FileSource* existing, const ByteSink& out) { return loader.writeFile(existing, out); }, refused);
}

int RunDiff(const SiteRun& run, const std::string& a, const std::string& b) {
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
    // Both read a record at a time (standard input kept in a temporary
    // file first), so files of any size cost two records' memory.
    DumpInput ia, ib;
    if (const Outcome opened = ia.open(a); !opened.ok()) return run.trouble(opened.message);
    if (const Outcome opened = ib.open(b); !opened.ok()) return run.trouble(opened.message);
    const DiffOutcome diff = PrintDiff(run, kind, ia.source(a), a, ib.source(b), b);
    if (!diff.ok()) return run.trouble(diff.message);
    return diff.differs ? 1 : 0;
}

// A check whose lines could not be written has not told anyone the site is
// sound, so it is trouble, not an answer; so is a file it could not read.
int RunCheck(const SiteRun& run, const std::vector<std::string>& dirs) {
    // One folder names its files by path, as ever; several name the folder
    // first on each line and the files within it. Findings are written as
    // they are found, so a check of any number costs a record's memory; a
    // folder's few notes and sound lines follow its findings.
    const bool several = dirs.size() > 1;
    const bool json = run.json;
    bool first = true;
    if (json) std::cout << '[';
    int worst = 0;
    for (const std::string& dir : dirs) {
        const std::string site = several ? dir + ": " : "";
        std::vector<std::string> notes, sound;
        CheckOutput out;
        out.line = [&](CheckSeverity severity, const std::string& line) {
            if (severity == CheckSeverity::Trouble) run.trouble(site + line);
            if (json) return;
            // A folder's name, or a table's, is outside text: its control
            // bytes are shown, never sent to the terminal.
            if (severity == CheckSeverity::Finding) std::cout << MessageText(site + line) << '\n';
            if (severity == CheckSeverity::Note) notes.push_back("note: " + MessageText(site + line));
            if (severity == CheckSeverity::Sound) sound.push_back("ok: " + MessageText(site + line));
        };
        if (json)
            out.item = [&](const CheckItem& item) {
                if (item.severity == CheckSeverity::Sound) return;
                std::cout << (first ? "\n  " : ",\n  ") << CheckItemJson(dir, item);
                first = false;
            };
        const CheckCounts counts = CheckSiteInto(dir, several ? CheckNames::InSite : CheckNames::Paths, out);
        for (const std::string& l : notes) std::cout << l << '\n';
        for (const std::string& l : sound) std::cout << l << '\n';
        std::cout.flush();
        worst = std::max(worst, counts.trouble ? 2 : counts.findings ? 1 : 0);
    }
    if (json) std::cout << (first ? "]\n" : "\n]\n") << std::flush;
    if (!std::cout) return run.trouble("could not write the findings to standard output");
    return worst;
}

}  // namespace vosk
