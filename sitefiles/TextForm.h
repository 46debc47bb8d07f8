// The text form of each record kind, the ground that vosktool's dump, load
// and diff stand on. A file is its whole records, one block of lines each,
// and the bytes after the last whole record. A record's block names each
// field as the editor's prompt names it, one field a line, with the value
// as the editor shows it (amounts with two decimals, Y or N, texts in
// quotes, the area codes of a band on two lines of 20), and ends with a
// `raw` line that holds the bytes no shown value gives back: bytes no field
// covers, the tails of short strings, odd booleans, and values outside what
// the editor lets a user type (those stand on their field's line too, and
// are kept as they are unless the line is changed). So dump then load gives
// back every byte of a file that holds a record.
//
// The fields, their order, names and rules (prompt, picture, range) are the
// rows of each record's field table (setup/SetupFields, setup/CommFields,
// rates/RateFields), the ones the editors build their screens from; which
// bytes a field covers is found through its own setter, so no offset is
// written here.
//
// Passwords print as ten asterisks unless asked for. A masked password read
// back means "the password the file being replaced holds in that record".
//
// RecordFindings is for the site check; the rest (namespace textform) is
// what the forms of a file (dump, load, diff) share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/Outcome.h"
#include "records/FieldRule.h"
#include "records/FieldTable.h"
#include "sitefiles/FileKind.h"

