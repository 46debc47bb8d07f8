/*
 * Turns a text of NAME = VALUE lines back into the bytes of a site data file, one record at a
 * time. LineReader cuts the source into lines, and State gathers a record's lines until the next
 * record line, the trailing line or the end of the text makes finishRecord build it and pass it to
 * the sink. readHead runs first and stops at the first record line, which it hands back for
 * readRecords to begin with. A refusal can come after bytes have reached the sink, so those bytes
 * count only once readRecords has returned true.
 */
#include "sitefiles/FileLoad.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "files/InputFile.h"
#include "sitefiles/TextForm.h"

namespace vosk {

using namespace textform;

namespace {

// Takes digits alone: for an unsigned type from_chars reads no sign and no blank, and a number
// past 64 bits comes back as an error. "12x" leaves 12 in v and still returns false, because p
// stops short of the end, so v means something only on true.
bool WholeNumber(std::string_view s, std::uint64_t& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// Reads a records line's value, "N" or "N, then M bytes".
bool ParseHolds(std::string_view s, std::uint64_t& records, std::uint64_t& trailing) {
    // A line without a comma states no trailing bytes, so this is set before anything else. "2,
    // then 5 bytes" gives records 2, the rest "then 5 bytes" and the words "5" and "bytes", hence
    // trailing 5.
    trailing = 0;
    const std::size_t comma = s.find(',');
    if (comma == std::string_view::npos) return WholeNumber(s, records);
    if (!WholeNumber(Trim(s.substr(0, comma)), records)) return false;
    std::string_view rest = Trim(s.substr(comma + 1));
    if (!rest.starts_with("then ")) return false;
    const std::vector<std::string_view> words = SpaceSeparated(rest.substr(5));
    return words.size() == 2 && (words[1] == "bytes" || words[1] == "byte") && WholeNumber(words[0], trailing);
}

// "records = 2" does not match, as its seventh character is an s and not a blank. A bare "record"
// does, so that startRecord can answer with the number it expected.
bool IsRecordLine(std::string_view line) { return line.starts_with("record ") || line == "record"; }

// a read's room, whatever the text's size. A line longer than the bound comes as its
// first MaxTextLineBytes and then, when asked, piece by piece.
class LineReader {
public:
    // For a long line ended starts out false, and more() corrects the reader's own copy when the
    // newline turns up. That is why a caller that has read on asks lastEnded() and not this field.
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
        if (again_) {
            again_ = false;
            line = last_;
            return true;
        }
        // more() gives nothing both at the line's end and on a failed read, so a failure met while
        // skipping shows only in failed().
        while (more()) {}
        if (failed()) return false;
        for (;;) {
            const char* from = buffer_.data() + start_;
            const std::size_t held = end_ - start_;
            // One byte past the bound is searched, so a line of exactly MaxTextLineBytes
            // characters with its newline right behind still counts as whole.
            if (const void* nl = std::memchr(from, '\n', std::min(held, MaxTextLineBytes + 1))) {
                const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nl) - from);
                last_ = Line{std::string_view(from, length), ++number_, true, true};
                start_ += length + 1;
                break;
            }
            if (held > MaxTextLineBytes) {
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
            // The end of the text is no reason to leave here: fill() has set atEnd_, and the next
            // turn gives what is still held as a last line without a newline.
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
            // This search has no bound, as a piece may be as long as what is held. The last piece
            // is empty when the newline is the next byte.
            if (const void* nl = std::memchr(from, '\n', held)) {
                const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nl) - from);
                start_ += length + 1;
                inLong_ = false;
                last_.ended = true;
                return std::string_view(from, length);
            }
            if (held > 0) {
                start_ = end_;
                return std::string_view(from, held);
            }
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
    bool failed() const { return !failure_.ok(); }
    // Why the text could not be read.
    const Outcome& failure() const { return failure_; }

private:
    // Reads more of the text behind what is held; false at its end or on a
    // failure.
    bool fill() {
        // Moving the unread bytes to the front makes room without growing the buffer, but it
        // spoils each view handed out before. A line's text or a piece has to be used up before
        // the reader is asked for more.
        if (start_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
            end_ -= start_;
            start_ = 0;
        }
        // Grows, up to one line's bound and a read's room, only as lines need.
        if (end_ == buffer_.size()) buffer_.resize(std::min(2 * buffer_.size(), MaxTextLineBytes + ChunkBytes));
        std::size_t n = 0;
        if (Outcome read = source_(std::span(buffer_.data() + end_, buffer_.size() - end_), n); !read.ok()) {
            // A source may fail without giving words, and the refusal made from this needs some to
            // show.
            if (read.message.empty()) read.message = "the text could not be read";
            failure_ = std::move(read);
            return false;
        }
        if (n == 0) {
            atEnd_ = true;
            return false;
        }
        end_ += n;
        return true;
    }

