#include "sitefiles/RateCsv.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "rates/BandRateTable.h"
#include "rates/RateFields.h"
#include "rates/RateTable.h"
#include "text/SpreadsheetCells.h"

namespace vosk {

namespace {

// --- reading CSV records ----------------------------------------------------------

struct CsvCell {
    std::string text;
    int line = 0, column = 0;  // where it begins
    bool quoted = false;
};

struct Where {
    int line = 0, column = 0;
};

// Why the CSV is refused, and where: the cell at fault, or its line with
// column 0.
struct CsvFault : Outcome {
    Where at;
};

// A CSV that is not one of a rate file: Malformed, saying why.
CsvFault Malformed(Where at, std::string why) {
    CsvFault f;
    static_cast<Outcome&>(f) = Outcome::With(Status::Malformed, std::move(why));
    f.at = at;
    return f;
}

// RFC 4180 records read from a text source a byte at a time through a
// buffer: a quoted cell may hold commas, doubled quotes and line ends; a
// record ends at LF or CR LF, and at the end of the text.
class CsvReader {
public:
    // A reader whose first byte stands at line `line` of the text, through
    // a buffer of bufferBytes.
    explicit CsvReader(TextSource source, int line = 1, std::size_t bufferBytes = 64 * 1024)
        : source_(std::move(source)), buffer_(bufferBytes), line_(line) {}

    // The bytes taken so far, and the line the next one stands on: where
    // the next record begins when next() has just returned one.
    std::uint64_t offset() const { return taken_; }
    int line() const { return line_; }

    // The next record; false at the end of the text or on a fault (failed()).
    bool next(std::vector<CsvCell>& cells) {
        cells.clear();
        int c = peek();
        if (c < 0) return false;
        const int recordLine = line_;
        // Every byte of the line counts, commas and quotes too: a line of
        // empty cells would otherwise cost memory by the cell, unbounded.
        const std::uint64_t from = taken_;
        auto tooMany = [&] { return taken_ - from > MaxTextLineBytes; };
        for (;;) {
            CsvCell& cell = cells.emplace_back();
            cell.line = line_;
            cell.column = column_;
            if (peek() == '"') {
                cell.quoted = true;
                take();
                for (;;) {
                    c = take();
                    if (c < 0) return fault(cell.line, cell.column, "a quoted cell that never ends");
                    if (c == '"') {
                        if (peek() != '"') break;
                        take();
                    }
                    cell.text += static_cast<char>(c);
                    if (tooMany()) return tooLong(recordLine);
                }
                c = peek();
                if (c >= 0 && c != ',' && c != '\n' && c != '\r')
                    return fault(line_, column_, "after a closing quote comes a comma or the line's end");
            } else {
                for (;;) {
                    c = peek();
                    if (c < 0 || c == ',' || c == '\n' || c == '\r') break;
                    if (c == '"')
                        return fault(line_, column_, "a double quote inside a cell that does not begin with one");
                    cell.text += static_cast<char>(take());
                    if (tooMany()) return tooLong(recordLine);
                }
            }
            if (c < 0) return !failed();
            take();
            if (c == ',') {
                if (tooMany()) return tooLong(recordLine);
                continue;
            }
            if (c == '\r' && take() != '\n')
                return fault(line_, column_ - 1, "a carriage return that no line feed follows");
            return true;
        }
    }

    bool failed() const { return !failure_.ok(); }
    // Why the CSV could not be read (Malformed where it is no CSV), and where.
    const CsvFault& failure() const { return failure_; }

private:
    bool fault(int line, int column, std::string why) {
        failure_ = Malformed({line, column}, std::move(why));
        return false;
    }
    bool tooLong(int line) {
        return fault(line, 0, "a line longer than " + std::to_string(MaxTextLineBytes / 1024) + " KiB");
    }

    int peek() {
        if (start_ == end_ && !fill()) return -1;
        return static_cast<unsigned char>(buffer_[start_]);
    }
    int take() {
        const int c = peek();
        if (c < 0) return c;
        ++start_;
        ++taken_;
        if (c == '\n') {
            ++line_;
            column_ = 1;
        } else {
            ++column_;
        }
        return c;
    }
    bool fill() {
        if (atEnd_ || failed()) return false;
        std::size_t n = 0;
        if (Outcome read = source_(std::span(buffer_.data(), buffer_.size()), n); !read.ok()) {
            if (read.message.empty()) read.message = "the CSV could not be read";
            static_cast<Outcome&>(failure_) = std::move(read);
            failure_.at = {};
            return false;
        }
        if (n == 0) {
            atEnd_ = true;
            return false;
        }
        start_ = 0;
        end_ = static_cast<std::size_t>(n);
        return true;
    }