namespace vosk {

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

namespace textform {

using Image = FileBytes;

inline constexpr const char* PasswordMask = "**********";

// Bytes that are no record (the trailing bytes) are read and written in
// pieces of this size.
inline constexpr std::size_t ChunkBytes = 64 * 1024;

// One line of a record's block, as a row of the record's field table gives
// it: one field, or a run of count like fields (the 20 area codes of a band
// line). Values are read and stored only through the row's accessors.
struct Field {
    std::string name;
    ValueKind kind = ValueKind::Number;
    FieldRule rule{"", ""};
    std::size_t count = 1;
    long typeLow = 0, typeHigh = 0;  // what the stored number can hold
    const char* letters = "";        // a character field's accepted letters
    bool saveChecked = false;        // the editor's save check reads it
    std::function<long(const Image&, std::size_t)> number;
    std::function<void(Image&, std::size_t, long)> setNumber;
    std::function<std::string(const Image&)> text;
    std::function<void(Image&, std::string_view)> setText;
};

// One value of a line as read: a number (Y/N as 1/0, a character as its
// byte), a text, or the mask of a password.
struct Value {
    long number = 0;
    std::string text;
    bool masked = false;
    bool operator==(const Value&) const = default;
};

// A kind's fields and, for each value, the bytes it covers, found by
// storing a value with every bit set through the field's own setter into
// a zero record.
struct KindLayout {
    FileKind kind = FileKind::Setup;
    std::size_t size = 0;
    // The fields the editor's save check looks at (setup: CDR and ACD; comm:
    // the eight buffers).
    std::vector<std::size_t> saveCheckFields;
    std::vector<Field> fields;
    std::vector<std::vector<std::vector<std::size_t>>> regions;  // [field][element] -> byte positions
    std::vector<bool> covered;
    std::map<std::string, std::size_t, std::less<>> byName;
};

// Why a record's lines are refused, and the line that holds the fault.
struct Refusal : Outcome {
    int line = 0;
};

// A record's lines as read: each field's values and line, the raw bytes.
struct RecordLines {
    int line = 0;  // of "record N"
    std::vector<std::optional<std::vector<Value>>> values;
    std::vector<int> valueLines;
    Image rawBytes;
    std::vector<bool> rawMask;
};

// The record's block as dumped: its value lines, and the raw bytes that make
// Compose give back exactly the record's bytes.
struct RecordDump {
    std::vector<std::vector<Value>> values;
    std::vector<bool> rawMask;
};

// The layout of a kind (a Rate file's is that of the tables it holds).
const KindLayout& Layout(FileKind kind);

// --- values as text ---------------------------------------------------------

std::string Hex(std::span<const std::uint8_t> bytes);
std::optional<FileBytes> FromHex(std::string_view s);
// A byte as text: itself when printable, else \xNN; \\ and, inside quotes,
// \". Outside quotes a blank is \x20 too, so no value is lost to trimming.
std::string Escaped(std::uint8_t c, bool inQuotes);
std::string Quoted(std::string_view text);
// Reads escapes: \\, \", \xNN. Nothing when the text is malformed.
std::optional<std::string> Unescaped(std::string_view s);
std::string AmountText(long count);
// A number of field f as its line shows it: an amount with two decimals,
// Y or N, a character escaped, else the number.
std::string NumberText(const Field& f, long v);
std::string ValueText(const Field& f, const Value& v);
// The value i of f in the record im.
Value Current(const Field& f, const Image& im, std::size_t i);
// The values of a line, blank-separated, as the field's line shows them.
std::string LineText(const Field& f, const std::vector<Value>& values);
// The values of f in im; a password as the mask when mask is set.
std::vector<Value> CurrentLine(const Field& f, const Image& im, bool mask);
// Reads one number of f ("12", "-5", "0.90", "Y", a character); Malformed,
// saying why, when it is no value of its field.
struct ParsedNumber : Outcome {
    long value = 0;
};
ParsedNumber ParseNumber(const Field& f, std::string_view s);
// The items of s that runs of spaces separate.
std::vector<std::string_view> SpaceSeparated(std::string_view s);
// The values of a line's text, or Malformed saying why not.
struct ParsedLine : Outcome {
    std::vector<Value> values;
};
ParsedLine ParseLine(const Field& f, std::string_view s);
// Refused, saying why, when the editor would not take v in f.
Outcome RuleRefusal(const Field& f, const Value& v);
void Store(const Field& f, Image& im, std::size_t i, const Value& v);

// --- records ------------------------------------------------------------------

// The setup and comm editors' save check of a record, as one line of text
// (the window's lines without "Record not saved"): Refused with it as the
// message, or Done when the record passes.
Outcome SaveCheckRefusal(FileKind kind, const Image& im);

// Builds a record from its lines: the raw bytes first, then each value
// through its field's setter. A value whose bytes all come from the raw line
// and that is what those bytes show is kept as it is, unchecked (the file
// held it); any other value must be one the editor takes. A masked password
// takes the bytes of the password in existing (the file's record of the same
// number being replaced). keptFields, when given, tells for each field
// whether all its values were kept from the raw bytes. Done, or refused with
// the line of the value at fault: Refused for a value the editor would not
// take, Malformed for a masked password with no record to take it from.
Refusal Compose(const KindLayout& k, const RecordLines& lines, const Image* existing, Image& out,
                std::vector<bool>* keptFields = nullptr);
RecordDump DumpRecord(const KindLayout& k, const Image& record, bool showPasswords);
// The raw line's value: "OFFSET:HEX" for each run of the bytes mask holds.
std::string RawText(const Image& record, const std::vector<bool>& mask);
// Reads a raw line's value into bytes and mask; Malformed, saying why, when
// it is not one.
Outcome ParseRaw(std::string_view s, std::size_t size, Image& bytes, std::vector<bool>& mask);

// --- the text around the records ---------------------------------------------

// Blanks and tabs off both ends (and a carriage return off the end).
std::string_view Trim(std::string_view s);
std::string_view TrimFront(std::string_view s);
// The bytes after sup.dat's record may be an older copy of it, passwords and
// all, so a dump that masks the passwords masks them too.
bool MasksTrailing(FileKind kind, bool showPasswords);
// "1 record", "2 records".
std::string Counted(std::uint64_t n, const char* one, const char* many);
// What a text holds, as its records line gives it: "2", "1, then 109 bytes".
std::string HoldsText(std::uint64_t records, std::uint64_t trailing);
// The same in words: "1 record", "2 records, then 5 bytes".
std::string HoldsWords(std::uint64_t records, std::uint64_t trailing);

}  // namespace textform

}  // namespace vosk
