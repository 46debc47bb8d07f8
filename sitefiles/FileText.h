// Every data file of a site as readable text, and back: vosktool's dump,
// load and diff. A file is its whole records, one block of lines each, and
// the bytes after the last whole record. A record's block names each field
// as the editor's prompt names it, one field a line, with the value as the
// editor shows it (amounts with two decimals, Y or N, texts in quotes, the
// area codes of a band on two lines of 20), and ends with a `raw` line that
// holds the bytes no shown value gives back: bytes no field covers, the
// tails of short strings, odd booleans, and values outside what the editor
// lets a user type (those stand on their field's line too, and are kept as
// they are unless the line is changed). So dump then load gives back every
// byte of a file that holds a record (a load never leaves a file without
// one).
//
// The fields, their order, names and rules (prompt, picture, range) are the
// rows of each record's field table (setup/SetupFields, setup/CommFields,
// rates/RateFields), the ones the editors build their screens from; which
// bytes a field covers is found through its own setter, so no offset is
// written here.
//
// Passwords print as ten asterisks unless asked for. A masked password read
// back means "the password the file being replaced holds in that record";
// where that file has no such record the text is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vosk {

enum class FileKind {
    Setup,       // sup.dat: one SetupRecord
    Comm,        // vcomm.dat: one CommRecord
    Rates,       // rates.dat: RateTable records
    BandRates,   // rates2.dat: BandRateTable records
    ActiveRate,  // Rate1.dat, Rate2.dat, Rate3.dat: one RateTable
    ActiveBand,  // Rate5.dat: one BandRateTable
};

// The word that names a kind (--kind, the text's `kind` line): "setup",
// "comm", "rates", "rates2", "rate", "rate5".
std::string KindWord(FileKind kind);
std::optional<FileKind> KindFromWord(std::string_view word);
// The kind a file name stands for, ignoring letter case and the folder:
// sup.dat, vcomm.dat, rates.dat, rates2.dat, Rate1.dat to Rate3.dat, Rate5.dat.
std::optional<FileKind> KindFromFileName(std::string_view path);
// "sup.dat", "Rate1.dat to Rate3.dat", ... for messages and --help.
std::string KindFileNames(FileKind kind);
std::size_t KindRecordSize(FileKind kind);
// Files that hold exactly one record (every kind but rates.dat and rates2.dat).
bool KindHoldsOneRecord(FileKind kind);
// How many whole records a file of that many bytes holds (at most one where
// the kind holds one); what follows them is its tail.
std::size_t WholeRecords(FileKind kind, std::size_t bytes);

using FileBytes = std::vector<std::uint8_t>;

// A file's bytes, read piece by piece: size bytes in all, read(offset, into)
// fills into from offset and gives an empty text, or why it could not.
struct FileSource {
    std::uint64_t size = 0;
    std::function<std::string(std::uint64_t offset, std::span<std::uint8_t> into)> read;
};
// The source of bytes held in memory (they must outlive it).
FileSource MemorySource(std::span<const std::uint8_t> bytes);

// Where a dump's text goes, piece by piece; false stops the dump.
using TextSink = std::function<bool(std::string_view)>;

// Writes the text of a file to out, one record at a time, so that a file of
// any size costs one record's memory. source names the file in the heading.
// After the `kind` line the text states what it holds, "records = 2" (with
// ", then 5 bytes" when bytes follow the last whole record), which load
// holds the text to. Returns an empty text, or why the dump stopped: the
// file's reason, or "the text could not be written" when out said stop.
std::string WriteFileText(FileKind kind, const FileSource& file, std::string_view source, bool showPasswords,
                          const TextSink& out);

// The whole text of a file's bytes in memory.
std::string DumpFileText(FileKind kind, std::span<const std::uint8_t> bytes, std::string_view source,
                         bool showPasswords);

// Where a text is read from: fills into and gives how many bytes it put
// there, 0 at the end of the text, or -1 with why set.
using TextSource = std::function<long(std::span<char> into, std::string& why)>;

// Where a loaded file's bytes go, in order; false stops the load.
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;

// No line of a dump is longer than this (the longest, a band record's raw
// line, is under 5 KB); a longer line is refused where it starts, except a
// comment, which is skipped, and the trailing line, which is read in pieces.
inline constexpr std::size_t MaxTextLineBytes = 64 * 1024;

// Reads a text line by line and gives the file's bytes record by record, so
// that a text of any size costs one record and one line of memory and a
// hostile text is refused at its first bad line. The text must hold a
// record, and what its records line says it holds; a text without that line
// (from an older vosktool) may not make the file it replaces shorter. A
// last line without its newline is refused as a text cut off there.
class FileTextLoader {
public:
    // kind is what the file holds when its name or --kind tells; otherwise
    // the text's `kind` line does.
    FileTextLoader(std::optional<FileKind> kind, TextSource text);
    ~FileTextLoader();
    FileTextLoader(const FileTextLoader&) = delete;
    FileTextLoader& operator=(const FileTextLoader&) = delete;

    // Reads the text up to its first record: comments, the `kind` and
    // `records` lines. False when the text is refused, one that holds no
    // record among them; then nothing needs writing.
    bool readHead();
    // The kind, once readHead has read the `kind` line; none when neither
    // the caller nor the text tells.
    std::optional<FileKind> kind() const;
    // Reads the records and gives each one's bytes to out as it is built,
    // then the trailing bytes. existing is the file the text will replace
    // (none when there is no such file): a masked password takes its
    // password from the record of the same number there. False when the text
    // is refused (line and reason say why) or out said stop (no reason).
    bool readRecords(const FileSource* existing, const ByteSink& out);

    // The line (1-based; 0 for the text as a whole) and reason of a refusal.
    int line() const;
    const std::string& reason() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// A text turned back into a file's bytes, or the line (1-based, 0 for the
// text as a whole) and reason that refuse it.
struct TextLoad {
    std::optional<FileBytes> bytes;
    int line = 0;
    std::string reason;

    bool ok() const { return bytes.has_value(); }
};

// The loader over a whole text in memory. A text whose `kind` line names
// another kind is refused.
TextLoad LoadFileText(FileKind kind, std::string_view text, const FileBytes* existing);

// The fields that differ between two files of kind, one line each:
// "record 2: Col2 Row 3: 5 -> -12". Empty when the files are equal.
// Passwords that differ are named, not shown, unless showPasswords.
std::vector<std::string> DiffFiles(FileKind kind, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                   bool showPasswords);

// One thing the editors would not let a user enter: the line that says it,
// and the field it is about (empty for the record as a whole).
struct RecordFinding {
    std::string field;
    std::string text;
    bool operator==(const RecordFinding&) const = default;
};

// What the editors would not let a user enter in one record of kind, one
// line each ("Exchg1 Trap: 1000 is outside 111 to 999", a text's length byte
// above what the record holds, a yes/no byte other than 0 and 1), the save
// checks of the setup and comm editors, and empty passwords.
std::vector<RecordFinding> RecordFindings(FileKind kind, std::span<const std::uint8_t> record);

// The kind of a file that its name does not tell, from its size: the one
// layout whose records it holds exactly (109 bytes a setup record, 48 a comm
// record, whole 267-byte standard tables, whole 1115-byte band tables; a
// file of one table is taken as rates or rates2, whose records a Rate file
// holds). None when no kind or more than one fits (an empty file fits all).
std::optional<FileKind> KindFromFileSize(std::uint64_t size);

}  // namespace vosk