    TextSource source_;
    std::vector<char> buffer_;
    std::size_t start_ = 0, end_ = 0;
    bool atEnd_ = false;
    std::uint64_t taken_ = 0;
    int line_ = 1, column_ = 1;
    CsvFault failure_;
};

// --- the columns of each record kind, from its field table ------------------

// One column of the CSV: a field row of the table, or (band tables) the rows
// of one kind in every band, the two lines of a band's area codes in one.
struct Column {
    std::string name;
    bool text = false;
    bool perBand = false;     // a cell of each band's line
    bool bandNumber = false;  // the band's number, which no row stores
    // The rows it shows: [band - 1] for a band column, [0] otherwise.
    std::vector<std::vector<std::size_t>> rows;
    std::size_t values = 1;  // numbers in the cell
};

template <class Rec>
bool IsTextRow(const RecordField<Rec>& row) {
    return std::holds_alternative<Accessor<Rec, std::string>>(row.access);
}

template <class Rec>
long NumberOf(const RecordField<Rec>& row, const Rec& r, std::size_t i) {
    return std::visit(
        [&](const auto& a) -> long {
            using T = std::decay_t<decltype(a.get(r, 0))>;
            if constexpr (std::is_same_v<T, std::string>) return 0;
            else return static_cast<long>(a.get(r, i));
        },
        row.access);
}

template <class Rec>
void SetNumber(const RecordField<Rec>& row, Rec& r, std::size_t i, long v) {
    std::visit(
        [&](const auto& a) {
            using T = std::decay_t<decltype(a.get(r, 0))>;
            if constexpr (!std::is_same_v<T, std::string>) a.set(r, i, static_cast<T>(v));
        },
        row.access);
}

template <class Rec>
std::string TextOf(const RecordField<Rec>& row, const Rec& r) {
    const auto* a = std::get_if<Accessor<Rec, std::string>>(&row.access);
    return a ? a->get(r, 0) : std::string();
}

template <class Rec>
void SetText(const RecordField<Rec>& row, Rec& r, const std::string& v) {
    if (const auto* a = std::get_if<Accessor<Rec, std::string>>(&row.access)) a->set(r, 0, v);
}

// What the stored number can hold.
template <class Rec>
std::pair<long, long> TypeRange(const RecordField<Rec>& row) {
    return std::visit(
        [](const auto& a) -> std::pair<long, long> {
            using T = std::decay_t<decltype(a.get(std::declval<const Rec&>(), 0))>;
            if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) return {0, 1};
            else return {std::numeric_limits<T>::min(), std::numeric_limits<T>::max()};
        },
        row.access);
}

// "Band 3 Area Codes 21-40" -> band 3, "Area Codes"; 0 for a row of no band.
std::pair<std::size_t, std::string> BandOfRow(const std::string& name) {
    if (!name.starts_with("Band ")) return {0, name};
    std::size_t band = 0;
    const char* from = name.data() + 5;
    const auto [p, ec] = std::from_chars(from, name.data() + name.size(), band);
    if (ec != std::errc() || p == from || *p != ' ') return {0, name};
    std::string rest(p + 1);
    // A run of values on one of several lines: "Area Codes 1-20".
    if (const std::size_t blank = rest.rfind(' '); blank != std::string::npos) {
        const std::string_view range = std::string_view(rest).substr(blank + 1);
        if (range.find('-') != std::string_view::npos &&
            range.find_first_not_of("0123456789-") == std::string_view::npos)
            rest.resize(blank);
    }
    return {band, rest};
}

template <class Rec>
std::vector<Column> ColumnsOf(const std::vector<RecordField<Rec>>& table, bool bands) {
    std::vector<Column> columns;
    std::map<std::string, std::size_t> bandColumns;
    for (std::size_t ri = 0; ri < table.size(); ++ri) {
        const RecordField<Rec>& row = table[ri];
        const auto [band, name] = bands ? BandOfRow(row.name) : std::pair<std::size_t, std::string>{0, row.name};
        if (band == 0) {
            Column& c = columns.emplace_back();
            c.name = name;
            c.text = IsTextRow(row);
            c.rows = {{ri}};
            c.values = row.count;
            continue;
        }
        if (bandColumns.empty()) {
            Column& c = columns.emplace_back();
            c.name = "Band";
            c.bandNumber = c.perBand = true;
        }
        auto [found, added] = bandColumns.emplace(name, columns.size());
        if (added) {
            Column& c = columns.emplace_back();
            c.name = name;
            c.perBand = true;
            c.text = IsTextRow(row);
            c.values = 0;
        }
        Column& c = columns[found->second];
        if (c.rows.size() < band) c.rows.resize(band);
        c.rows[band - 1].push_back(ri);
        if (band == 1) c.values += row.count;
    }
    return columns;
}

// --- one record kind ------------------------------------------------------------------

// A table as its CSV line or lines gave it: the texts, every number in row
// order (a text row's place unused), and where each stood.
struct CsvTable {
    std::string name, description;
    Where nameAt, descriptionAt;
    std::vector<long> numbers;
    std::vector<Where> at;
};

constexpr std::size_t BandLines = BandRateTable::BandCount;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

template <class Rec>
class RateCsv {
public:
    RateCsv(const std::vector<RecordField<Rec>>& table, bool bands)
        : table_(table), bands_(bands), columns_(ColumnsOf(table, bands)) {
        for (const auto& row : table_) {
            firstValue_.push_back(valueCount_);
            valueCount_ += row.count;
        }
        for (std::size_t ci = 0; ci < columns_.size(); ++ci) {
            if (columns_[ci].rows.empty() || columns_[ci].rows[0].empty()) continue;
            const std::size_t ri = columns_[ci].rows[0][0];
            if (ri == NameRow) nameColumn_ = ci;
        }
    }

