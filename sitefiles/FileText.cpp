/*
 * Writes the records of a site data file as a text that can be edited, reads such a text back into
 * bytes, and compares or checks records field by field. A record is handled as a plain byte image,
 * and a KindLayout built from its field table tells which bytes each value covers. DumpRecord
 * finds the raw bytes a text needs by running Compose, the builder that loading uses, until it
 * gives the record back. Loading passes through LineReader and FileTextLoader, where readHead
 * comes before readRecords. DiffFiles and RecordFindings work on the same layouts.
 */
#include "sitefiles/FileText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>
#include <variant>

#include "text/ControlBytes.h"
#include "rates/BandRateTable.h"
#include "rates/RateFields.h"
#include "rates/RateTable.h"
#include "setup/CommChecks.h"
#include "setup/CommFields.h"
#include "setup/CommRecord.h"
#include "setup/SetupChecks.h"
#include "setup/SetupFields.h"
#include "setup/SetupRecord.h"
#include "files/InputFile.h"

namespace vosk {

namespace {

using Image = FileBytes;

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
    // FieldOf fills either the number pair or the text pair, by the type the row's accessors
    // return, and leaves the other pair empty. Calling an empty std::function throws, so the code
    // below picks by kind, and a row's kind has to agree with its accessors.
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
    // All three members are compared, so the ones a value does not use have to stay at their
    // defaults for Compose to find two values equal.
    bool operator==(const Value&) const = default;
};

// Written without quotes, it cannot be mistaken for a real password: one made of ten asterisks is
// dumped inside double quotes.
constexpr const char* PasswordMask = "**********";

// --- records as images ------------------------------------------------------

template <class Rec>
Rec FromImage(const Image& im) {
    // The image must hold at least Rec::Size bytes, as copy_n checks nothing.
    Rec r;
    std::copy_n(im.begin(), Rec::Size, r.bytes.begin());
    return r;
}
template <class Rec>
void ToImage(const Rec& r, Image& im) {
    std::copy(r.bytes.begin(), r.bytes.end(), im.begin());
}
// CommRecord goes through its own fromBytes and toBytes instead of a copy of a bytes member, in
// both directions.
template <>
CommRecord FromImage<CommRecord>(const Image& im) {
    std::array<std::uint8_t, CommRecord::Size> b{};
    std::copy_n(im.begin(), CommRecord::Size, b.begin());
    return CommRecord::fromBytes(b);
}
template <>
void ToImage<CommRecord>(const CommRecord& r, Image& im) {
    const auto b = r.toBytes();
    std::copy(b.begin(), b.end(), im.begin());
}

// --- the fields of each record kind, from its field table -------------------

// The text form's line of a table row: its values read and stored through
// the row's accessors on a copy of the record made from the image. A yes/no
// is 0 or 1, a character its byte.
template <class Rec, class Amounts>
Field FieldOf(const RecordField<Rec, Amounts>& row) {
    // The accessors are copied into the closures below, so a Field does not refer back to its row.
    // letters is kept as a bare pointer, though, and the characters it points to have to outlive
    // the layout.
    Field f;
    f.name = row.name;
    f.kind = row.kind;
    f.rule = row.rule;
    f.count = row.count;
    f.letters = row.letters;
    f.saveChecked = row.saveChecked;
    // The return type of get decides which pair is set: a std::string gives text and setText, and
    // a bool, char or integer gives number and setNumber with their limits.
    std::visit(
        [&f](const auto& a) {
            using T = std::decay_t<decltype(a.get(std::declval<const Rec&>(), 0))>;
            if constexpr (std::is_same_v<T, std::string>) {
                f.text = [get = a.get](const Image& im) { return get(FromImage<Rec>(im), 0); };
                f.setText = [set = a.set](Image& im, std::string_view v) {
                    // Each store turns the whole image into a record, sets one value and copies
                    // the whole record back. im must therefore be a complete image already, even
                    // when it is all zeros.
                    Rec r = FromImage<Rec>(im);
                    set(r, 0, std::string(v));
                    ToImage(r, im);
                };
            } else {
                // What the byte or word holds: a yes/no and a character as
                // one unsigned byte.
                using Stored = std::conditional_t<std::is_same_v<T, bool> || std::is_same_v<T, char>, std::uint8_t, T>;
                // Going through Stored keeps a character's byte positive: 0xE9 is 233 here, where
                // a signed char would give -23.
                f.typeLow = std::numeric_limits<Stored>::min();
                f.typeHigh = std::is_same_v<T, bool> ? 1 : std::numeric_limits<Stored>::max();
                f.number = [get = a.get](const Image& im, std::size_t i) {
                    return static_cast<long>(static_cast<Stored>(get(FromImage<Rec>(im), i)));
                };
                f.setNumber = [set = a.set](Image& im, std::size_t i, long v) {
                    Rec r = FromImage<Rec>(im);
                    // The cast checks nothing: 300 put into an unsigned byte would be stored as
                    // 44. ParseNumber's test against typeLow and typeHigh keeps such numbers away
                    // from here.
                    const Stored stored = static_cast<Stored>(v);
                    if constexpr (std::is_same_v<T, bool>) set(r, i, stored != 0);
                    else set(r, i, static_cast<T>(stored));
                    ToImage(r, im);
                };
            }
        },
        row.access);
    return f;
}

template <class Rec, class Amounts>
std::vector<Field> FieldsOf(const std::vector<RecordField<Rec, Amounts>>& table) {
    std::vector<Field> fields;
    // The table's order is kept. It is the order of the lines in a dump, and a field's position is
    // its index in regions, values and valueLines.
    for (const auto& row : table) fields.push_back(FieldOf(row));
    return fields;
}

// A kind's fields and, for each value, the bytes it covers, found by
// storing a value with every bit set through the field's own setter into
// a zero record.
struct KindLayout {
    // Kinds that share a layout share this value too: the layout of a Rate1.dat says Rates.
    // SaveCheckRefusal may still be asked with it, as it tells only setup and comm apart from the
    // rest.
    FileKind kind = FileKind::Setup;
    std::size_t size = 0;
    // The fields the editor's save check looks at (setup: CDR and ACD; comm:
    // the eight buffers).
    std::vector<std::size_t> saveCheckFields;
    std::vector<Field> fields;
    std::vector<std::vector<std::vector<std::size_t>>> regions;  // [field][element] -> byte positions
    // True for a byte that belongs to at least one value. The others can be seen and changed
    // through the raw line alone.
    std::vector<bool> covered;
    std::map<std::string, std::size_t, std::less<>> byName;
};

// Finds each value's bytes by trial instead of from a list of offsets, so a new row in a field
// table needs no entry here. It relies on a setter writing nothing but the bytes of its own value.
KindLayout MakeLayout(FileKind kind, std::size_t size, std::vector<Field> fields) {
    KindLayout k;
    k.kind = kind;
    k.size = size;
    k.fields = std::move(fields);
    k.covered.assign(size, false);
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
        const Field& f = k.fields[fi];
        k.byName.emplace(f.name, fi);
        auto& regions = k.regions.emplace_back();
        for (std::size_t i = 0; i < f.count; ++i) {
            // Each value starts from a fresh zero image, so a byte that is not zero afterwards was
            // written by this one store.
            Image im(size, 0);
            // A text is tried with 255 characters of 0xFF, so that its length byte and the
            // characters the setter stores all show up. For a signed number -1 sets every bit; for
            // an unsigned one the highest value does, and for a yes/no that is 1, which is enough
            // to mark its byte.
            if (f.kind == ValueKind::Text || f.kind == ValueKind::Password) f.setText(im, std::string(255, '\xFF'));
            else f.setNumber(im, i, f.typeLow < 0 ? -1 : f.typeHigh);
            auto& region = regions.emplace_back();
            for (std::size_t p = 0; p < size; ++p)
                if (im[p] != 0) {
                    region.push_back(p);
                    k.covered[p] = true;
                }
        }
    }
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi)
        if (k.fields[fi].saveChecked) k.saveCheckFields.push_back(fi);
    return k;
}

