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
// byte of the file.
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
// The kind a text names in its "kind = ..." line.
std::optional<FileKind> TextKind(std::string_view text);
// "sup.dat", "Rate1.dat to Rate3.dat", ... for messages and --help.
std::string KindFileNames(FileKind kind);
std::size_t KindRecordSize(FileKind kind);
// Files that hold exactly one record (every kind but rates.dat and rates2.dat).
bool KindHoldsOneRecord(FileKind kind);
// How many whole records a file of that many bytes holds (at most one where
// the kind holds one); what follows them is its tail.
std::size_t WholeRecords(FileKind kind, std::size_t bytes);

using FileBytes = std::vector<std::uint8_t>;

// The text of a file's bytes; source names the file in the heading.
std::string DumpFileText(FileKind kind, std::span<const std::uint8_t> bytes, std::string_view source,
                         bool showPasswords);

// A text turned back into a file's bytes, or the line (1-based) and reason
// that refuse it.
struct TextLoad {
    std::optional<FileBytes> bytes;
    int line = 0;
    std::string reason;

    bool ok() const { return bytes.has_value(); }
};

// Reads a text of kind. existing is the file the text will replace (none
// when there is no such file): a masked password takes its password from the
// record of the same number there. A text whose `kind` line names another
// kind is refused.
TextLoad LoadFileText(FileKind kind, std::string_view text, const FileBytes* existing);

// The fields that differ between two files of kind, one line each:
// "record 2: Col2 Row 3: 5 -> -12". Empty when the files are equal.
// Passwords that differ are named, not shown, unless showPasswords.
std::vector<std::string> DiffFiles(FileKind kind, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                   bool showPasswords);

// What the editors would not let a user enter in one record of kind, one
// line each ("Exchg1 Trap: 1000 is outside 111 to 999", a text's length byte
// above what the record holds, a yes/no byte other than 0 and 1), the save
// checks of the setup and comm editors, and empty passwords.
std::vector<std::string> RecordFindings(FileKind kind, std::span<const std::uint8_t> record);

}  // namespace vosk