    // --- writing -----------------------------------------------------------------

    std::string header() const {
        std::string s;
        for (const Column& c : columns_) s += (s.empty() ? "" : ",") + CsvField(c.name);
        return s + "\n";
    }

    std::string lines(const Rec& r) const {
        std::string s;
        for (std::size_t band = 1; band <= (bands_ ? BandLines : 1); ++band) {
            for (std::size_t ci = 0; ci < columns_.size(); ++ci) {
                const Column& c = columns_[ci];
                if (ci) s += ',';
                if (c.bandNumber) s += std::to_string(band);
                else if (!c.perBand && !c.text && bands_ && band > 1) continue;  // the schedule stands on band 1's line
                else s += cell(c, c.perBand ? band - 1 : 0, r);
            }
            s += '\n';
        }
        return s;
    }

    // --- reading -----------------------------------------------------------------

    // Reads the header; Malformed, at the cell at fault, when it is no
    // header of this kind.
    CsvFault readHeader(const std::vector<CsvCell>& cells) {
        cellColumn_.assign(cells.size(), 0);
        std::vector<int> seen(columns_.size(), 0);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            std::string_view name = cells[i].text;
            if (i == 0 && name.starts_with("\xEF\xBB\xBF")) name.remove_prefix(3);  // a spreadsheet's UTF-8 mark
            const Where at{cells[i].line, cells[i].column};
            // A column without a name, as a spreadsheet adds after the last,
            // holds nothing.
            if (name.empty()) {
                cellColumn_[i] = NoColumn;
                continue;
            }
            const auto found =
                std::find_if(columns_.begin(), columns_.end(), [&](const Column& c) { return c.name == name; });
            if (found == columns_.end()) return Malformed(at, "no column " + Quote(name) + " in " + what() + "'s CSV");
            const std::size_t ci = static_cast<std::size_t>(found - columns_.begin());
            if (seen[ci])
                return Malformed(
                    at, "column " + Quote(name) + " a second time (first in column " + std::to_string(seen[ci]) + ")");
            seen[ci] = cells[i].column;
            cellColumn_[i] = ci;
        }
        std::string missing;
        for (std::size_t ci = 0; ci < columns_.size(); ++ci)
            if (!seen[ci]) missing += (missing.empty() ? "" : ", ") + Quote(columns_[ci].name);
        if (!missing.empty()) return Malformed({cells.front().line, 0}, "the header lacks " + missing);
        return {};
    }

