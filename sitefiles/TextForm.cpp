#include "sitefiles/TextForm.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "rates/BandRateTable.h"
#include "rates/RateFields.h"
#include "rates/RateTable.h"
#include "setup/CommChecks.h"
#include "setup/CommFields.h"
#include "setup/CommRecord.h"
#include "setup/SetupChecks.h"
#include "setup/SetupFields.h"
#include "setup/SetupRecord.h"
#include "text/ControlBytes.h"

namespace vosk {

namespace textform {

namespace {

// --- records as images ------------------------------------------------------

template <class Rec>
Rec FromImage(const Image& im) {
    Rec r;
    std::copy_n(im.begin(), Rec::Size, r.bytes.begin());
    return r;
}
template <class Rec>
void ToImage(const Rec& r, Image& im) {
    std::copy(r.bytes.begin(), r.bytes.end(), im.begin());
}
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
    Field f;
    f.name = row.name;
    f.kind = row.kind;
    f.rule = row.rule;
    f.count = row.count;
    f.letters = row.letters;
    f.saveChecked = row.saveChecked;
    std::visit(
        [&f](const auto& a) {
            using T = std::decay_t<decltype(a.get(std::declval<const Rec&>(), 0))>;
            if constexpr (std::is_same_v<T, std::string>) {
                f.text = [get = a.get](const Image& im) { return get(FromImage<Rec>(im), 0); };
                f.setText = [set = a.set](Image& im, std::string_view v) {
                    Rec r = FromImage<Rec>(im);
                    set(r, 0, std::string(v));
                    ToImage(r, im);
                };
            } else {
                // What the byte or word holds: a yes/no and a character as
                // one unsigned byte.
                using Stored = std::conditional_t<std::is_same_v<T, bool> || std::is_same_v<T, char>, std::uint8_t, T>;
                f.typeLow = std::numeric_limits<Stored>::min();
                f.typeHigh = std::is_same_v<T, bool> ? 1 : std::numeric_limits<Stored>::max();
                f.number = [get = a.get](const Image& im, std::size_t i) {
                    return static_cast<long>(static_cast<Stored>(get(FromImage<Rec>(im), i)));
                };
                f.setNumber = [set = a.set](Image& im, std::size_t i, long v) {
                    Rec r = FromImage<Rec>(im);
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
    for (const auto& row : table) fields.push_back(FieldOf(row));
    return fields;
}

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
            Image im(size, 0);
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

}  // namespace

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
    return setup;
}

// --- values as text -----------------------------------------------------------

std::string Hex(std::span<const std::uint8_t> bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::uint8_t b : bytes) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}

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
    if (f.kind == ValueKind::Text || f.kind == ValueKind::Password) v.text = f.text(im);
    else v.number = f.number(im, i);
    return v;
}

std::string LineText(const Field& f, const std::vector<Value>& values) {
    std::string s;
    for (const Value& v : values) {
        if (!s.empty()) s += ' ';
        s += ValueText(f, v);
    }
    return s;
}

std::vector<Value> CurrentLine(const Field& f, const Image& im, bool mask) {
    std::vector<Value> values;
    for (std::size_t i = 0; i < f.count; ++i) {
        Value v = Current(f, im, i);
        if (mask && f.kind == ValueKind::Password) v = Value{0, "", true};
        values.push_back(v);
    }
    return values;
}

// Reads "12", "-5", "0.90" (an amount: at most two decimals), "Y"/"N", a
// character. Malformed, saying why, when it is no value of its field.
ParsedNumber ParseNumber(const Field& f, std::string_view s) {
    ParsedNumber out;
    auto bad = [&](std::string why) {
        static_cast<Outcome&>(out) = Outcome::With(Status::Malformed, std::move(why));
        return out;
    };
    if (f.kind == ValueKind::YesNo) {
        if (s == "Y" || s == "y") out.value = 1;
        else if (s == "N" || s == "n") out.value = 0;
        else return bad("'" + std::string(s) + "' is not Y or N");
        return out;
    }
    if (f.kind == ValueKind::Char) {
        std::optional<std::string> c = Unescaped(s);
        if (!c || c->size() != 1) return bad("'" + std::string(s) + "' is not one character");
        out.value = static_cast<std::uint8_t>((*c)[0]);
        return out;
    }
    long v = 0;
    bool ok = false;
    if (f.kind == ValueKind::Amount) {
        // Whole units, then up to two decimals, read exactly as hundredths.
        std::string_view units = s, cents;
        if (std::size_t dot = s.find('.'); dot != std::string_view::npos) {
            units = s.substr(0, dot);
            cents = s.substr(dot + 1);
        }
        long u = 0, c = 0;
        const bool unitsOk = units.empty() ? !cents.empty()
                                           : std::from_chars(units.data(), units.data() + units.size(), u).ptr ==
                                                     units.data() + units.size() &&
                                                 std::isdigit(static_cast<unsigned char>(units[0]));
        bool centsOk = cents.size() <= 2 && std::all_of(cents.begin(), cents.end(), [](char ch) {
                           return std::isdigit(static_cast<unsigned char>(ch));
                       });
        if (centsOk && !cents.empty()) {
            std::from_chars(cents.data(), cents.data() + cents.size(), c);
            if (cents.size() == 1) c *= 10;
        }
        ok = unitsOk && centsOk && u <= 1000000;
        if (ok) v = u * 100 + c;  // larger units would overflow
        if (!ok) return bad("'" + std::string(s) + "' is not an amount with at most two decimals");
    } else {
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        ok = ec == std::errc() && p == s.data() + s.size() && !s.empty();
        if (!ok) return bad("'" + std::string(s) + "' is not a whole number");
    }
    if (v < f.typeLow || v > f.typeHigh)
        return bad(NumberText(f, v) + " does not fit the record (" + NumberText(f, f.typeLow) + " to " +
                   NumberText(f, f.typeHigh) + ")");
    out.value = v;
    return out;
}

// The items of s that runs of spaces separate.
std::vector<std::string_view> SpaceSeparated(std::string_view s) {
    std::vector<std::string_view> items;
    std::size_t at = 0;
    while (at < s.size()) {
        while (at < s.size() && s[at] == ' ') ++at;
        if (at >= s.size()) break;
        std::size_t end = s.find(' ', at);
        if (end == std::string_view::npos) end = s.size();
        items.push_back(s.substr(at, end - at));
        at = end;
    }
    return items;
}

// The values of a line's text, or Malformed saying why not.
ParsedLine ParseLine(const Field& f, std::string_view s) {
    ParsedLine out;
    auto bad = [&](std::string why) {
        static_cast<Outcome&>(out) = Outcome::With(Status::Malformed, std::move(why));
        return out;
    };
    if (f.kind == ValueKind::Text || f.kind == ValueKind::Password) {
        if (f.kind == ValueKind::Password && s == PasswordMask) {
            out.values = {Value{0, "", true}};
            return out;
        }
        if (s.size() < 2 || s.front() != '"' || s.back() != '"') return bad("a text goes in double quotes");
        std::optional<std::string> t = Unescaped(s.substr(1, s.size() - 2));
        if (!t) return bad("a backslash in a text is \\\\, \\\" or \\x with two hex digits");
        Value v;
        v.text = *t;
        out.values = {v};
        return out;
    }
    for (std::string_view item : SpaceSeparated(s)) {
        const ParsedNumber n = ParseNumber(f, item);
        if (!n.ok()) return bad(n.message);
        Value v;
        v.number = n.value;
        out.values.push_back(v);
    }
    if (out.values.size() != f.count)
        return bad(f.count == 1 ? "one value expected" : std::to_string(f.count) + " values expected");
    return out;
}

// Why the editor would not take v in f; nothing when it would.
namespace {

// A value or record the editors would not take, saying why.
Outcome Refused(std::string why) { return Outcome::With(Status::Refused, std::move(why)); }

}  // namespace

Outcome RuleRefusal(const Field& f, const Value& v) {
    switch (f.kind) {
        case ValueKind::Text:
        case ValueKind::Password:
            // A refused password is never shown: the message may end up in
            // a log.
            if (static_cast<long>(v.text.size()) > f.rule.highest)
                return Refused(
                    (f.kind == ValueKind::Password ? std::to_string(v.text.size()) + " characters" : Quoted(v.text)) +
                    " is longer than " + std::to_string(f.rule.highest) + " characters");
            return Outcome::Done();
        case ValueKind::YesNo: return Outcome::Done();
        case ValueKind::Char:
            if (v.number == 0 ||
                std::string_view(f.letters).find(static_cast<char>(v.number)) == std::string_view::npos) {
                std::string one;
                for (const char* c = f.letters; *c; ++c) one += std::string(one.empty() ? "" : ", ") + *c;
                return Refused(NumberText(f, v.number) + " is not one of " + one);
            }
            return Outcome::Done();
        default:
            if (!f.rule.allows(v.number))
                return Refused(NumberText(f, v.number) + " is outside " + NumberText(f, f.rule.lowest) + " to " +
                               NumberText(f, f.rule.highest));
            return Outcome::Done();
    }
}

void Store(const Field& f, Image& im, std::size_t i, const Value& v) {
    if (f.kind == ValueKind::Text || f.kind == ValueKind::Password) f.setText(im, v.text);
    else f.setNumber(im, i, v.number);
}

// Builds a record from its lines: the raw bytes first, then each value
// through its field's setter. A value whose bytes all come from the raw line
// and that is what those bytes show is kept as it is, unchecked (the file
// held it); any other value must be one the editor takes. A masked password
// takes the bytes of the password in existing (the file's record of the same
// number being replaced).
Refusal Compose(const KindLayout& k, const RecordLines& lines, const Image* existing, Image& out,
                std::vector<bool>* keptFields) {
    out = lines.rawBytes;
    if (keptFields) keptFields->assign(k.fields.size(), true);
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
        const Field& f = k.fields[fi];
        const std::vector<Value>& values = *lines.values[fi];
        const int line = lines.valueLines[fi];
        if (f.kind == ValueKind::Password && values[0].masked) {
            if (!existing)
                return Refusal{
                    Outcome::With(Status::Malformed, f.name + " is masked (" + std::string(PasswordMask) +
                                                         ") and the file has no such record to keep the password from; "
                                                         "give the password, or dump with --show-passwords"),
                    line};
            for (std::size_t p : k.regions[fi][0]) out[p] = (*existing)[p];
            continue;
        }
        for (std::size_t i = 0; i < f.count; ++i) {
            const auto& region = k.regions[fi][i];
            const bool fromRaw =
                std::all_of(region.begin(), region.end(), [&](std::size_t p) { return lines.rawMask[p]; });
            if (fromRaw && Current(f, out, i) == values[i]) continue;
            if (keptFields) (*keptFields)[fi] = false;
            if (const Outcome why = RuleRefusal(f, values[i]); !why.ok())
                return Refusal{
                    Outcome::With(why.status, f.name + ": " + why.message +
                                                  (f.count > 1 ? " (value " + std::to_string(i + 1) + ")" : "")),
                    line};
            Store(f, out, i, values[i]);
        }
    }
    return {};
}

RecordDump DumpRecord(const KindLayout& k, const Image& record, bool showPasswords) {
    RecordDump d;
    std::vector<bool> secret(k.size, false);
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
        const Field& f = k.fields[fi];
        d.values.push_back(CurrentLine(f, record, !showPasswords));
        if (f.kind == ValueKind::Password && !showPasswords)
            for (std::size_t p : k.regions[fi][0]) secret[p] = true;
    }
    std::vector<bool>& mask = d.rawMask;
    mask.assign(k.size, false);
    for (std::size_t p = 0; p < k.size; ++p) mask[p] = !k.covered[p];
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
            if (!RuleRefusal(k.fields[fi], Current(k.fields[fi], record, i)).ok()) addRegion(fi, i);
    if (!SaveCheckRefusal(k.kind, record).ok())
        for (std::size_t fi : k.saveCheckFields) addRegion(fi, 0);
    RecordLines lines;
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
        lines.values.emplace_back(d.values[fi]);
        lines.valueLines.push_back(0);
    }
    // Add what the lines do not give back until they do: a differing byte,
    // then the whole value it belongs to. Ends, at worst, with every byte raw.
    for (;;) {
        lines.rawMask = mask;
        lines.rawBytes.assign(k.size, 0);
        for (std::size_t p = 0; p < k.size; ++p)
            if (mask[p]) lines.rawBytes[p] = record[p];
        Image built;
        bool grew = false;
        if (!Compose(k, lines, &record, built).ok()) {
            for (std::size_t p = 0; p < k.size; ++p)
                if (!secret[p] && !mask[p]) mask[p] = grew = true;
        } else {
            for (std::size_t p = 0; p < k.size; ++p) {
                if (built[p] == record[p]) continue;
                if (!mask[p]) {
                    mask[p] = grew = true;
                    continue;
                }
                for (std::size_t fi = 0; fi < k.fields.size(); ++fi)
                    for (std::size_t i = 0; i < k.fields[fi].count; ++i) {
                        const auto& r = k.regions[fi][i];
                        if (std::find(r.begin(), r.end(), p) != r.end()) grew = addRegion(fi, i) || grew;
                    }
            }
            if (built == record) break;
        }
        if (!grew) break;  // cannot happen: the bytes left are a masked password's
    }
    return d;
}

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