// The first call, whatever its kind, builds all four layouts; later calls return the same objects.
// The references stay good until the program ends, so callers may keep them.
const KindLayout& Layout(FileKind kind) {
    static const KindLayout setup = MakeLayout(FileKind::Setup, SetupRecord::Size, FieldsOf(SetupFieldTable()));
    static const KindLayout comm = MakeLayout(FileKind::Comm, CommRecord::Size, FieldsOf(CommFieldTable()));
    static const KindLayout rates = MakeLayout(FileKind::Rates, RateTable::Size, FieldsOf(StandardRateFieldTable()));
    static const KindLayout bands =
        MakeLayout(FileKind::BandRates, BandRateTable::Size, FieldsOf(BandRateFieldTable()));
    switch (kind) {
        case FileKind::Setup: return setup;
        case FileKind::Comm: return comm;
        case FileKind::Rates:
        case FileKind::ActiveRate: return rates;
        case FileKind::BandRates:
        case FileKind::ActiveBand: return bands;
    }
    // Reached only with a value that is none of the enumerators.
    return setup;
}

// --- values as text -----------------------------------------------------------

std::string Hex(std::span<const std::uint8_t> bytes) {
    // The high half of a byte comes first, as HexReader and FromHex expect: 74 is written "4a".
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

// An odd number of digits or any other character gives nothing. "0x" fails as well, since
// from_chars stops at the x and p falls short. An empty text gives an empty list, not a failure.
std::optional<FileBytes> FromHex(std::string_view s) {
    if (s.size() % 2) return std::nullopt;
    FileBytes out;
    for (std::size_t i = 0; i < s.size(); i += 2) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(s.data() + i, s.data() + i + 2, v, 16);
        if (ec != std::errc() || p != s.data() + i + 2) return std::nullopt;
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

// A byte as text: itself when printable, else \xNN; \\ and, inside quotes,
// \". Outside quotes a blank is \x20 too, so no value is lost to trimming.
std::string Escaped(std::uint8_t c, bool inQuotes) {
    // A blank is 32 and so fails the first test. Outside quotes it ends up as \x20, because a
    // plain one would split a line's values in the wrong place when SpaceSeparated reads them
    // back.
    if (c > 32 && c < 127 && c != '\\' && !(inQuotes && c == '"')) return std::string(1, static_cast<char>(c));
    if (c == ' ' && inQuotes) return " ";
    if (c == '\\') return "\\\\";
    if (c == '"') return "\\\"";
    return HexByte(c);
}

std::string Quoted(std::string_view text) {
    std::string s = "\"";
    for (char c : text) s += Escaped(static_cast<std::uint8_t>(c), true);
    return s + "\"";
}

// Reads escapes: \\, \", \xNN. Nothing when the text is malformed.
std::optional<std::string> Unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // rest starts behind the backslash. For \x41 the two digits at rest[1] and rest[2] give
        // "A", and i moves 3 on here and 1 more in the loop, past all four characters. A backslash
        // at the very end leaves rest empty and is refused.
        const std::string_view rest = s.substr(i + 1);
        if (rest.starts_with('\\') || rest.starts_with('"')) {
            out += rest[0];
            i += 1;
        } else if (rest.size() >= 3 && rest[0] == 'x') {
            std::optional<FileBytes> hex = FromHex(rest.substr(1, 2));
            if (!hex) return std::nullopt;
            out += static_cast<char>((*hex)[0]);
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// The sign is printed apart from the digits, because -5 / 100 is 0 and would lose it: -5 gives
// "-0.05", and 90 gives "0.90".
std::string AmountText(long count) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%ld.%02ld", count < 0 ? "-" : "", std::labs(count) / 100, std::labs(count) % 100);
    return buf;
}

std::string NumberText(const Field& f, long v) {
    switch (f.kind) {
        case ValueKind::Amount: return AmountText(v);
        case ValueKind::YesNo: return v ? "Y" : "N";
        case ValueKind::Char: return Escaped(static_cast<std::uint8_t>(v), false);
        default: return std::to_string(v);
    }
}

std::string ValueText(const Field& f, const Value& v) {
    if (v.masked) return PasswordMask;
    if (f.kind == ValueKind::Text || f.kind == ValueKind::Password) return Quoted(v.text);
    return NumberText(f, v.number);
}

Value Current(const Field& f, const Image& im, std::size_t i) {
    Value v;
    // A text field has one value, so i plays no part for it.
    if (f.kind == ValueKind::Text || f.kind == ValueKind::Password) v.text = f.text(im);
    else v.number = f.number(im, i);
    return v;
}

std::string LineText(const Field& f, const std::vector<Value>& values) {
    std::string s;
    for (const Value& v : values) {
        // An empty s can serve as the sign of the first value because no value's text is empty: an
        // empty text is still written as two quotes.
        if (!s.empty()) s += ' ';
        s += ValueText(f, v);
    }
    return s;
}

std::vector<Value> CurrentLine(const Field& f, const Image& im, bool mask) {
    std::vector<Value> values;
    for (std::size_t i = 0; i < f.count; ++i) {
        Value v = Current(f, im, i);
        // The real text is replaced at once, so that a masked dump does not carry the password on
        // in its values.
        if (mask && f.kind == ValueKind::Password) v = Value{0, "", true};
        values.push_back(v);
    }
    return values;
}

// Reads "12", "-5", "0.90" (an amount: at most two decimals), "Y"/"N", a
// character. Nothing, with why, when it is no value of its field.
std::optional<long> ParseNumber(const Field& f, std::string_view s, std::string& why) {
    if (f.kind == ValueKind::YesNo) {
        if (s == "Y" || s == "y") return 1;
        if (s == "N" || s == "n") return 0;
        why = "'" + std::string(s) + "' is not Y or N";
        return std::nullopt;
    }
    if (f.kind == ValueKind::Char) {
        // Escapes are undone before the length is looked at, so \x20 counts as the one character
        // it stands for.
        std::optional<std::string> c = Unescaped(s);
        if (!c || c->size() != 1) {
            why = "'" + std::string(s) + "' is not one character";
            return std::nullopt;
        }
        return static_cast<std::uint8_t>((*c)[0]);
    }
    long v = 0;
    bool ok = false;
    if (f.kind == ValueKind::Amount) {
        // Whole units, then up to two decimals, read exactly as hundredths.
        std::string_view units = s, cents;
        // Without a dot cents stays empty and the number is whole units: "12" and "12." both give
        // 1200. "." alone has neither part and is refused.
        if (std::size_t dot = s.find('.'); dot != std::string_view::npos) {
            units = s.substr(0, dot);
            cents = s.substr(dot + 1);
        }
        long u = 0, c = 0;
        // The first character must be a digit, since from_chars on a long would accept a minus
        // sign, and an amount has none.
        const bool unitsOk = units.empty() ? !cents.empty()
                                           : std::from_chars(units.data(), units.data() + units.size(), u).ptr ==
                                                     units.data() + units.size() &&
                                                 std::isdigit(static_cast<unsigned char>(units[0]));
        bool centsOk = cents.size() <= 2 && std::all_of(cents.begin(), cents.end(), [](char ch) {
                           return std::isdigit(static_cast<unsigned char>(ch));
                       });
        // A single decimal means tenths: "0.9" reads c as 9, makes it 90, and gives the same 90 as
        // "0.90".
        if (centsOk && !cents.empty()) {
            std::from_chars(cents.data(), cents.data() + cents.size(), c);
            if (cents.size() == 1) c *= 10;
        }
        ok = unitsOk && centsOk && u <= 1000000;
        if (ok) v = u * 100 + c;  // larger units would overflow
        if (!ok) why = "'" + std::string(s) + "' is not an amount with at most two decimals";
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        ok = ec == std::errc() && p == s.data() + s.size() && !s.empty();
        if (!ok) why = "'" + std::string(s) + "' is not a whole number";
    }
    if (!ok) return std::nullopt;
    // This asks whether the record can hold the number, not whether the editor would take it. The
    // second question waits for Compose, because a value outside the editor's limits may stand
    // when the raw bytes show that the file held it.
    if (v < f.typeLow || v > f.typeHigh) {
        why = NumberText(f, v) + " does not fit the record (" + NumberText(f, f.typeLow) + " to " +
              NumberText(f, f.typeHigh) + ")";
        return std::nullopt;
    }
    return v;
}

// The items of s that runs of spaces separate.
std::vector<std::string_view> SpaceSeparated(std::string_view s) {
    // Blanks alone separate items. A tab stays inside its item, which then fails as a number or as
    // a raw entry.
    std::vector<std::string_view> items;
    std::size_t at = 0;
    while (at < s.size()) {
        while (at < s.size() && s[at] == ' ') ++at;
        // Blanks at the end of s lead here and add no empty item.
        if (at >= s.size()) break;
        std::size_t end = s.find(' ', at);
        if (end == std::string_view::npos) end = s.size();
        items.push_back(s.substr(at, end - at));
        at = end;
    }
    return items;
}

// The values of a line's text, or why not.
std::optional<std::vector<Value>> ParseLine(const Field& f, std::string_view s, std::string& why) {
    std::vector<Value> values;
    if (f.kind == ValueKind::Text || f.kind == ValueKind::Password) {
        if (f.kind == ValueKind::Password && s == PasswordMask) return std::vector<Value>{Value{0, "", true}};
        // The size test keeps a single quote mark from serving as both ends. In a text that ends
        // in backslash and quote, the quote is taken as the closing one, and the backslash left
        // over is refused by Unescaped.
        if (s.size() < 2 || s.front() != '"' || s.back() != '"') {
            why = "a text goes in double quotes";
            return std::nullopt;
        }
        std::optional<std::string> t = Unescaped(s.substr(1, s.size() - 2));
        if (!t) {
            why = "a backslash in a text is \\\\, \\\" or \\x with two hex digits";
            return std::nullopt;
        }
        Value v;
        v.text = *t;
        return std::vector<Value>{v};
    }
    for (std::string_view item : SpaceSeparated(s)) {
        std::optional<long> n = ParseNumber(f, item, why);
        if (!n) return std::nullopt;
        Value v;
        v.number = *n;
        values.push_back(v);
    }
    // The count has to match exactly because Compose indexes the values up to f.count without a
    // check. A text line gives one value and returns above, so a text row needs a count of 1.
    if (values.size() != f.count) {
        why = f.count == 1 ? "one value expected" : std::to_string(f.count) + " values expected";
        return std::nullopt;
    }
    return values;
}

// Why the editor would not take v in f; nothing when it would.
std::optional<std::string> RuleRefusal(const Field& f, const Value& v) {
    // For a text the length alone is judged, not its characters. The kinds without a case of their
    // own, numbers and amounts, are held to the row's lowest and highest value.
    switch (f.kind) {
        case ValueKind::Text:
        case ValueKind::Password:
            if (static_cast<long>(v.text.size()) > f.rule.highest)
                return Quoted(v.text) + " is longer than " + std::to_string(f.rule.highest) + " characters";
            return std::nullopt;
        case ValueKind::YesNo: return std::nullopt;
        case ValueKind::Char:
            if (v.number == 0 ||
                std::string_view(f.letters).find(static_cast<char>(v.number)) == std::string_view::npos) {
                // Lists the accepted letters for the message: for the letters "AB" it reads "A,
                // B".
                std::string one;
                for (const char* c = f.letters; *c; ++c) one += std::string(one.empty() ? "" : ", ") + *c;
                return NumberText(f, v.number) + " is not one of " + one;
            }
            return std::nullopt;
        default:
            if (!f.rule.allows(v.number))
                return NumberText(f, v.number) + " is outside " + NumberText(f, f.rule.lowest) + " to " +
                       NumberText(f, f.rule.highest);
            return std::nullopt;
    }
}

void Store(const Field& f, Image& im, std::size_t i, const Value& v) {
    if (f.kind == ValueKind::Text || f.kind == ValueKind::Password) f.setText(im, v.text);
    else f.setNumber(im, i, v.number);
}

struct Refusal {
    int line = 0;
    std::string reason;
};

std::optional<std::string> SaveCheckRefusal(FileKind kind, const Image& im);

// A record's lines as read: each field's values and line, the raw bytes.
struct RecordLines {
    int line = 0;  // of "record N"
    // Runs parallel to the layout's fields. An entry without a value means that field's line has
    // not been read; DumpRecord fills in every entry for its trial runs.
    std::vector<std::optional<std::vector<Value>>> values;
    std::vector<int> valueLines;
    Image rawBytes;
    std::vector<bool> rawMask;
};

// Builds a record from its lines: the raw bytes first, then each value
// through its field's setter. A value whose bytes all come from the raw line
// and that is what those bytes show is kept as it is, unchecked (the file
// held it); any other value must be one the editor takes. A masked password
// takes the bytes of the password in existing (the file's record of the same
// number being replaced).
std::optional<Refusal> Compose(const KindLayout& k, const RecordLines& lines, const Image* existing, Image& out,
                               std::vector<bool>* keptFields = nullptr) {
    // Bytes the raw line does not give are zero at this point. Every field must have its values by
    // now, as they are dereferenced below without a test; finishRecord sees to that for a loaded
    // text.
    out = lines.rawBytes;
    if (keptFields) keptFields->assign(k.fields.size(), true);
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
        const Field& f = k.fields[fi];
        const std::vector<Value>& values = *lines.values[fi];
        const int line = lines.valueLines[fi];
        // A masked password goes unchecked and counts as kept, since its bytes are copied over
        // just as the file had them. They also replace whatever the raw line gave for those
        // positions.
        if (f.kind == ValueKind::Password && values[0].masked) {
            if (!existing)
                return Refusal{line, f.name + " is masked (" + std::string(PasswordMask) +
                                         ") and the file has no such record to keep the password from; "
                                         "give the password, or dump with --show-passwords"};
            for (std::size_t p : k.regions[fi][0]) out[p] = (*existing)[p];
            continue;
        }
        for (std::size_t i = 0; i < f.count; ++i) {
            const auto& region = k.regions[fi][i];
            // One byte missing from the raw line is enough to make this false. Zeros that merely
            // fill a gap must not pass for something the file held.
            const bool fromRaw =
                std::all_of(region.begin(), region.end(), [&](std::size_t p) { return lines.rawMask[p]; });
            // Besides the rule check this skips the store, so bytes that read as the same value
            // but that the setter would write differently survive.
            if (fromRaw && Current(f, out, i) == values[i]) continue;
            // A value that goes through the setter marks its field as changed even when it equals
            // what the file held, because raw bytes are the only proof of that. The loader then
            // runs the save check on the record again.
            if (keptFields) (*keptFields)[fi] = false;
            if (std::optional<std::string> why = RuleRefusal(f, values[i]))
                return Refusal{line,
                               f.name + ": " + *why + (f.count > 1 ? " (value " + std::to_string(i + 1) + ")" : "")};
            Store(f, out, i, values[i]);
        }
    }
    return std::nullopt;
}

// The record's block as dumped: its value lines, and the raw bytes that make
// Compose give back exactly the record's bytes.
struct RecordDump {
    std::vector<std::vector<Value>> values;
    std::vector<bool> rawMask;
};

RecordDump DumpRecord(const KindLayout& k, const Image& record, bool showPasswords) {
    RecordDump d;
    // The bytes of passwords that are masked. They must stay out of the raw line, which would
    // otherwise show in hex what the value line hides.
    std::vector<bool> secret(k.size, false);
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
        const Field& f = k.fields[fi];
        d.values.push_back(CurrentLine(f, record, !showPasswords));
        if (f.kind == ValueKind::Password && !showPasswords)
            for (std::size_t p : k.regions[fi][0]) secret[p] = true;
    }
    std::vector<bool>& mask = d.rawMask;
    mask.assign(k.size, false);
    // Bytes that belong to no value have no other line to go in, so they are raw from the start.
    for (std::size_t p = 0; p < k.size; ++p) mask[p] = !k.covered[p];
    // Makes all bytes of one value raw, except secret ones, and tells whether that added any. The
    // loop at the end depends on this answer to know when to stop.
    auto addRegion = [&](std::size_t fi, std::size_t i) {
        bool grew = false;
        for (std::size_t p : k.regions[fi][i])
            if (!secret[p] && !mask[p]) mask[p] = grew = true;
        return grew;
    };
    // Values the editor would not take stay as they are; so do the fields of
    // a record its save check refuses.
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi)
        for (std::size_t i = 0; i < k.fields[fi].count; ++i)
            if (RuleRefusal(k.fields[fi], Current(k.fields[fi], record, i))) addRegion(fi, i);
    // Without its raw bytes a checked field would not count as kept. Loading would then run the
    // save check on the unchanged record and refuse the program's own dump.
    if (SaveCheckRefusal(k.kind, record))
        for (std::size_t fi : k.saveCheckFields) addRegion(fi, 0);
    // The lines a reader of this dump would get, built without writing text. The line numbers are
    // 0 because a refusal in these trials is reported to nobody.
    RecordLines lines;
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
        lines.values.emplace_back(d.values[fi]);
        lines.valueLines.push_back(0);
    }
    // Add what the lines do not give back until they do: a differing byte,
    // then the whole value it belongs to. Ends, at worst, with every byte raw.
    for (;;) {
        // For example, characters left behind the end of a short text do not show in its value
        // line. The first round builds zeros there and marks those bytes raw. If the setter clears
        // them again in the second round, the whole text is made raw, and Compose then keeps it.
        // The mask only grows, so the rounds come to an end.
        lines.rawMask = mask;
        lines.rawBytes.assign(k.size, 0);
        for (std::size_t p = 0; p < k.size; ++p)
            if (mask[p]) lines.rawBytes[p] = record[p];
        Image built;
        bool grew = false;
        // A result here means Compose refused a value. Then every byte that is not secret becomes
        // raw, which lets all values be kept unchecked. The record itself is passed as the
        // existing one, so masked passwords find their bytes.
        if (Compose(k, lines, &record, built)) {
            for (std::size_t p = 0; p < k.size; ++p)
                if (!secret[p] && !mask[p]) mask[p] = grew = true;
        } else {
            for (std::size_t p = 0; p < k.size; ++p) {
                if (built[p] == record[p]) continue;
                if (!mask[p]) {
                    mask[p] = grew = true;
                    continue;
                }
                // The byte was raw and still came out different, so a setter wrote over it. Making
                // all bytes of the value raw lets Compose skip that setter. Each value that covers
                // the byte is included.
                for (std::size_t fi = 0; fi < k.fields.size(); ++fi)
                    for (std::size_t i = 0; i < k.fields[fi].count; ++i) {
                        const auto& r = k.regions[fi][i];
                        // addRegion stands on the left so that it runs each time; behind the || it
                        // would be skipped once grew is true.
                        if (std::find(r.begin(), r.end(), p) != r.end()) grew = addRegion(fi, i) || grew;
                    }
            }
            if (built == record) break;
        }
        if (!grew) break;  // cannot happen: the bytes left are a masked password's
    }
    return d;
}