    // Reads one line after the header into the table being built; a table
    // is complete when takeTable gives it. Malformed at a refused cell (or
    // at the line, column 0).
    CsvFault readLine(const std::vector<CsvCell>& cells, int line) {
        // Cells beyond the header's, or under a column it does not name, are
        // empty; a line may end before such columns.
        std::vector<const CsvCell*> byColumn(columns_.size());
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i < cellColumn_.size() && cellColumn_[i] != NoColumn) {
                byColumn[cellColumn_[i]] = &cells[i];
            } else if (!cells[i].text.empty()) {
                return Malformed({cells[i].line, cells[i].column}, "a cell under no column of the header");
            }
        }
        if (std::find(byColumn.begin(), byColumn.end(), nullptr) != byColumn.end())
            return Malformed({line, 0}, std::to_string(cells.size()) + " cells where the header has " +
                                            std::to_string(cellColumn_.size()));
        std::size_t band = 1;
        if (bands_) {
            const CsvCell& c = *byColumn[bandColumn()];
            std::vector<long> n;
            if (CsvFault fault = numbers(c, 1, {1, static_cast<long>(BandLines)}, n); !fault.ok()) {
                fault.message = "Band: " + fault.message;
                return fault;
            }
            band = static_cast<std::size_t>(n[0]);
            const std::size_t expected = pending_ ? bandsRead_ + 1 : 1;
            if (band != expected)
                return Malformed({c.line, c.column},
                                 "Band: " + std::to_string(band) + " where " +
                                     (pending_ ? "band " + std::to_string(expected) + " of " + Quote(pending_->name)
                                               : std::string("band 1 of a table")) +
                                     " was expected (a table is 12 lines, bands 1 to 12 in order)");
        }
        if (band == 1) {
            pending_.emplace();
            pending_->numbers.assign(valueCount_, 0);
            pending_->at.assign(valueCount_, {});
        }
        CsvTable& t = *pending_;
        for (std::size_t ci = 0; ci < columns_.size(); ++ci) {
            const Column& col = columns_[ci];
            const CsvCell& c = *byColumn[ci];
            const Where at{c.line, c.column};
            if (col.bandNumber) continue;
            if (!col.perBand && !col.text && band > 1) {
                if (!c.text.empty())
                    return Malformed(at, col.name + ": the table's cells stand on band 1's line; band " +
                                             std::to_string(band) + "'s leaves them empty");
                continue;
            }
            if (col.text) {
                const std::string text = FormulaUnguarded(c.text);
                const bool isName = ci == nameColumn_;
                std::string& held = isName ? t.name : t.description;
                if (band == 1) {
                    held = text;
                    (isName ? t.nameAt : t.descriptionAt) = at;
                } else if (text != held) {
                    return Malformed(at, col.name + ": " + Quote(text) + " where band 1's line (line " +
                                             std::to_string((isName ? t.nameAt : t.descriptionAt).line) + ") has " +
                                             Quote(held) + "; a table's lines agree");
                }
                continue;
            }
            const std::vector<std::size_t>& rows = col.rows[col.perBand ? band - 1 : 0];
            std::vector<long> n;
            std::vector<Where> where;
            if (CsvFault fault = numbers(c, col.values, TypeRange(table_[rows[0]]), n, &where); !fault.ok()) {
                fault.message = col.name + ": " + fault.message;
                return fault;
            }
            std::size_t k = 0;
            for (std::size_t ri : rows)
                for (std::size_t i = 0; i < table_[ri].count; ++i, ++k) {
                    t.numbers[firstValue_[ri] + i] = n[k];
                    t.at[firstValue_[ri] + i] = where[k];
                }
        }
        bandsRead_ = band;
        return {};
    }

    // A table's lines are being read; its first came and its last not yet.
    bool midTable() const { return pending_.has_value(); }
    // Forgets the table being read, to read the CSV again from a table's start.
    void resetTable() {
        pending_.reset();
        bandsRead_ = 0;
    }

    // The table being read, once its last line is in.
    std::optional<CsvTable> takeTable() {
        if (!pending_ || (bands_ && bandsRead_ < BandLines)) return std::nullopt;
        std::optional<CsvTable> t = std::move(pending_);
        pending_.reset();
        return t;
    }
    // Done, or Malformed when the CSV may not end here: a band table
    // without all its lines.
    CsvFault unfinished() const {
        if (!pending_) return {};
        return Malformed({}, "the CSV ends after band " + std::to_string(bandsRead_) + " of " + Quote(pending_->name) +
                                 "; a table is 12 lines, bands 1 to 12");
    }

    // The table t as a record built on base: a value equal to base's is
    // kept as it is, any other must be one the editors take (Refused, at
    // its cell, when it is not).
    CsvFault compose(const CsvTable& t, Rec& r) const {
        auto refused = [](Where at, std::string why) {
            CsvFault f;
            static_cast<Outcome&>(f) = Outcome::With(Status::Refused, std::move(why));
            f.at = at;
            return f;
        };
        for (std::size_t ri = 0; ri < table_.size(); ++ri) {
            const RecordField<Rec>& row = table_[ri];
            if (IsTextRow(row)) {
                const bool isName = ri == NameRow;
                const std::string& text = isName ? t.name : t.description;
                if (text == TextOf(row, r)) continue;
                if (static_cast<long>(text.size()) > row.rule.highest)
                    return refused(isName ? t.nameAt : t.descriptionAt,
                                   row.name + ": " + Quote(text) + " is longer than " +
                                       std::to_string(row.rule.highest) + " characters");
                SetText(row, r, text);
                continue;
            }
            for (std::size_t i = 0; i < row.count; ++i) {
                const long v = t.numbers[firstValue_[ri] + i];
                if (v == NumberOf(row, r, i)) continue;
                if (!row.rule.allows(v))
                    return refused(t.at[firstValue_[ri] + i],
                                   row.name + ": " + std::to_string(v) + " is outside " +
                                       std::to_string(row.rule.lowest) + " to " + std::to_string(row.rule.highest) +
                                       (row.count > 1 ? " (value " + std::to_string(i + 1) + ")" : ""));
                SetNumber(row, r, i, v);
            }
        }
        return {};
    }

    std::string nameOf(const Rec& r) const { return TextOf(table_[NameRow], r); }
    std::string what() const { return bands_ ? "a band table" : "a standard table"; }