Outcome ParseRaw(std::string_view s, std::size_t size, Image& bytes, std::vector<bool>& mask) {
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
        if (!hex) return Outcome::With(Status::Malformed, "'" + std::string(item) + "' is not OFFSET:HEXBYTES");
        if (offset > size || hex->size() > size - offset)
            return Outcome::With(Status::Malformed, "'" + std::string(item) + "' reaches past the record's " +
                                                        std::to_string(size) + " bytes");
        for (std::size_t i = 0; i < hex->size(); ++i) {
            bytes[offset + i] = (*hex)[i];
            mask[offset + i] = true;
        }
    }
    return Outcome::Done();
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The setup and comm editors' save check of a record, as one line of text
// (the window's lines without "Record not saved"): Refused with it, or
// Done when the record passes.
Outcome SaveCheckRefusal(FileKind kind, const Image& im) {
    std::optional<RefusalWindow> window;
    if (kind == FileKind::Setup) window = checkSetupBeforeSave(FromImage<SetupRecord>(im));
    if (kind == FileKind::Comm) window = checkCommBeforeSave(FromImage<CommRecord>(im));
    if (!window) return Outcome::Done();
    std::string why;
    for (const WindowLine& l : window->lines) {
        std::string_view t = Trim(l.text);
        if (t == "Record not saved") continue;
        why += std::string(why.empty() ? "" : "; ") + std::string(t);
    }
    return Refused(std::move(why));
}

