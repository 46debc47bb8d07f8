// The traffic table of ccscalc and its text file CCS.DAT. Entry n (1..80) is
// the traffic in CCS that n trunks carry at 1 blocked call in 100. The table
// is loaded once at start-up and never changed afterwards; entries the file
// does not supply stay 0, and no value is checked (sign, order, size): the
// sizings only rely on the entries rising with n.
//
// The file is text: one number a line (CR LF, LF or CR line ends), Ctrl-Z or
// the physical end ends it. Before a number every byte of code 32 or less is
// passed over; the number is the run of bytes above 32 that follows, read as
// sign, digits, point and fraction, exponent; the rest of its line is ignored.
// Parsing stops after entry 80, so nothing after it is ever looked at.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/Outcome.h"

namespace vosk {

inline constexpr int CcsEntries = 80;

// The name the program opens; its messages call the same file CCS.DAT.
inline constexpr const char* CcsFileName = "CCs.dat";

// The halt message of a missing file; a file that exists but cannot be used
// gets the same sentence with what is wrong in place of "could not be found".
inline constexpr const char* CcsMissingMessage = "The CCS data file (CCS.DAT) could not be found - system halting.";

// The largest CCS.DAT taken: far above any table of 80 lines, even with long
// numerals and comments, and small enough to read at once. A larger file (or
// a sparse one that only claims to be larger) is refused by its size.
inline constexpr std::size_t CcsFileMaxBytes = 1024 * 1024;

// The exit codes of the loading failures (ccs/CcsCalc), the last two the
// numbers their "Runtime error N" lines name.
inline constexpr int CcsMissingExit = 1;
inline constexpr int CcsMalformedExit = 106;  // invalid numeric format
inline constexpr int CcsReadErrorExit = 100;  // disk read error

struct CcsTable {
    std::array<double, CcsEntries> entries{};  // entries[0] is entry 1

    // Entry n for 1 <= n <= 80; 0 outside that range.
    double entry(int n) const { return n >= 1 && n <= CcsEntries ? entries[n - 1] : 0.0; }
    void setEntry(int n, double v) {
        if (n >= 1 && n <= CcsEntries) entries[n - 1] = v;
    }
    // Where the table ends: the highest n whose entry is not 0 (every entry
    // after it is 0, as a short file leaves them); 0 for an empty table.
    int lastEntry() const {
        for (int n = CcsEntries; n >= 1; --n)
            if (entries[n - 1] != 0) return n;
        return 0;
    }
};

// A loaded table, or why not (files/Outcome): Missing, or what the read
// found instead of a file it could take (Directory, NotRegular,
// LinkRefused, TooLarge, Unreadable), the message then saying what is
// wrong, to follow the file's name ("is not a regular file"); Malformed for
// a number that is none and ReadFailed for a read that failed, the message
// then the whole line ("Runtime error 106: invalid numeric format in
// CCS.DAT, line 3.").
struct CcsLoadResult : Outcome {
    CcsTable table;
    int entriesRead = 0;  // numbers taken from the file (0..80)
};

// The line ccscalc halts with when the table was not loaded: a fault of
// the file in the halt message's sentence ("The CCS data file (CCS.DAT) is
// a directory - system halting."), a Runtime error line as it is.
std::string CcsHaltLine(const CcsLoadResult& load);

// Reads a table from the text of a CCS.DAT file.
CcsLoadResult ParseCcsTable(std::string_view text);

// The traffic table file in directory: "CCs.dat" when it exists under exactly
// that name, else the first entry (in byte order of names) whose name matches
// it ignoring letter case; empty when there is none.
std::string FindCcsFile(const std::string& directory = ".");

// Reads the traffic table file at path, as LoadCcsTable does once it has
// found it (a program may also be given the file by name).
CcsLoadResult LoadCcsTableFile(const std::string& path);

// The folders ccscalc looks in for its traffic table, in order: the current
// folder ("."), the program's folder, the installed share folders.
std::vector<std::string> CcsSearchDirectories();

// The first of directories that holds a traffic table (FindCcsFile); the
// first of them when none does, so the missing table is reported as ever.
std::string CcsTableDirectory(const std::vector<std::string>& directories);

// The traffic table of the first of directories that holds one
// (FindCcsFile); empty when none does.
std::string FindCcsFileIn(const std::vector<std::string>& directories);

// The lines --help and --version give about the traffic table: where it was
// found (or that it was not), and where it is looked for.
std::vector<std::string> CcsTableLines();

// Finds and reads the traffic table of directory. A missing file gives
// Missing; a name that is no table file (not a regular file, larger than
// CcsFileMaxBytes, not to be opened) what the read found, such as
// NotRegular (both end ccscalc with exit 1, the halt message saying which);
// a malformed number Malformed (exit 106, a message that begins "Runtime
// error 106"), a failed read ReadFailed (exit 100). Nothing ever waits on
// the name: a FIFO, a device or an endless stream is refused at once.
CcsLoadResult LoadCcsTable(const std::string& directory = ".");

}  // namespace vosk
