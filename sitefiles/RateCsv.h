// The rate tables as CSV, the form a spreadsheet opens and saves: vosktool's
// dump --csv and load --csv of rates.dat, rates2.dat and the Rate files.
//
// The header names the columns as the rate field tables (rates/RateFields)
// name their rows. A standard table is one line, one cell a field ("Col2
// Row 3"). A band table is twelve lines, one a band in order, each with the
// table's name and description, the band's number, its 40 area codes in one
// cell separated by blanks, and its First and Other; the discount schedule
// stands on band 1's line and the other lines leave those cells empty.
// Quoting is RFC 4180; lines may end in CR LF or LF and are written with LF;
// a text a spreadsheet would run as a formula is written behind one '
// (text/SpreadsheetCells).
//
// Loading takes what the editors take. A value equal to the one in the table
// it replaces is kept as it is, even one the editors would not let a user
// type, and bytes no cell shows (the unused tails of the texts, the spare
// word) come from that table, so a spreadsheet round trip changes only the
// cells changed in it. The table a CSV line replaces is the one of the same
// name in the file (the second of a name the second, and so on); a renamed
// table, the file's table in its place when no name claims that one; any
// other starts from a new record, as the editors' ADD does. The bytes
// after the file's last whole table stay, unless the load adds tables, which
// take their place as an ADD does.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sitefiles/FileDump.h"
#include "sitefiles/FileKind.h"
#include "sitefiles/FileLoad.h"

namespace vosk {

// The kinds that have a CSV form: rates, rates2, rate, rate5.
bool KindHasCsv(FileKind kind);

// Writes the CSV of a rate file to out, one table at a time; the bytes after
// the last whole table are no table and are not written. Returns Done, or
// why it stopped.
Outcome WriteRateCsv(FileKind kind, const FileSource& file, const TextSink& out);
std::string DumpRateCsv(FileKind kind, std::span<const std::uint8_t> bytes);

enum class CsvLoadMode {
    Whole,   // the CSV is the file's tables, in order; it may not hold fewer
    Drop,    // the same, and the file's tables beyond the CSV's are dropped
    Update,  // only the tables the CSV names change; new names are added at the end
};

// A CSV read whole and checked (readCsv, which touches no site file: the
// CSV's bytes are kept in an unnamed temporary file, and of each table only
// where it begins and its name's hash), then turned into the file's bytes
// against the file it replaces (writeFile, which reads each table again
// from the kept bytes), so a CSV of any length costs one table's memory and
// some 56 bytes a table. A refusal says why, and names the CSV's line and
// column (1-based; 0 for the CSV as a whole).
class RateCsvLoader {
public:
    RateCsvLoader(FileKind kind, CsvLoadMode mode, TextSource csv);
    ~RateCsvLoader();
    RateCsvLoader(const RateCsvLoader&) = delete;
    RateCsvLoader& operator=(const RateCsvLoader&) = delete;

    // Reads and checks the CSV: its header, every cell's form, the band
    // lines of each table. False when it is refused.
    bool readCsv();
    // Builds the file: existing is the file being replaced (none when there
    // is none), read table by table. False when the CSV is refused against
    // it or out said stop (then refusal is Done: nothing was refused).
    bool writeFile(const FileSource* existing, const ByteSink& out);

    // Why the CSV was refused: Malformed for a CSV that is not one of the
    // file, Refused for a value the editors would not take, or the status
    // and error number of what failed (a read of the CSV or of the file
    // being replaced, the temporary file). Done while nothing is refused.
    const Outcome& refusal() const;
    // Where: the line and column of the refusal.
    int line() const;
    int column() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// A CSV turned into a file's bytes (only when ok), or the loader's refusal
// and where it stands.
struct CsvLoad : Outcome {
    std::optional<FileBytes> bytes;
    int line = 0, column = 0;
};

// The loader over a CSV and a file in memory.
CsvLoad LoadRateCsv(FileKind kind, std::string_view csv, const FileBytes* existing, CsvLoadMode mode);

}  // namespace vosk