// Writes runs of raw bytes as decimal offset, colon and hex. With bytes 0, 1 and 5 marked, holding
// 0a, 00 and ff, the result is "0:0a00 5:ff". With none marked it is empty.
std::string RawText(const Image& record, const std::vector<bool>& mask) {
    std::string s;
    for (std::size_t p = 0; p < record.size();) {
        if (!mask[p]) {
            ++p;
            continue;
        }
        std::size_t end = p;
        while (end < record.size() && mask[end]) ++end;
        if (!s.empty()) s += ' ';
        s += std::to_string(p) + ":" + Hex(std::span(record).subspan(p, end - p));
        p = end;
    }
    return s;
}

// Both lists are cleared to the record's size first, so a raw line without items is valid and
// means that no byte is given. When two items overlap, the later one wins.
std::optional<std::string> ParseRaw(std::string_view s, std::size_t size, Image& bytes, std::vector<bool>& mask) {
    bytes.assign(size, 0);
    mask.assign(size, false);
    for (std::string_view item : SpaceSeparated(s)) {
        const std::size_t colon = item.find(':');
        std::size_t offset = 0;
        std::optional<FileBytes> hex;
        if (colon != std::string_view::npos) {
            auto [p, ec] = std::from_chars(item.data(), item.data() + colon, offset);
            if (ec == std::errc() && p == item.data() + colon) hex = FromHex(item.substr(colon + 1));
        }
        if (!hex) return "'" + std::string(item) + "' is not OFFSET:HEXBYTES";
        // Comparing with size - offset avoids a sum that could overflow, and the first test keeps
        // that difference from going below zero. In a 48-byte record "46:ffff" fits, while
        // "47:ffff" has two bytes where one is left.
        if (offset > size || hex->size() > size - offset)
            return "'" + std::string(item) + "' reaches past the record's " + std::to_string(size) + " bytes";
        for (std::size_t i = 0; i < hex->size(); ++i) {
            bytes[offset + i] = (*hex)[i];
            mask[offset + i] = true;
        }
    }
    return std::nullopt;
}