// The bytes after sup.dat's record may be an older copy of it, passwords and
// all, so a dump that masks the passwords masks them too.
bool MasksTrailing(FileKind kind, bool showPasswords) { return kind == FileKind::Setup && !showPasswords; }

std::string Counted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What a text holds, as its records line gives it: "2", "1, then 109 bytes".
std::string HoldsText(std::uint64_t records, std::uint64_t trailing) {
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

std::string_view TrimFront(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    return s;
}

// A text read line by line through a buffer of at most one line's bound and

}  // namespace textform

using namespace textform;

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
            if (text && !bytes.empty() && im[bytes.front()] > bytes.size() - 1)
                findings.push_back({f.name, f.name + ": length byte " + std::to_string(im[bytes.front()]) +
                                                " is above the " + std::to_string(bytes.size() - 1) +
                                                " characters the record holds"});
            if (f.kind == ValueKind::YesNo && !bytes.empty() && im[bytes.front()] > 1)
                findings.push_back(
                    {f.name, f.name + ": byte " + std::to_string(im[bytes.front()]) + " is neither 0 (N) nor 1 (Y)"});
            const Value v = Current(f, im, i);
            if (const Outcome why = RuleRefusal(f, v); !why.ok())
                findings.push_back({f.name, f.name + ": " +
                                                (f.kind == ValueKind::Password
                                                     ? "longer than " + std::to_string(f.rule.highest) + " characters"
                                                     : why.message) +
                                                (f.count > 1 ? " (value " + std::to_string(i + 1) + ")" : "")});
            if (f.kind == ValueKind::Password && v.text.empty()) findings.push_back({f.name, f.name + " is empty"});
        }
    }
    if (const Outcome why = SaveCheckRefusal(kind, im); !why.ok()) findings.push_back({"", why.message});
    return findings;
}

}  // namespace vosk