private:
    // The head's rows: name, then description (rates/RateFields).
    static constexpr std::size_t NameRow = 0;

    std::size_t bandColumn() const {
        for (std::size_t ci = 0; ci < columns_.size(); ++ci)
            if (columns_[ci].bandNumber) return ci;
        return 0;
    }

    std::string cell(const Column& c, std::size_t rowsAt, const Rec& r) const {
        if (c.text) return CsvField(FormulaGuarded(TextOf(table_[c.rows[0][0]], r)));
        std::string s;
        for (std::size_t ri : c.rows[rowsAt])
            for (std::size_t i = 0; i < table_[ri].count; ++i) {
                if (!s.empty()) s += ' ';
                s += std::to_string(NumberOf(table_[ri], r, i));
            }
        return s;
    }

    // The count whole numbers of a cell, separated by blanks, each within
    // range, into out; where each stood when where is given. Malformed, at
    // the number at fault (or the cell), when the cell holds no such numbers.
    static CsvFault numbers(const CsvCell& c, std::size_t count, std::pair<long, long> range, std::vector<long>& out,
                            std::vector<Where>* where = nullptr) {
        const std::string& s = c.text;
        const int base = c.column + (c.quoted ? 1 : 0);
        const bool oneLine = s.find('\n') == std::string::npos;
        std::size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
            if (i >= s.size()) break;
            std::size_t end = i;
            while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
            const std::string_view item(s.data() + i, end - i);
            const Where itemAt{c.line, oneLine ? base + static_cast<int>(i) : c.column};
            long v = 0;
            const auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v);
            if (ec != std::errc() || p != item.data() + item.size())
                return Malformed(itemAt, Quote(item) + " is not a whole number");
            if (v < range.first || v > range.second)
                return Malformed(itemAt, std::to_string(v) + " does not fit the record (" +
                                             std::to_string(range.first) + " to " + std::to_string(range.second) + ")");
            if (out.size() == count)
                return Malformed(itemAt, "more than " + std::to_string(count) + (count == 1 ? " number" : " numbers"));
            out.push_back(v);
            if (where) where->push_back(itemAt);
            i = end;
        }
        if (out.size() != count)
            return Malformed({c.line, c.column}, count == 1 ? std::string("a whole number expected")
                                                            : std::to_string(count) +
                                                                  " numbers separated by blanks expected, not " +
                                                                  std::to_string(out.size()));
        return {};
    }

    const std::vector<RecordField<Rec>>& table_;
    bool bands_;
    std::vector<Column> columns_;
    std::vector<std::size_t> firstValue_;
    std::size_t valueCount_ = 0;
    std::size_t nameColumn_ = 0;
    static constexpr std::size_t NoColumn = static_cast<std::size_t>(-1);
    std::vector<std::size_t> cellColumn_;  // header cell -> column, or NoColumn
    std::optional<CsvTable> pending_;
    std::size_t bandsRead_ = 0;
};

template <class Rec>
Rec RecordOf(std::span<const std::uint8_t> bytes) {
    Rec r;
    std::copy_n(bytes.begin(), Rec::Size, r.bytes.begin());
    return r;
}

bool IsBandKind(FileKind kind) { return kind == FileKind::BandRates || kind == FileKind::ActiveBand; }

std::string TablesCounted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool KindHasCsv(FileKind kind) {
    return kind == FileKind::Rates || kind == FileKind::BandRates || kind == FileKind::ActiveRate ||
           kind == FileKind::ActiveBand;
}

namespace {

template <class Rec>
Outcome WriteCsvOf(RateCsv<Rec>& form, FileKind kind, const FileSource& file, const TextSink& out) {
    const Outcome stopped = Outcome::Fail("the CSV could not be written");
    if (!out(form.header())) return stopped;
    const std::uint64_t records = WholeRecords(kind, static_cast<std::size_t>(file.size));
    Rec r;
    for (std::uint64_t n = 0; n < records; ++n) {
        if (Outcome why = file.read(n * Rec::Size, r.bytes); !why.ok()) return why;
        if (!out(form.lines(r))) return stopped;
    }
    return Outcome::Done();
}

RateCsv<RateTable> StandardForm() { return RateCsv<RateTable>(StandardRateFieldTable(), false); }
RateCsv<BandRateTable> BandForm() { return RateCsv<BandRateTable>(BandRateFieldTable(), true); }

}  // namespace

Outcome WriteRateCsv(FileKind kind, const FileSource& file, const TextSink& out) {
    if (IsBandKind(kind)) {
        RateCsv<BandRateTable> form = BandForm();
        return WriteCsvOf(form, kind, file, out);
    }
    RateCsv<RateTable> form = StandardForm();
    return WriteCsvOf(form, kind, file, out);
}