// Checks no bounds: n must be below the number of whole records in file, as it is in the loop of
// DiffFiles.
Image RecordAt(std::span<const std::uint8_t> file, std::size_t size, std::size_t n) {
    return Image(file.begin() + static_cast<std::ptrdiff_t>(n * size),
                 file.begin() + static_cast<std::ptrdiff_t>((n + 1) * size));
}

// A carriage return is dropped at the end only, which lets texts with CRLF line ends load. The
// result is a view into s and lives no longer than the text behind it.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The setup and comm editors' save check of a record, as one line of text
// (the window's lines without "Record not saved"); nothing when it passes.
std::optional<std::string> SaveCheckRefusal(FileKind kind, const Image& im) {
    // Only setup and comm records have such a check; for the rate tables window stays empty and
    // the record passes.
    std::optional<RefusalWindow> window;
    if (kind == FileKind::Setup) window = checkSetupBeforeSave(FromImage<SetupRecord>(im));
    if (kind == FileKind::Comm) window = checkCommBeforeSave(FromImage<CommRecord>(im));
    if (!window) return std::nullopt;
    std::string why;
    for (const WindowLine& l : window->lines) {
        std::string_view t = Trim(l.text);
        // If this is the window's one line, why is returned empty. That is still a refusal:
        // callers look at whether there is a result, not at its length.
        if (t == "Record not saved") continue;
        why += std::string(why.empty() ? "" : "; ") + std::string(t);
    }
    return why;
}

}  // namespace

// These words are stored in dumps, so changing one makes texts that hold the present word
// unreadable.
std::string KindWord(FileKind kind) {
    switch (kind) {
        case FileKind::Setup: return "setup";
        case FileKind::Comm: return "comm";
        case FileKind::Rates: return "rates";
        case FileKind::BandRates: return "rates2";
        case FileKind::ActiveRate: return "rate";
        case FileKind::ActiveBand: return "rate5";
    }
    return "";
}

std::optional<FileKind> KindFromWord(std::string_view word) {
    // Asking KindWord for each kind keeps the two directions in step. The match is exact, so
    // "Setup" names no kind.
    for (FileKind k : {FileKind::Setup, FileKind::Comm, FileKind::Rates, FileKind::BandRates, FileKind::ActiveRate,
                       FileKind::ActiveBand})
        if (KindWord(k) == word) return k;
    return std::nullopt;
}