    TextSource source_;
    std::vector<char> buffer_;
    // The unread bytes are those from start_ up to end_; both are offsets, so they stay right when
    // buffer_ is resized.
    std::size_t start_ = 0, end_ = 0;
    bool atEnd_ = false, inLong_ = false, again_ = false;
    int number_ = 0;
    Line last_;
    Outcome failure_;
};

// Hex digits, two a byte, read in pieces; blanks may only end them.
class HexReader {
public:
    // Appends the bytes of piece to out; false at a character that is no
    // hex digit or a digit after a blank.
    bool feed(std::string_view piece, FileBytes& out) {
        // high_ and blank_ outlive the call, so a byte may be split between two pieces: "4" at the
        // end of one and "a" at the start of the next give 4 * 16 + 10 = 74.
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

struct FileTextLoader::State {
    State(std::optional<FileKind> k, TextSource text) : kind(k), lines(std::move(text)) {}

    std::optional<FileKind> kind;
    LineReader lines;
    int refusedLine = 0;
    Outcome refusal;
    bool kindSeen = false;
    // Text lines count from 1, so 0 can mean "not seen yet" here, in rawLine and in trailingLine.
    int countLine = 0;  // of "records = ...", 0 while there is none
    std::uint64_t statedRecords = 0, statedTrailing = 0;
    std::uint64_t records = 0;          // begun
    std::optional<RecordLines> record;  // the one being read
    int rawLine = 0;                    // of its raw line
    int trailingLine = 0;
    std::uint64_t trailingBytes = 0;
    // Counts the bytes of records and trailing bytes alike; checkCounts sets the sum against the
    // size of the file being replaced.
    std::uint64_t written = 0;
    const FileSource* existing = nullptr;
    std::uint64_t existingRecords = 0;
    const ByteSink* out = nullptr;

    // A text that is no file's text.
    bool refuse(int line, std::string why) { return refuse(line, Outcome::With(Status::Malformed, std::move(why))); }
    // The result is false in each case, so a caller can leave with "return refuse(...)" and the
    // refusal travels up through the bool results.
    bool refuse(int line, Outcome why) {
        refusedLine = line;
        refusal = std::move(why);
        return false;
    }
    // A read of the file being replaced that failed.
    bool refuseExisting(int line, const Outcome& why) {
        return refuse(line, Outcome::With(why.status, "the file being replaced: " + why.message, why.systemError));
    }

    // Hands bytes on; false when out said stop.
    bool write(std::span<const std::uint8_t> bytes) {
        written += bytes.size();
        return (*out)(bytes);
    }

    // The kind and records lines, which come before the records.
    bool headLine(int line, std::string_view name, std::string_view value) {
        if (name == "kind") {
            // This test comes before the one on records, so that a second dump put behind the
            // first is reported as such and not as a misplaced kind line.
            if (kindSeen) return refuse(line, "a second file's text: load one file at a time");
            kindSeen = true;
            if (records) return refuse(line, "the kind comes before the records");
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
        countLine = line;
        if (statedRecords == 0) return refuse(line, "a load never leaves a file without records");
        return true;
    }

    // Builds the record read so far and hands it on.
    bool finishRecord() {
        // No record is open before the first record line, nor after the trailing line, which has
        // already closed the last one. Calls made then have nothing to do.
        if (!record) return true;
        const KindLayout& k = Layout(*kind);
        const RecordLines& r = *record;
        const std::string which = "record " + std::to_string(records);
        for (std::size_t fi = 0; fi < k.fields.size(); ++fi)
            if (!r.values[fi]) return refuse(r.line, which + " has no line '" + k.fields[fi].name + " = ...'");
        if (!rawLine) return refuse(r.line, which + " has no line 'raw = ...'");
        std::optional<Image> old;
        // records is the number of the record being closed, counted from 1, so its old bytes start
        // at (records - 1) * k.size: at 534 for the third record of 267 bytes. Past the old file's
        // last whole record, old stays empty and Compose has nothing to take a masked password
        // from.
        if (records <= existingRecords) {
            old.emplace(k.size);
            if (const Outcome why = existing->read((records - 1) * k.size, *old); !why.ok())
                return refuseExisting(r.line, why);
        }
        Image built;
        std::vector<bool> kept;
        if (const Refusal composed = Compose(k, r, old ? &*old : nullptr, built, &kept); !composed.ok())
            return refuse(composed.line, composed);
        // A change to a field the editor's save check looks at must pass it.
        const bool checked =
            std::any_of(k.saveCheckFields.begin(), k.saveCheckFields.end(), [&](std::size_t fi) { return !kept[fi]; });
        // A record whose checked fields were all kept from the raw bytes skips the check, so a
        // record the file already held can be loaded again unchanged.
        if (checked)
            if (const Outcome why = SaveCheckRefusal(*kind, built); !why.ok())
                return refuse(r.line, Outcome::With(why.status, which + ": " + why.message));
        // r refers into record and must not be used after this; built holds its own bytes.
        record.reset();
        return write(built);
    }

    bool startRecord(int line, std::string_view text) {
        // The line has to match letter for letter, so "record 02" and a number out of turn are
        // both refused. A record's number in the text is thereby its position in the file.
        const std::string expected = "record " + std::to_string(records + 1);
        if (text != expected) return refuse(line, "'" + std::string(text) + "' where '" + expected + "' was expected");
        if (trailingLine) return refuse(line, "a record after the trailing bytes");
        // The record before is closed while records still holds its number. Counting up first
        // would name the wrong record in refusals and read the wrong old bytes.
        if (!finishRecord()) return false;
        if (KindHoldsOneRecord(*kind) && records) return refuse(line, KindFileNames(*kind) + " holds one record");
        if (countLine && records >= statedRecords)
            return refuse(line, "record " + std::to_string(records + 1) + " is past the " +
                                    Counted(statedRecords, "record", "records") + " that line " +
                                    std::to_string(countLine) + " states; to add records, change that line too");
        ++records;
        const KindLayout& k = Layout(*kind);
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
            if (const Outcome why = ParseRaw(value, k.size, r.rawBytes, r.rawMask); !why.ok())
                return refuse(line, Outcome::With(why.status, "raw: " + why.message));
            return true;
        }
        auto found = k.byName.find(name);
        if (found == k.byName.end())
            return refuse(line, "no field '" + std::string(name) + "' in a " + KindWord(*kind) + " record");
        // A field's index in k.fields is also its index in values and valueLines, and an entry of
        // values that is set marks the field's line as seen.
        const std::size_t fi = found->second;
        if (r.values[fi]) return refuse(line, "'" + std::string(name) + "' a second time in this record");
        ParsedLine parsed = ParseLine(k.fields[fi], value);
        if (!parsed.ok()) return refuse(line, Outcome::With(parsed.status, std::string(name) + ": " + parsed.message));
        r.values[fi] = std::move(parsed.values);
        r.valueLines[fi] = line;
        return true;
    }

    // The trailing line; value is all of it when whole, else its first piece.
    bool trailingLineRead(const LineReader::Line& l, std::string_view value) {
        if (trailingLine) return refuse(l.number, "a second trailing line");
        // out takes the file's bytes in order, so the last record has to go out before the first
        // trailing byte.
        if (!finishRecord()) return false;
        trailingLine = l.number;
        const KindLayout& k = Layout(*kind);
        // For another kind the mask goes on to the hex reader, which refuses it at its first
        // asterisk.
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
                if (const Outcome why = existing->read(at, chunk); !why.ok()) return refuseExisting(l.number, why);
                if (!write(chunk)) return false;
            }
            trailingBytes = existing->size - after;
            return l.ended || refuse(l.number, CutLine);
        }
        HexReader hex;
        FileBytes bytes;
        bool ok = hex.feed(value, bytes);
        while (ok) {
            // Full chunks go out on the way, so memory does not grow with the length of the line.
            // They may have gone out before a bad digit further on is found.
            if (bytes.size() >= ChunkBytes) {
                trailingBytes += bytes.size();
                if (!write(bytes)) return false;
                bytes.clear();
            }
            std::optional<std::string_view> piece = lines.more();
            if (!piece) break;
            ok = hex.feed(*piece, bytes);
        }
        // A failed read ends the loop just as the line's end does. It is asked about first, or it
        // would be reported as a text that was cut off.
        if (lines.failed()) return refuse(0, lines.failure());
        if (!ok || !hex.complete()) return refuse(l.number, "trailing bytes are hex digits, two a byte");
        if (!lines.lastEnded()) return refuse(l.number, CutLine);
        trailingBytes += bytes.size();
        return write(bytes);
    }