std::string DumpRateCsv(FileKind kind, std::span<const std::uint8_t> bytes) {
    std::string text;
    (void)WriteRateCsv(kind, MemorySource(bytes), [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

// --- loading ----------------------------------------------------------------------------

// Where a table of the CSV begins, and its name's hash: the CSV's bytes are
// kept in a temporary file while it is read and checked, and each table is
// read again from there when the file is built, so a CSV of any length costs
// one table's memory and some 32 bytes a table. Names are matched by their
// hashes and each match is made sure of by the names themselves.
struct TableRef {
    std::uint64_t hash = 0;
    Where nameAt;
    std::uint64_t offset = 0;  // of its first line in the CSV
    int line = 0;
};

// FNV-1a, 64 bits.
std::uint64_t NameHash(std::string_view name) {
    std::uint64_t h = 14695981039346656037ull;
    for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

struct RateCsvLoader::State {
    FileKind kind;
    CsvLoadMode mode;
    TextSource source;
    std::variant<RateCsv<RateTable>, RateCsv<BandRateTable>> form;
    std::FILE* spool = nullptr;
    std::uint64_t spooled = 0;
    std::vector<TableRef> tables;
    CsvFault refusal;

    State(FileKind k, CsvLoadMode m, TextSource csv)
        : kind(k),
          mode(m),
          source(std::move(csv)),
          form(IsBandKind(k) ? decltype(form)(BandForm()) : decltype(form)(StandardForm())) {}
    ~State() {
        if (spool) std::fclose(spool);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    bool refuse(CsvFault why) {
        refusal = std::move(why);
        return false;
    }
    // A CSV that is not one of this file.
    bool refuse(Where at, std::string why) { return refuse(Malformed(at, std::move(why))); }
    // The CSV could not be kept: its temporary file could not be made or written.
    bool unkept() {
        const int err = errno;
        CsvFault f;
        static_cast<Outcome&>(f) = Outcome::Fail(std::string("could not keep the CSV: ") + std::strerror(err), err);
        return refuse(std::move(f));
    }

    bool readCsv() {
        if (!KindHasCsv(kind)) return refuse({}, KindFileNames(kind) + " has no CSV form");
        spool = std::tmpfile();
        if (!spool) return unkept();
        return std::visit([&](auto& f) { return readWith(f); }, form);
    }

    // The CSV as read, and kept as it comes.
    TextSource keeping() {
        return [this](std::span<char> into, std::size_t& got) {
            Outcome read = source(into, got);
            if (!read.ok()) return read;
            if (got > 0 && std::fwrite(into.data(), 1, got, spool) != got)
                return Outcome::Fail(std::string("could not keep the CSV: ") + std::strerror(errno), errno);
            spooled += got;
            return read;
        };
    }
    // The kept CSV from offset on.
    TextSource kept(std::uint64_t offset) {
        return [this, offset](std::span<char> into, std::size_t& got) mutable {
            const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(into.size(), spooled - offset));
            for (;;) {
                const ssize_t n = ::pread(fileno(spool), into.data(), want, static_cast<off_t>(offset));
                if (n < 0 && errno == EINTR) continue;
                if (n < 0)
                    return Outcome::Fail(std::string("could not read the kept CSV: ") + std::strerror(errno), errno);
                got = static_cast<std::size_t>(n);
                offset += got;
                return Outcome::Done();
            }
        };
    }

    // A blank line, or a spreadsheet's row of empty cells, says nothing.
    static bool Blank(const std::vector<CsvCell>& cells) {
        return std::all_of(cells.begin(), cells.end(), [](const CsvCell& c) { return c.text.empty() && !c.quoted; });
    }

    template <class Rec>
    bool readWith(RateCsv<Rec>& f) {
        CsvReader reader(keeping());
        std::vector<CsvCell> cells;
        bool header = false;
        std::unordered_multimap<std::uint64_t, std::size_t> names;  // --update: each name once
        TableRef start;
        for (;;) {
            const std::uint64_t offset = reader.offset();
            const int line = reader.line();
            if (!reader.next(cells)) break;
            if (Blank(cells)) continue;
            if (!header) {
                if (CsvFault fault = f.readHeader(cells); !fault.ok()) return refuse(std::move(fault));
                header = true;
                continue;
            }
            if (!f.midTable()) start = TableRef{0, {}, offset, line};
            if (CsvFault fault = f.readLine(cells, cells.front().line); !fault.ok()) return refuse(std::move(fault));
            if (std::optional<CsvTable> t = f.takeTable()) {
                start.hash = NameHash(t->name);
                start.nameAt = t->nameAt;
                if (mode == CsvLoadMode::Update) {
                    const auto [from, to] = names.equal_range(start.hash);
                    for (auto same = from; same != to; ++same) {
                        const TableRef& first = tables[same->second];
                        if (std::fflush(spool) != 0 || nameAt(f, first) != t->name) continue;
                        return refuse(t->nameAt, "Name: " + Quote(t->name) + " a second time (first on line " +
                                                     std::to_string(first.nameAt.line) +
                                                     "); --update changes each table by its name");
                    }
                    names.emplace(start.hash, tables.size());
                }
                tables.push_back(start);
            }
        }
        if (reader.failed()) return refuse(reader.failure());
        if (std::fflush(spool) != 0) return unkept();
        if (!header) return refuse({}, "the CSV is empty: no header line");
        if (CsvFault open = f.unfinished(); !open.ok()) return refuse(std::move(open));
        if (tables.empty()) return refuse({}, "the CSV holds no table; a load never leaves a file without one");
        if (KindHoldsOneRecord(kind) && tables.size() != 1)
            return refuse({}, KindFileNames(kind) + " holds one table; the CSV holds " + std::to_string(tables.size()));
        return true;
    }

    // The next table of the kept CSV that reader stands before.
    template <class Rec>
    std::optional<CsvTable> nextTable(RateCsv<Rec>& f, CsvReader& reader) {
        std::vector<CsvCell> cells;
        CsvFault fault;
        f.resetTable();
        while (reader.next(cells)) {
            if (Blank(cells)) continue;
            if (fault = f.readLine(cells, cells.front().line); !fault.ok()) break;
            if (std::optional<CsvTable> t = f.takeTable()) return t;
        }
        // The CSV read and checked a moment ago no longer reads the same.
        if (reader.failed()) {
            refuse(reader.failure());
        } else {
            static_cast<Outcome&>(fault) = Outcome::Fail("the kept CSV changed: " + fault.message);
            refuse(std::move(fault));
        }
        return std::nullopt;
    }
    // The table that ref names, read again on its own.
    template <class Rec>
    std::optional<CsvTable> tableAt(RateCsv<Rec>& f, const TableRef& ref) {
        CsvReader reader(kept(ref.offset), ref.line, 4096);
        return nextTable(f, reader);
    }

    // The name of the table that ref names (empty when it cannot be read).
    template <class Rec>
    std::string nameAt(RateCsv<Rec>& f, const TableRef& ref) {
        const std::optional<CsvTable> t = tableAt(f, ref);
        return t ? t->name : std::string();
    }

    bool writeFile(const FileSource* existing, const ByteSink& out) {
        return std::visit([&](auto& f) { return writeWith(f, existing, out); }, form);
    }

    template <class Rec>
    bool writeWith(RateCsv<Rec>& f, const FileSource* existing, const ByteSink& out) {
        const std::uint64_t size = existing ? existing->size : 0;
        const std::uint64_t records = WholeRecords(kind, static_cast<std::size_t>(size));
        const std::string file = KindFileNames(kind);
        // A read of the file being replaced that failed keeps its status.
        auto unread = [&](const Outcome& why) {
            CsvFault f;
            static_cast<Outcome&>(f) =
                Outcome::With(why.status, "the file being replaced: " + why.message, why.systemError);
            return refuse(std::move(f));
        };
        auto read = [&](std::uint64_t n, Rec& r) {
            const Outcome why = existing->read(n * Rec::Size, r.bytes);
            return why.ok() || unread(why);
        };
        if (mode == CsvLoadMode::Whole && tables.size() < records)
            return refuse({}, "the CSV holds " + TablesCounted(tables.size(), "table", "tables") + " where " + file +
                                  " holds " + std::to_string(records) +
                                  "; a load never shortens a file unasked: --drop drops the tables the CSV "
                                  "lacks, --update changes only the tables it names");
        // Where each name stands in the file, by its hash, in file order.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> places;
        places.reserve(static_cast<std::size_t>(records));
        for (std::uint64_t n = 0; n < records; ++n) {
            Rec r;
            if (!read(n, r)) return false;
            places.emplace_back(NameHash(f.nameOf(r)), n);
        }
        std::sort(places.begin(), places.end());
        auto named = [&](std::uint64_t hash) {
            return std::equal_range(places.begin(), places.end(), std::make_pair(hash, std::uint64_t{0}),
                                    [](const auto& x, const auto& y) { return x.first < y.first; });
        };
        // The bytes after the last whole table stay unless tables are added.
        bool adds = false;
        auto writeTrailing = [&]() {
            if (adds) return true;
            FileBytes chunk;
            for (std::uint64_t p = records * Rec::Size; p < size; p += chunk.size()) {
                chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(64 * 1024, size - p)));
                if (const Outcome w = existing->read(p, chunk); !w.ok()) return unread(w);
                if (!out(chunk)) return false;
            }
            return true;
        };
        // A table built on the file's table of its name; a hash that two
        // names share would have matched the wrong one, so it is made sure of.
        auto build = [&](const CsvTable& t, Rec& r, bool byName) {
            if (byName && f.nameOf(r) != t.name)
                return refuse(t.nameAt, "Name: " + Quote(t.name) + " and " + Quote(f.nameOf(r)) +
                                            " share a hash; load this table with --update apart");
            CsvFault fault = f.compose(t, r);
            return fault.ok() || refuse(std::move(fault));
        };
        if (mode != CsvLoadMode::Update) {
            adds = tables.size() > records;
            // Each table is built on the file's first table of its name that
            // no table before it took; a renamed one on the table it stands
            // in place of, where no name claims it.
            std::vector<std::uint64_t> base(tables.size(), NoTable);
            std::vector<bool> byName(tables.size(), false);
            std::vector<bool> claimed(static_cast<std::size_t>(records), false);
            for (std::size_t i = 0; i < tables.size(); ++i) {
                const auto [from, to] = named(tables[i].hash);
                for (auto p = from; p != to; ++p)
                    if (!claimed[static_cast<std::size_t>(p->second)]) {
                        base[i] = p->second;
                        byName[i] = claimed[static_cast<std::size_t>(p->second)] = true;
                        break;
                    }
            }
            for (std::size_t i = 0; i < tables.size() && i < records; ++i)
                if (base[i] == NoTable && !claimed[i]) base[i] = i;
            CsvReader reader(kept(tables.front().offset), tables.front().line);
            for (std::size_t i = 0; i < tables.size(); ++i) {
                const std::optional<CsvTable> t = nextTable(f, reader);
                if (!t) return false;
                Rec r{};
                if (base[i] != NoTable && !read(base[i], r)) return false;
                if (!build(*t, r, byName[i]) || !out(r.bytes)) return false;
            }
            return writeTrailing();
        }
        // --update: the file's tables in order, those the CSV names replaced.
        std::vector<std::pair<std::uint64_t, std::size_t>> replaced;  // record, table
        std::vector<std::size_t> added;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const TableRef& t = tables[i];
            const auto [from, to] = named(t.hash);
            if (from == to) {
                added.push_back(i);
                continue;
            }
            if (to - from > 1) {
                // Which of them bear the name itself.
                const std::string name = nameAt(f, t);
                std::vector<std::uint64_t> same;
                for (auto p = from; p != to; ++p) {
                    Rec r;
                    if (!read(p->second, r)) return false;
                    if (f.nameOf(r) == name) same.push_back(p->second);
                }
                if (same.size() > 1) {
                    std::string numbers;
                    for (std::uint64_t n : same) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n + 1);
                    return refuse(t.nameAt, "Name: " + file + " holds " + std::to_string(same.size()) +
                                                " tables named " + Quote(name) + " (tables " + numbers +
                                                "); --update cannot tell which to change");
                }
                if (same.empty()) {
                    added.push_back(i);
                    continue;
                }
                replaced.emplace_back(same[0], i);
                continue;
            }
            replaced.emplace_back(from->second, i);
        }
        if (KindHoldsOneRecord(kind) && !added.empty()) {
            std::string held = "none";
            if (records) {
                Rec r;
                if (!read(0, r)) return false;
                held = Quote(f.nameOf(r));
            }
            return refuse(tables[added.front()].nameAt,
                          "Name: " + file + " holds one table, " + held + "; --update adds no second");
        }
        std::sort(replaced.begin(), replaced.end());
        adds = !added.empty();
        auto next = replaced.begin();
        for (std::uint64_t n = 0; n < records; ++n) {
            Rec r;
            if (!read(n, r)) return false;
            if (next != replaced.end() && next->first == n) {
                const std::optional<CsvTable> table = tableAt(f, tables[next->second]);
                if (!table || !build(*table, r, true)) return false;
                ++next;
            }
            if (!out(r.bytes)) return false;
        }
        for (std::size_t i : added) {
            const std::optional<CsvTable> table = tableAt(f, tables[i]);
            Rec r{};
            if (!table || !build(*table, r, false) || !out(r.bytes)) return false;
        }
        return writeTrailing();
    }

    static constexpr std::uint64_t NoTable = ~std::uint64_t{0};
};

RateCsvLoader::RateCsvLoader(FileKind kind, CsvLoadMode mode, TextSource csv)
    : s_(std::make_unique<State>(kind, mode, std::move(csv))) {}
RateCsvLoader::~RateCsvLoader() = default;

bool RateCsvLoader::readCsv() { return s_->readCsv(); }
bool RateCsvLoader::writeFile(const FileSource* existing, const ByteSink& out) { return s_->writeFile(existing, out); }
const Outcome& RateCsvLoader::refusal() const { return s_->refusal; }
int RateCsvLoader::line() const { return s_->refusal.at.line; }
int RateCsvLoader::column() const { return s_->refusal.at.column; }

CsvLoad LoadRateCsv(FileKind kind, std::string_view csv, const FileBytes* existing, CsvLoadMode mode) {
    RateCsvLoader loader(kind, mode, MemoryText(csv));
    CsvLoad result;
    result.bytes = BuildInMemory(existing, [&](const FileSource* file, const ByteSink& out) {
        return loader.readCsv() && loader.writeFile(file, out);
    });
    if (!result.bytes) {
        static_cast<Outcome&>(result) = loader.refusal();
        result.line = loader.line();
        result.column = loader.column();
    }
    return result;
}

}  // namespace vosk