std::optional<FileKind> KindFromFileName(std::string_view path) {
    // A slash is the one folder separator known here. A path with backslashes is compared as a
    // whole and matches nothing.
    if (std::size_t slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    std::string name(path);
    // The cast to unsigned char is needed because tolower is undefined for the negative values a
    // plain char may have.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // name is in lower case by now, so the constants it is compared with have to be in lower case
    // too.
    if (name == SetupFileName) return FileKind::Setup;
    if (name == CommFileName) return FileKind::Comm;
    if (name == StandardRatesFileName) return FileKind::Rates;
    if (name == BandRatesFileName) return FileKind::BandRates;
    if (name == "rate1.dat" || name == "rate2.dat" || name == "rate3.dat") return FileKind::ActiveRate;
    if (name == "rate5.dat") return FileKind::ActiveBand;
    return std::nullopt;
}

std::string KindFileNames(FileKind kind) {
    switch (kind) {
        case FileKind::Setup: return SetupFileName;
        case FileKind::Comm: return CommFileName;
        case FileKind::Rates: return StandardRatesFileName;
        case FileKind::BandRates: return BandRatesFileName;
        case FileKind::ActiveRate: return "Rate1.dat to Rate3.dat";
        case FileKind::ActiveBand: return "Rate5.dat";
    }
    return "";
}

std::size_t KindRecordSize(FileKind kind) { return Layout(kind).size; }

bool KindHoldsOneRecord(FileKind kind) { return kind != FileKind::Rates && kind != FileKind::BandRates; }

// 600 bytes of rates.dat hold 600 / 267 = 2 records and a tail of 66. A sup.dat of 230 bytes has
// room for two records of 109, but the count is cut to 1 and the other 121 bytes are its tail.
std::size_t WholeRecords(FileKind kind, std::size_t bytes) {
    std::size_t n = bytes / KindRecordSize(kind);
    if (KindHoldsOneRecord(kind)) n = std::min<std::size_t>(n, 1);
    return n;
}

namespace {

// The bytes after sup.dat's record may be an older copy of it, passwords and
// all, so a dump that masks the passwords masks them too.
bool MasksTrailing(FileKind kind, bool showPasswords) { return kind == FileKind::Setup && !showPasswords; }

// Bytes that are no record (the trailing bytes) are read and written in
// pieces of this size.
constexpr std::size_t ChunkBytes = 64 * 1024;

std::string Counted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What a text holds, as its records line gives it: "2", "1, then 109 bytes".
std::string HoldsText(std::uint64_t records, std::uint64_t trailing) {
    // ParseHolds has to accept whatever this writes; it knows both "byte" and "bytes" because a
    // single trailing byte gives "1, then 1 byte".
    std::string s = std::to_string(records);
    if (trailing) s += ", then " + Counted(trailing, "byte", "bytes");
    return s;
}

// The same in words: "1 record", "2 records, then 5 bytes".
std::string HoldsWords(std::uint64_t records, std::uint64_t trailing) {
    std::string s = Counted(records, "record", "records");
    if (trailing) s += ", then " + Counted(trailing, "byte", "bytes");
    return s;
}

// Wants the whole of s to be digits. from_chars skips no blanks and takes no sign for an unsigned
// type, and it reports a number that does not fit 64 bits. On false, v may already hold the digits
// that came first.
bool WholeNumber(std::string_view s, std::uint64_t& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Reads a records line's value, "N" or "N, then M bytes".
bool ParseHolds(std::string_view s, std::uint64_t& records, std::uint64_t& trailing) {
    trailing = 0;
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) return WholeNumber(s, records);
    // Blanks around the comma are allowed, but "then", the number and the unit must all be there:
    // "1, 109 bytes" is refused, and so is anything behind the unit.
    if (!WholeNumber(Trim(s.substr(0, comma)), records)) return false;
    std::string_view rest = Trim(s.substr(comma + 1));
    if (!rest.starts_with("then ")) return false;
    const std::vector<std::string_view> words = SpaceSeparated(rest.substr(5));
    return words.size() == 2 && (words[1] == "bytes" || words[1] == "byte") && WholeNumber(words[0], trailing);
}

// The blank in the pattern keeps "records = ..." out. A line such as "record = 3" does match and
// is refused by startRecord as not the number expected.
bool IsRecordLine(std::string_view line) { return line.starts_with("record ") || line == "record"; }

// Leaves the end alone, unlike Trim. For the first piece of a long line a blank at the end is not
// the end of the line, and HexReader needs to see it.
std::string_view TrimFront(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// A text read line by line through a buffer of at most one line's bound and
// a read's room, whatever the text's size. A line longer than the bound comes as its
// first MaxTextLineBytes and then, when asked, piece by piece.
class LineReader {
public:
    // number counts from 1 and includes blank lines and comments, so it matches what an editor
    // shows.
    struct Line {
        std::string_view text;  // valid until the next call
        int number = 0;
        bool whole = true;  // all of it (false: more() gives the rest)
        bool ended = true;  // it ended with a newline, not at the end of the text
    };

    explicit LineReader(TextSource source) : source_(std::move(source)), buffer_(4096) {}

    // The next line; false at the end of the text or when it could not be
    // read (failed()). What is left of a long line is skipped.
    bool next(Line& line) {
        // Nothing has been read since the line was given, so the view in last_ still points at its
        // bytes.
        if (again_) {
            again_ = false;
            line = last_;
            return true;
        }
        // Leaves the reader at the start of a line, even if the caller took none or only some of a
        // long line's pieces.
        while (more()) {}
        if (failed()) return false;
        for (;;) {
            const char* from = buffer_.data() + start_;
            const std::size_t held = end_ - start_;
            // The newline may stand right behind the longest allowed text, hence the one extra
            // byte. A line of 65536 characters is whole, and one of 65537 is long.
            if (const void* nl = std::memchr(from, '\n', std::min(held, MaxTextLineBytes + 1))) {
                const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nl) - from);
                last_ = Line{std::string_view(from, length), ++number_, true, true};
                start_ += length + 1;
                break;
            }
            if (held > MaxTextLineBytes) {
                // The line is numbered here once, and its later pieces do not count up. ended is
                // false for now, until more() finds the newline.
                last_ = Line{std::string_view(from, MaxTextLineBytes), ++number_, false, false};
                start_ += MaxTextLineBytes;
                inLong_ = true;
                break;
            }
            if (atEnd_) {
                if (held == 0) return false;
                last_ = Line{std::string_view(from, held), ++number_, true, false};
                start_ = end_;
                break;
            }
            // When fill() reports the end of the text the loop goes round once more, and the
            // atEnd_ branch gives out what is held. Only a failed read leaves from here.
            if (!fill() && failed()) return false;
        }
        line = last_;
        return true;
    }

    // The next piece of a long line; nothing once the line has ended
    // (lastEnded() tells whether with its newline).
    std::optional<std::string_view> more() {
        if (!inLong_) return std::nullopt;
        for (;;) {
            const char* from = buffer_.data() + start_;
            const std::size_t held = end_ - start_;
            if (const void* nl = std::memchr(from, '\n', held)) {
                const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nl) - from);
                start_ += length + 1;
                inLong_ = false;
                last_.ended = true;
                return std::string_view(from, length);
            }
            // What is held is given out before more is read, since fill() would move those bytes.
            if (held > 0) {
                start_ = end_;
                return std::string_view(from, held);
            }
            // The text ran out, or could not be read, inside the line. Both leave ended at false,
            // so a caller asks failed() first to tell them apart.
            if (atEnd_ || !fill()) {
                inLong_ = false;
                last_.ended = false;
                return std::nullopt;
            }
        }
    }

    // Gives the last line again at the next call.
    void again() { again_ = true; }
    bool lastEnded() const { return last_.ended; }
    bool failed() const { return !why_.empty(); }
    const std::string& why() const { return why_; }

private:
    // Reads more of the text behind what is held; false at its end or on a
    // failure.
    bool fill() {
        // The span given to the source must not be empty, because 0 bytes read means the end of
        // the text. next() comes here with at most 64 KB held and more() with nothing, while the
        // buffer can grow to 128 KB, so some room is left.
        if (start_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
            end_ -= start_;
            start_ = 0;
        }
        // Grows, up to one line's bound and a read's room, only as lines need.
        if (end_ == buffer_.size()) buffer_.resize(std::min(2 * buffer_.size(), MaxTextLineBytes + ChunkBytes));
        std::string why;
        const long n = source_(std::span(buffer_.data() + end_, buffer_.size() - end_), why);
        if (n < 0) {
            // failed() goes by this text not being empty, so a failure without a reason is given
            // one; otherwise it would pass unnoticed.
            why_ = why.empty() ? std::string("the text could not be read") : why;
            return false;
        }
        if (n == 0) {
            atEnd_ = true;
            return false;
        }
        end_ += static_cast<std::size_t>(n);
        return true;
    }

    TextSource source_;
    std::vector<char> buffer_;
    // Offsets of the unread part of buffer_, not pointers, so they remain right after a resize.
    std::size_t start_ = 0, end_ = 0;
    bool atEnd_ = false, inLong_ = false, again_ = false;
    int number_ = 0;
    Line last_;
    std::string why_;
};

// Hex digits, two a byte, read in pieces; blanks may only end them.
class HexReader {
public:
    // Appends the bytes of piece to out; false at a character that is no
    // hex digit or a digit after a blank.
    bool feed(std::string_view piece, FileBytes& out) {
        // A pair of digits may fall into two pieces, so the first half waits in high_ from one
        // call to the next. blank_ lasts too: once a blank is seen, a digit in any later piece is
        // refused.
        for (char c : piece) {
            if (c == ' ' || c == '\t' || c == '\r') {
                blank_ = true;
                continue;
            }
            const int v = digit(c);
            if (v < 0 || blank_) return false;
            if (high_ < 0) {
                high_ = v;
            } else {
                out.push_back(static_cast<std::uint8_t>(high_ * 16 + v));
                high_ = -1;
            }
        }
        return true;
    }
    // No half byte left over.
    bool complete() const { return high_ < 0; }

private:
    static int digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    int high_ = -1;
    bool blank_ = false;
};

