// vosktool's commands, each run from the options its command line gave:
// dump (as text or CSV), load (from a text or CSV), make, diff and check.
// Each writes its results on standard output and its messages, headed by
// the program's name, on standard error, and returns the exit status as
// diff and cmp give it: 0 done (files equal, site clean), 1 files differ or
// a finding (and for dump, load and make a failure), 2 bad usage, or
// trouble that kept an answer from being given.
//
// A load replaces its file under the file's writer's lock, taken once the
// text has been read (standard input is kept in a temporary file first, so
// a slow pipe never holds the editors' saves), and writes nothing when the
// new bytes are the file's own; with --check it shows the fields that
// would change instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sitefiles/FileKind.h"

namespace vosk {

// The options a command was given, and how its messages are headed.
struct SiteRun {
    std::string name;              // the program, heading every message
    std::string usageLine;         // shown after a usage error
    std::optional<FileKind> kind;  // --kind
    bool showPasswords = false;    // --show-passwords
    bool check = false;            // load, make: --check
    bool csv = false;              // dump, load: --csv
    bool drop = false;             // load --csv: --drop
    bool update = false;           // load --csv: --update
    bool json = false;             // check: --json

    // what, said on standard error; the exit status of bad usage (2, the
    // usage line after it), of a failure (1) or of trouble (2).
    int usage(const std::string& what) const;
    int fail(const std::string& what) const;
    int trouble(const std::string& what) const;

    // The kind of the file at path: --kind, else its name.
    std::optional<FileKind> kindByName(const std::string& path) const;
    // The one kind the size of the file at path fits, said on standard
    // error since the name did not tell; none for standard input.
    std::optional<FileKind> kindBySize(const std::string& path) const;
    // By name, else by size.
    std::optional<FileKind> kindOf(const std::string& path) const;
};

int RunDump(const SiteRun& run, const std::vector<std::string>& files);
int RunDumpCsv(const SiteRun& run, const std::vector<std::string>& files);
// textPath "-" is standard input.
int RunLoad(const SiteRun& run, const std::string& textPath, const std::string& file);
int RunLoadCsv(const SiteRun& run, const std::string& csvPath, const std::string& file);
// The maker's copy of the table named table of rates.dat (rates2.dat for
// Rate5.dat) in the rate file's folder into rateFile.
int RunMake(const SiteRun& run, const std::string& rateFile, const std::string& table);
int RunDiff(const SiteRun& run, const std::string& a, const std::string& b);
int RunCheck(const SiteRun& run, const std::vector<std::string>& dirs);

}  // namespace vosk