    // The whole text against what its records line states, or without one,
    // against the file it replaces.
    bool checkCounts() {
        if (countLine) {
            if (records == statedRecords && trailingBytes == statedTrailing) return true;
            return refuse(countLine, "the text holds " + HoldsWords(records, trailingBytes) + ", not the " +
                                         HoldsWords(statedRecords, statedTrailing) +
                                         " this line states; to drop records, change this line too");
        }
        // Take a file of 534 bytes, two records of 267, and a text with one record and no records
        // line: written is 267, less than 534, and the text is refused. A longer result passes.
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
const Outcome& FileTextLoader::refusal() const { return s_->refusal; }
int FileTextLoader::line() const { return s_->refusedLine; }

bool FileTextLoader::readHead() {
    State& s = *s_;
    LineReader::Line l;
    for (;;) {
        if (!s.lines.next(l))
            return s.lines.failed() ? s.refuse(0, s.lines.failure()) : s.refuse(0, "the text holds no record");
        const std::string_view line = Trim(l.text);
        // Comments are passed over before the length and newline checks, so a comment may be of
        // any length or end without a newline.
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
    // The record line that ended the loop is given once more, so that readRecords opens record 1
    // with it.
    s.lines.again();
    // This waits for the end of the loop because the kind and records lines may come in either
    // order.
    if (s.kind && s.countLine && KindHoldsOneRecord(*s.kind) && s.statedRecords != 1)
        return s.refuse(s.countLine, KindFileNames(*s.kind) + " holds one record");
    return true;
}

bool FileTextLoader::readRecords(const FileSource* existing, const ByteSink& out) {
    State& s = *s_;
    if (!s.kind) return s.refuse(0, "the text names no kind");
    // State keeps only the addresses of existing and out, so they are good for the length of this
    // call and no longer.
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
            // The value is cut from l.text and not from line, whose end is trimmed. A blank at the
            // end of this first piece has to reach the hex reader, which then refuses digits that
            // follow it in the next piece.
            if (!s.trailingLineRead(l, TrimFront(l.text.substr(l.text.find('=') + 1)))) return false;
            continue;
        }
        // An unfinished trailing line goes on to trailingLineRead, which makes this check itself
        // after it has looked at the digits.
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
        if (!ok) return false;
    }
    if (s.lines.failed()) return s.refuse(0, s.lines.failure());
    return s.finishRecord() && s.checkCounts();
}

TextSource MemoryText(std::string_view text) {
    // The position lives in the closure, so a copy of the source goes on by itself from where it
    // was copied. At the end of the text got becomes 0, which tells the reader to stop.
    return [text, at = std::size_t{0}](std::span<char> into, std::size_t& got) mutable {
        got = std::min(into.size(), text.size() - at);
        std::copy_n(text.data() + at, got, into.data());
        at += got;
        return Outcome::Done();
    };
}

std::optional<FileBytes> BuildInMemory(const FileBytes* existing,
                                       const std::function<bool(const FileSource*, const ByteSink&)>& build) {
    std::optional<FileSource> source;
    if (existing) source = MemorySource(*existing);
    FileBytes bytes;
    // The sink here never asks to stop. When build returns false, the bytes gathered until then
    // are dropped.
    if (!build(source ? &*source : nullptr, [&](std::span<const std::uint8_t> b) {
            bytes.insert(bytes.end(), b.begin(), b.end());
            return true;
        }))
        return std::nullopt;
    return bytes;
}

TextLoad LoadFileText(FileKind kind, std::string_view text, const FileBytes* existing) {
    FileTextLoader loader(kind, MemoryText(text));
    TextLoad result;
    // The && keeps readRecords from running on a refused head. loader lives outside the lambda so
    // that its refusal can be read afterwards.
    result.bytes = BuildInMemory(existing, [&](const FileSource* file, const ByteSink& out) {
        return loader.readHead() && loader.readRecords(file, out);
    });
    if (!result.bytes) {
        // TextLoad is itself an Outcome: the assignment replaces that part alone, and bytes stays
        // empty.
        static_cast<Outcome&>(result) = loader.refusal();
        result.line = loader.line();
    }
    return result;
}

}  // namespace vosk