constexpr const char* CutLine = "the text ends inside this line (it has no newline): it looks cut off here";

}  // namespace

// Keeps the span and copies no bytes. read fills the whole of into or fails, and an empty string
// means success.
FileSource MemorySource(std::span<const std::uint8_t> bytes) {
    FileSource s;
    s.size = bytes.size();
    s.read = [bytes](std::uint64_t offset, std::span<std::uint8_t> into) -> std::string {
        // The first test lets the subtraction in the second be done without wrapping round, and no
        // sum is formed that could overflow.
        if (offset > bytes.size() || into.size() > bytes.size() - offset) return "the file ends before that";
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        return {};
    };
    return s;
}

// Returns an empty string when all is written, or else the reason. Text goes out one record at a
// time, so out may have received part of the dump before a failure is returned.
std::string WriteFileText(FileKind kind, const FileSource& file, std::string_view source, bool showPasswords,
                          const TextSink& out) {
    const KindLayout& k = Layout(kind);
    // ~0ull stands for no limit. A sup.dat of 230 bytes gives 1 record and a rest of 121, and the
    // head then says "records = 1, then 121 bytes".
    const std::uint64_t records = std::min<std::uint64_t>(file.size / k.size, KindHoldsOneRecord(kind) ? 1 : ~0ull);
    const std::uint64_t rest = file.size - records * k.size;
    const std::string stopped = "the text could not be written";
    std::string text = "# " + std::string(source) + ": " + Counted(records, "record", "records") + " of " +
                       std::to_string(k.size) + " bytes";
    if (rest) text += ", then " + std::to_string(rest) + " bytes";
    text += "\nkind = " + KindWord(kind) + "\nrecords = " + HoldsText(records, rest) + "\n";
    if (!out(text)) return stopped;
    Image record(k.size);
    for (std::uint64_t n = 0; n < records; ++n) {
        if (std::string why = file.read(n * k.size, record); !why.empty()) return why;
        const RecordDump d = DumpRecord(k, record, showPasswords);
        text = "record " + std::to_string(n + 1) + "\n";
        for (std::size_t fi = 0; fi < k.fields.size(); ++fi)
            text += k.fields[fi].name + " = " + LineText(k.fields[fi], d.values[fi]) + "\n";
        // Written even when no byte is raw, because finishRecord refuses a record without a raw
        // line.
        text += "raw = " + RawText(record, d.rawMask) + "\n";
        if (!out(text)) return stopped;
    }
    if (!rest) return {};
    if (MasksTrailing(kind, showPasswords)) return out("trailing = " + std::string(PasswordMask) + "\n") ? "" : stopped;
    // The hex goes out chunk by chunk on one line, whose length is therefore not bounded. The
    // newline comes last of all, so a text that was cut short can be told by its absence.
    if (!out("trailing = ")) return stopped;
    FileBytes chunk;
    for (std::uint64_t at = records * k.size; at < file.size; at += chunk.size()) {
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, file.size - at)));
        if (std::string why = file.read(at, chunk); !why.empty()) return why;
        if (!out(Hex(chunk))) return stopped;
    }
    return out("\n") ? "" : stopped;
}

std::string DumpFileText(FileKind kind, std::span<const std::uint8_t> bytes, std::string_view source,
                         bool showPasswords) {
    std::string text;
    // The result is not looked at: the sink accepts everything, and every read lies within the
    // size that MemorySource reports.
    WriteFileText(kind, MemorySource(bytes), source, showPasswords, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

struct FileTextLoader::State {
    State(std::optional<FileKind> k, TextSource text) : kind(k), lines(std::move(text)) {}

    std::optional<FileKind> kind;
    LineReader lines;
    int refusedLine = 0;
    std::string reason;
    bool kindSeen = false;
    // Here, in rawLine and in trailingLine 0 can mean "none", as the first line of a text is
    // number 1.
    int countLine = 0;  // of "records = ...", 0 while there is none
    std::uint64_t statedRecords = 0, statedTrailing = 0;
    std::uint64_t records = 0;          // begun
    std::optional<RecordLines> record;  // the one being read
    int rawLine = 0;                    // of its raw line
    int trailingLine = 0;
    std::uint64_t trailingBytes = 0;
    // The length of the new file so far, records and trailing bytes together.
    std::uint64_t written = 0;
    const FileSource* existing = nullptr;
    std::uint64_t existingRecords = 0;
    const ByteSink* out = nullptr;

    // Returns false each time, which lets a caller record the reason and leave in one statement.
    bool refuse(int line, std::string why) {
        refusedLine = line;
        reason = std::move(why);
        return false;
    }

    // Hands bytes on; false when out said stop.
    bool write(std::span<const std::uint8_t> bytes) {
        written += bytes.size();
        return (*out)(bytes);
    }

    // The kind and records lines, which come before the records.
    bool headLine(int line, std::string_view name, std::string_view value) {
        if (name == "kind") {
            // Tested before the position, so that two dumps joined together are named as that even
            // though the second kind line also stands behind records.
            if (kindSeen) return refuse(line, "a second file's text: load one file at a time");
            kindSeen = true;
            if (records) return refuse(line, "the kind comes before the records");
            // A kind from the text is taken only when the caller gave none. Otherwise the words
            // must agree, and a text of kind rates is refused for Rate1.dat, whose word is rate,
            // although both have the same layout.
            if (!kind) {
                kind = KindFromWord(value);
                if (!kind)
                    return refuse(line,
                                  "'" + std::string(value) + "' is no kind (setup, comm, rates, rates2, rate, rate5)");
            } else if (value != KindWord(*kind)) {
                return refuse(line, "the text is of kind '" + std::string(value) + "', the file of kind '" +
                                        KindWord(*kind) + "' (" + KindFileNames(*kind) + ")");
            }
            return true;
        }
        if (countLine) return refuse(line, "a second records line");
        if (records) return refuse(line, "the records line comes before the records");
        if (!ParseHolds(value, statedRecords, statedTrailing))
            return refuse(line, "records = N, or N, then M bytes (what the text holds)");
        // Set before the test for zero records, and kept for the messages of startRecord and
        // checkCounts, which name this line.
        countLine = line;
        if (statedRecords == 0) return refuse(line, "a load never leaves a file without records");
        return true;
    }

    // Builds the record read so far and hands it on.
    bool finishRecord() {
        // Called at each record line, at the trailing line and at the end of the text. When no
        // record is open there is nothing to build, and that counts as success.
        if (!record) return true;
        const KindLayout& k = Layout(*kind);
        const RecordLines& r = *record;
        const std::string which = "record " + std::to_string(records);
        for (std::size_t fi = 0; fi < k.fields.size(); ++fi)
            if (!r.values[fi]) return refuse(r.line, which + " has no line '" + k.fields[fi].name + " = ...'");
        if (!rawLine) return refuse(r.line, which + " has no line 'raw = ...'");
        std::optional<Image> old;
        // Records are matched by number: record 2 of the text is set against record 2 of the old
        // file, at offset (2 - 1) * k.size. A record beyond the old file's last has no old bytes,
        // and a masked password in it is refused.
        if (records <= existingRecords) {
            old.emplace(k.size);
            if (std::string why = existing->read((records - 1) * k.size, *old); !why.empty())
                return refuse(r.line, "the file being replaced: " + why);
        }
        Image built;
        std::vector<bool> kept;
        if (std::optional<Refusal> refusal = Compose(k, r, old ? &*old : nullptr, built, &kept))
            return refuse(refusal->line, refusal->reason);
        // A change to a field the editor's save check looks at must pass it.
        const bool checked =
            std::any_of(k.saveCheckFields.begin(), k.saveCheckFields.end(), [&](std::size_t fi) { return !kept[fi]; });
        // If every checked field was kept from raw bytes the check is left out, so a record that
        // the editor would refuse can still be loaded back as it was.
        if (checked)
            if (std::optional<std::string> why = SaveCheckRefusal(*kind, built))
                return refuse(r.line, which + ": " + *why);
        // Marks the record as closed, so a later call does not write it twice. r is no longer
        // valid from here on.
        record.reset();
        return write(built);
    }

    bool startRecord(int line, std::string_view text) {
        // Numbers must run 1, 2, 3 without a gap, and the comparison is by text, so extra blanks
        // or leading zeros are refused too.
        const std::string expected = "record " + std::to_string(records + 1);
        if (text != expected) return refuse(line, "'" + std::string(text) + "' where '" + expected + "' was expected");
        if (trailingLine) return refuse(line, "a record after the trailing bytes");
        // Must come before the count goes up, because finishRecord takes the record's number and
        // its place in the old file from records.
        if (!finishRecord()) return false;
        if (KindHoldsOneRecord(*kind) && records) return refuse(line, KindFileNames(*kind) + " holds one record");
        // records still counts the ones before this. With 2 stated and 2 begun, the third is
        // refused at its first line, before any of its values are read.
        if (countLine && records >= statedRecords)
            return refuse(line, "record " + std::to_string(records + 1) + " is past the " +
                                    Counted(statedRecords, "record", "records") + " that line " +
                                    std::to_string(countLine) + " states; to add records, change that line too");
        ++records;
        const KindLayout& k = Layout(*kind);
        // emplace gives an empty record, and its lists are then sized by the layout so that
        // fieldLine can index them directly.
        RecordLines& r = record.emplace();
        r.line = line;
        r.values.resize(k.fields.size());
        r.valueLines.assign(k.fields.size(), 0);
        r.rawBytes.assign(k.size, 0);
        r.rawMask.assign(k.size, false);
        rawLine = 0;
        return true;
    }

    bool fieldLine(int line, std::string_view name, std::string_view value) {
        if (trailingLine) return refuse(line, "'" + std::string(name) + "' after the trailing bytes");
        if (!record) return refuse(line, "'" + std::string(name) + "' before the first record line");
        const KindLayout& k = Layout(*kind);
        RecordLines& r = *record;
        if (name == "raw") {
            if (rawLine) return refuse(line, "a second raw line in record " + std::to_string(records));
            rawLine = line;
            if (std::optional<std::string> why = ParseRaw(value, k.size, r.rawBytes, r.rawMask))
                return refuse(line, "raw: " + *why);
            return true;
        }
        auto found = k.byName.find(name);
        if (found == k.byName.end())
            return refuse(line, "no field '" + std::string(name) + "' in a " + KindWord(*kind) + " record");
        const std::size_t fi = found->second;
        // An entry that is set means the line has been seen, so the second of two equal names is
        // refused instead of replacing the first.
        if (r.values[fi]) return refuse(line, "'" + std::string(name) + "' a second time in this record");
        std::string why;
        r.values[fi] = ParseLine(k.fields[fi], value, why);
        if (!r.values[fi]) return refuse(line, std::string(name) + ": " + why);
        r.valueLines[fi] = line;
        return true;
    }

    // The trailing line; value is all of it when whole, else its first piece.
    bool trailingLineRead(const LineReader::Line& l, std::string_view value) {
        if (trailingLine) return refuse(l.number, "a second trailing line");
        // The last record is still open when this line comes. Its bytes have to reach out before
        // the trailing ones.
        if (!finishRecord()) return false;
        trailingLine = l.number;
        const KindLayout& k = Layout(*kind);
        // The mask is known for setup files alone, the one kind whose trailing bytes are masked in
        // a dump. In another kind it fails as hex.
        if (*kind == FileKind::Setup && l.whole && value == PasswordMask) {
            // Masked: the bytes after the record of the file being replaced.
            const std::uint64_t after = existingRecords * k.size;
            if (!existing || existing->size <= after)
                return refuse(l.number,
                              "the trailing bytes are masked (**********) and the file has none to "
                              "keep; dump with --show-passwords");
            FileBytes chunk;
            for (std::uint64_t at = after; at < existing->size; at += chunk.size()) {
                chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, existing->size - at)));
                if (std::string why = existing->read(at, chunk); !why.empty())
                    return refuse(l.number, "the file being replaced: " + why);
                if (!write(chunk)) return false;
            }
            trailingBytes = existing->size - after;
            return l.ended || refuse(l.number, CutLine);
        }
        HexReader hex;
        FileBytes bytes;
        bool ok = hex.feed(value, bytes);
        while (ok) {
            // Passing on full chunks keeps memory bounded however long the line is. The remainder
            // is held back until the digits and the newline have been checked.
            if (bytes.size() >= ChunkBytes) {
                trailingBytes += bytes.size();
                if (!write(bytes)) return false;
                bytes.clear();
            }
            std::optional<std::string_view> piece = lines.more();
            if (!piece) break;
            ok = hex.feed(*piece, bytes);
        }
        // Asked first, since more() ends the loop in the same way for a failed read, and the tests
        // below would blame the text.
        if (lines.failed()) return refuse(0, lines.why());
        if (!ok || !hex.complete()) return refuse(l.number, "trailing bytes are hex digits, two a byte");
        if (!lines.lastEnded()) return refuse(l.number, CutLine);
        trailingBytes += bytes.size();
        return write(bytes);
    }

    // The whole text against what its records line states, or without one,
    // against the file it replaces.
    bool checkCounts() {
        // A records line must agree in both numbers, and it alone lets a text make the file
        // shorter.
        if (countLine) {
            if (records == statedRecords && trailingBytes == statedTrailing) return true;
            return refuse(countLine, "the text holds " + HoldsWords(records, trailingBytes) + ", not the " +
                                         HoldsWords(statedRecords, statedTrailing) +
                                         " this line states; to drop records, change this line too");
        }
        // Without a records line, 267 bytes written over a 534-byte file are refused, while an
        // equal or greater length passes. The message gives the line to add.
        if (!existing || written >= existing->size) return true;
        const std::uint64_t size = Layout(*kind).size;
        return refuse(0, "the text gives " + HoldsWords(records, trailingBytes) + " where the file holds " +
                             HoldsWords(existingRecords, existing->size - existingRecords * size) +
                             "; a text without a records line never shortens a file: to drop records, add "
                             "'records = " +
                             HoldsText(records, trailingBytes) + "' after the kind line");
    }
};

FileTextLoader::FileTextLoader(std::optional<FileKind> kind, TextSource text)
    : s_(std::make_unique<State>(kind, std::move(text))) {}

FileTextLoader::~FileTextLoader() = default;

std::optional<FileKind> FileTextLoader::kind() const { return s_->kind; }
int FileTextLoader::line() const { return s_->refusedLine; }
const std::string& FileTextLoader::reason() const { return s_->reason; }

bool FileTextLoader::readHead() {
    State& s = *s_;
    LineReader::Line l;
    for (;;) {
        if (!s.lines.next(l)) return s.refuse(0, s.lines.failed() ? s.lines.why() : "the text holds no record");
        const std::string_view line = Trim(l.text);
        // Stands before the checks on length and newline, so neither applies to a comment; next()
        // skips what is left of a long one.
        if (line.empty() || line.front() == '#') continue;
        if (!l.whole)
            return s.refuse(l.number, "a line longer than " + SizeText(MaxTextLineBytes) + " before the first record");
        if (!l.ended) return s.refuse(l.number, CutLine);
        if (IsRecordLine(line)) break;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) return s.refuse(l.number, "not NAME = VALUE");
        const std::string_view name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        if (name != "kind" && name != "records")
            return s.refuse(l.number, "'" + std::string(name) + "' before the first record line");
        if (!s.headLine(l.number, name, value)) return false;
    }
    // The loop has already read the first record line. Handing it back lets readRecords treat it
    // like every other record line.
    s.lines.again();
    // Made only here because kind may follow records in the text. A kind known to neither the
    // caller nor the text is no refusal yet; readRecords refuses it.
    if (s.kind && s.countLine && KindHoldsOneRecord(*s.kind) && s.statedRecords != 1)
        return s.refuse(s.countLine, KindFileNames(*s.kind) + " holds one record");
    return true;
}

bool FileTextLoader::readRecords(const FileSource* existing, const ByteSink& out) {
    State& s = *s_;
    if (!s.kind) return s.refuse(0, "the text names no kind");
    // The three members below point at the caller's objects and serve for this call only.
    s.existing = existing;
    s.existingRecords = existing ? WholeRecords(*s.kind, static_cast<std::size_t>(existing->size)) : 0;
    s.out = &out;
    LineReader::Line l;
    while (s.lines.next(l)) {
        const std::string_view line = Trim(l.text);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        const std::string_view name = eq == std::string_view::npos ? line : Trim(line.substr(0, eq));
        if (!l.whole) {
            // Only trailing bytes make a line this long; they are read in pieces.
            if (eq == std::string_view::npos || name != "trailing")
                return s.refuse(l.number,
                                "a line longer than " + SizeText(MaxTextLineBytes) + "; no line of a dump is");
            // Cut from l.text because line has lost its blanks at the end. If this piece ends in a
            // blank and the next begins with a digit, HexReader has to notice.
            if (!s.trailingLineRead(l, TrimFront(l.text.substr(l.text.find('=') + 1)))) return false;
            continue;
        }
        if (!l.ended) {
            // The last line of a dump always has its newline.
            if (IsRecordLine(line) || eq == std::string_view::npos || name != "trailing")
                return s.refuse(l.number, CutLine);
        }
        bool ok;
        if (IsRecordLine(line)) ok = s.startRecord(l.number, line);
        else if (eq == std::string_view::npos) ok = s.refuse(l.number, "not NAME = VALUE");
        else if (name == "kind" || name == "records") ok = s.headLine(l.number, name, Trim(line.substr(eq + 1)));
        else if (name == "trailing") ok = s.trailingLineRead(l, Trim(line.substr(eq + 1)));
        else ok = s.fieldLine(l.number, name, Trim(line.substr(eq + 1)));
        // The reason and the line are in State by now, unless out asked to stop, in which case
        // nothing was refused.
        if (!ok) return false;
    }
    if (s.lines.failed()) return s.refuse(0, s.lines.why());
    return s.finishRecord() && s.checkCounts();
}

TextLoad LoadFileText(FileKind kind, std::string_view text, const FileBytes* existing) {
    // The source is a lambda that refers to at and text, which both live until this function
    // returns, as does the loader.
    std::size_t at = 0;
    FileTextLoader loader(kind, [&](std::span<char> into, std::string&) -> long {
        const std::size_t n = std::min(into.size(), text.size() - at);
        std::copy_n(text.data() + at, n, into.data());
        at += n;
        return static_cast<long>(n);
    });
    std::optional<FileSource> source;
    if (existing) source = MemorySource(*existing);
    FileBytes bytes;
    TextLoad result;
    // The && order runs the head first. bytes may hold some records when a later one is refused,
    // and it is moved into the result on success alone.
    if (loader.readHead() && loader.readRecords(source ? &*source : nullptr, [&](std::span<const std::uint8_t> b) {
            bytes.insert(bytes.end(), b.begin(), b.end());
            return true;
        })) {
        result.bytes = std::move(bytes);
        return result;
    }
    result.line = loader.line();
    result.reason = loader.reason();
    return result;
}

// Records are compared by position, so one inserted at the front makes each record behind it
// differ from its partner. Two equal files give an empty list.
std::vector<std::string> DiffFiles(FileKind kind, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                   bool showPasswords) {
    const KindLayout& k = Layout(kind);
    const std::size_t recordsA = WholeRecords(kind, a.size()), recordsB = WholeRecords(kind, b.size());
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < std::max(recordsA, recordsB); ++n) {
        const std::string at = "record " + std::to_string(n + 1) + ": ";
        if (n >= recordsA || n >= recordsB) {
            lines.push_back(at + (n >= recordsA ? "only in the second file" : "only in the first file"));
            continue;
        }
        const Image ra = RecordAt(a, k.size, n), rb = RecordAt(b, k.size, n);
        if (ra == rb) continue;
        // The dumps are made only for records whose bytes differ, as each one may take several
        // trial runs.
        const RecordDump da = DumpRecord(k, ra, showPasswords), db = DumpRecord(k, rb, showPasswords);
        for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
            const Field& f = k.fields[fi];
            if (f.kind == ValueKind::Password && !showPasswords) {
                // Both value lines would show the same mask, so the bytes themselves are compared,
                // and the message says no more than that they differ.
                const auto& region = k.regions[fi][0];
                if (std::any_of(region.begin(), region.end(), [&](std::size_t p) { return ra[p] != rb[p]; }))
                    lines.push_back(at + f.name + " differs");
                continue;
            }
            const std::string va = LineText(f, da.values[fi]), vb = LineText(f, db.values[fi]);
            if (va != vb) lines.push_back(at + f.name + ": " + va + " -> " + vb);
        }
        // Shows differences that no value line does, such as bytes that belong to no field. Masked
        // password bytes are not part of the raw text.
        const std::string rawA = RawText(ra, da.rawMask), rawB = RawText(rb, db.rawMask);
        if (rawA != rawB) lines.push_back(at + "raw: " + rawA + " -> " + rawB);
    }
    // WholeRecords rounds down, so these offsets cannot lie past the end, and a file without a
    // tail gives an empty span.
    const auto ta = a.subspan(recordsA * k.size), tb = b.subspan(recordsB * k.size);
    auto bytes = [](std::span<const std::uint8_t> t) {
        return t.empty() ? std::string("none") : std::to_string(t.size()) + " bytes " + Hex(t);
    };
    // The form of std::equal with both ends also compares the lengths, so tails of different size
    // count as different.
    if (!std::equal(ta.begin(), ta.end(), tb.begin(), tb.end()))
        lines.push_back(MasksTrailing(kind, showPasswords) ? std::string("trailing bytes differ")
                                                           : "trailing: " + bytes(ta) + " -> " + bytes(tb));
    return lines;
}

// record must be one whole record of the kind, as the field accessors copy that many bytes from
// it. One value can lead to several findings.
std::vector<RecordFinding> RecordFindings(FileKind kind, std::span<const std::uint8_t> record) {
    const KindLayout& k = Layout(kind);
    const Image im(record.begin(), record.end());
    std::vector<RecordFinding> findings;
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
        const Field& f = k.fields[fi];
        for (std::size_t i = 0; i < f.count; ++i) {
            // Bytes no editor writes, which the recorder still reads: a text's
            // length byte (the first of its bytes) above the characters the
            // record holds, a boolean other than 0 and 1.
            const std::vector<std::size_t>& bytes = k.regions[fi][i];
            const bool text = f.kind == ValueKind::Text || f.kind == ValueKind::Password;
            // The positions in a region rise, so the first is the length byte. A region of 11
            // bytes holds 10 characters, and a length byte of 12 is reported. The test for an
            // empty region keeps size() - 1 from wrapping round.
            if (text && !bytes.empty() && im[bytes.front()] > bytes.size() - 1)
                findings.push_back({f.name, f.name + ": length byte " + std::to_string(im[bytes.front()]) +
                                                " is above the " + std::to_string(bytes.size() - 1) +
                                                " characters the record holds"});
            if (f.kind == ValueKind::YesNo && !bytes.empty() && im[bytes.front()] > 1)
                findings.push_back(
                    {f.name, f.name + ": byte " + std::to_string(im[bytes.front()]) + " is neither 0 (N) nor 1 (Y)"});
            const Value v = Current(f, im, i);
            // For a password the reason from RuleRefusal is replaced, because that one quotes the
            // text.
            if (std::optional<std::string> why = RuleRefusal(f, v))
                findings.push_back({f.name, f.name + ": " +
                                                (f.kind == ValueKind::Password
                                                     ? "longer than " + std::to_string(f.rule.highest) + " characters"
                                                     : *why) +
                                                (f.count > 1 ? " (value " + std::to_string(i + 1) + ")" : "")});
            if (f.kind == ValueKind::Password && v.text.empty()) findings.push_back({f.name, f.name + " is empty"});
        }
    }
    // The save check judges the record as a whole, so its finding carries an empty field name.
    if (std::optional<std::string> why = SaveCheckRefusal(kind, im)) findings.push_back({"", *why});
    return findings;
}

std::optional<FileKind> KindFromFileSize(std::uint64_t size) {
    std::optional<FileKind> fits;
    int count = 0;
    auto fit = [&](FileKind kind) {
        fits = kind;
        ++count;
    };
    // 534 bytes are 2 * 267 and no multiple of 1115, so only rates fits. 0 bytes divide by both
    // table sizes, and so do 297705, which is 267 * 1115.
    if (size == SetupRecord::Size) fit(FileKind::Setup);
    if (size == CommRecord::Size) fit(FileKind::Comm);
    if (size % RateTable::Size == 0) fit(FileKind::Rates);
    if (size % BandRateTable::Size == 0) fit(FileKind::BandRates);
    // fits holds the last match, which means something only when it was the only one.
    if (count != 1) return std::nullopt;
    return fits;
}

}  // namespace vosk
