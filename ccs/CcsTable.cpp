#include "ccs/CcsTable.h"

#include "files/InputFile.h"
#include "files/IoError.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "files/FilePlaces.h"

namespace vosk {

namespace {

constexpr int kCtrlZ = 26;
constexpr int kEnd = -1;

// A byte source with one byte of look-ahead: the text of a file in memory.
class TextSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : kEnd; }
    void next() { ++pos_; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// A numeral read byte by byte: sign? digits+ ('.' digits+)? ([Ee] sign?
// digits+)?. A numeral may be of any length (a value written with hundreds of
// trailing zeros is still a number), so it is not kept whole: only its
// significant digits, up to more than any double's rounding can depend on,
// with a marker for any non-zero digit after them, and its decimal exponent.
class Numeral {
public:
    void add(char c) {
        const bool digit = c >= '0' && c <= '9';
        switch (part_) {
            case Part::Start:
                part_ = Part::Integer;
                if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    return;
                }
                [[fallthrough]];
            case Part::Integer:
                if (digit) return integerDigit(c);
                if (!seen_) return fail();
                if (c == '.') return move(Part::Fraction);
                if (c == 'E' || c == 'e') return move(Part::ExponentStart);
                return fail();
            case Part::Fraction:
                if (digit) return fractionDigit(c);
                if (!seen_) return fail();
                if (c == 'E' || c == 'e') return move(Part::ExponentStart);
                return fail();
            case Part::ExponentStart:
                part_ = Part::Exponent;
                if (c == '+' || c == '-') {
                    exponentNegative_ = c == '-';
                    return;
                }
                [[fallthrough]];
            case Part::Exponent:
                if (!digit) return fail();
                seen_ = true;
                // Beyond any double either way; saturating keeps it so.
                if (exponent_ < kExponentCap) exponent_ = exponent_ * 10 + (c - '0');
                return;
            case Part::Failed: return;
        }
    }

    // The value of a complete numeral, independent of the locale; a malformed
    // one, or one out of the range of a double, gives false.
    bool value(double& v) const {
        if (part_ == Part::Failed || part_ == Part::Start || part_ == Part::ExponentStart || !seen_) return false;
        if (digits_.empty()) {
            v = negative_ ? -0.0 : 0.0;
            return true;
        }
        long long e = scale_ + (exponentNegative_ ? -exponent_ : exponent_);
        std::string text = digits_;
        if (inexact_) {  // a digit below all kept ones: rounds as the whole numeral would
            text += '1';
            --e;
        }
        text += 'e' + std::to_string(e);
        auto r = std::from_chars(text.data(), text.data() + text.size(), v);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
        if (negative_) v = -v;
        return true;
    }

private:
    enum class Part { Start, Integer, Fraction, ExponentStart, Exponent, Failed };
    // More significant digits than correct rounding of a double ever needs.
    static constexpr std::size_t kKeptDigits = 800;
    static constexpr long long kExponentCap = 1'000'000'000;

    void move(Part p) {
        part_ = p;
        seen_ = false;
    }
    void fail() { part_ = Part::Failed; }
    void integerDigit(char c) {
        seen_ = true;
        if (digits_.empty() && c == '0') return;  // a leading zero
        if (digits_.size() < kKeptDigits) digits_ += c;
        else {
            ++scale_;
            inexact_ = inexact_ || c != '0';
        }
    }
    void fractionDigit(char c) {
        seen_ = true;
        if (digits_.empty() && c == '0') {
            --scale_;
            return;
        }
        if (digits_.size() < kKeptDigits) {
            digits_ += c;
            --scale_;
        } else {
            inexact_ = inexact_ || c != '0';
        }
    }

    Part part_ = Part::Start;
    bool seen_ = false;  // a digit in the current part
    bool negative_ = false;
    bool exponentNegative_ = false;
    std::string digits_;   // significant digits, no leading zeros
    long long scale_ = 0;  // value = digits_ x 10^(scale_ + exponent)
    long long exponent_ = 0;
    bool inexact_ = false;
};

template <class Source>
class CcsReader {
public:
    explicit CcsReader(Source& src) : src_(src) {}

    CcsLoadResult read() {
        CcsLoadResult r;
        while (r.entriesRead < CcsEntries) {
            skipBlanks();
            if (atEnd()) break;  // nothing found: this entry and the rest stay 0
            int line = line_;
            Numeral number;
            while (src_.peek() > 32) {
                number.add(static_cast<char>(src_.peek()));
                src_.next();
            }
            double v = 0;
            if (!number.value(v)) {
                return malformed(line);
            }
            ++r.entriesRead;
            r.table.setEntry(r.entriesRead, v);
            if (r.entriesRead < CcsEntries) skipRestOfLine();
        }
        return r;
    }

private:
    bool atEnd() const { return ended_ || src_.peek() == kEnd || src_.peek() == kCtrlZ; }

    // Passes over one line end (LF, CR LF or a lone CR), counting the line.
    void lineEnd() {
        int c = src_.peek();
        src_.next();
        if (c == '\r' && src_.peek() == '\n') src_.next();
        ++line_;
    }

    void skipBlanks() {
        while (!atEnd() && src_.peek() <= 32) {
            if (src_.peek() == '\n' || src_.peek() == '\r') lineEnd();
            else src_.next();
        }
        if (src_.peek() == kCtrlZ) ended_ = true;
    }

    void skipRestOfLine() {
        while (!atEnd()) {
            int c = src_.peek();
            if (c == '\n' || c == '\r') {
                lineEnd();
                return;
            }
            src_.next();
        }
        if (src_.peek() == kCtrlZ) ended_ = true;
    }

    CcsLoadResult malformed(int line) {
        CcsLoadResult r;
        static_cast<Outcome&>(r) = Outcome::With(
            Status::Malformed, RuntimeErrorLine(CcsMalformedExit, "invalid numeric format in CCS.DAT, line " +
                                                                      std::to_string(line) + "."));
        return r;
    }

    Source& src_;
    int line_ = 1;
    bool ended_ = false;  // a Ctrl-Z was met: nothing after it counts
};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Why the table file cannot be used.
CcsLoadResult NotLoaded(const Outcome& why) {
    CcsLoadResult r;
    static_cast<Outcome&>(r) = why;
    return r;
}

}  // namespace

std::string CcsHaltLine(const CcsLoadResult& load) {
    if (load.status == Status::Malformed || load.status == Status::ReadFailed) return load.message;
    return "The CCS data file (CCS.DAT) " + load.message + " - system halting.";
}

CcsLoadResult ParseCcsTable(std::string_view text) {
    TextSource src(text);
    return CcsReader<TextSource>(src).read();
}

std::string FindCcsFile(const std::string& directory) {
    std::string exact = InDirectory(directory, CcsFileName);
    struct stat st {};
    if (::lstat(exact.c_str(), &st) == 0) return exact;
    DIR* d = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!d) return {};
    std::vector<std::string> matches;
    while (dirent* e = ::readdir(d))
        if (SameIgnoringCase(e->d_name, CcsFileName)) matches.emplace_back(e->d_name);
    ::closedir(d);
    if (matches.empty()) return {};
    return InDirectory(directory, *std::min_element(matches.begin(), matches.end()));
}

CcsLoadResult LoadCcsTable(const std::string& directory) {
    std::string path = FindCcsFile(directory);
    if (path.empty()) return NotLoaded(Outcome::With(Status::Missing, "could not be found"));
    return LoadCcsTableFile(path);
}

CcsLoadResult LoadCcsTableFile(const std::string& path) {
    InputFileRead file = ReadInputFile(path, CcsFileMaxBytes);
    if (file.ok()) return ParseCcsTable(file.text);
    if (file.status == Status::ReadFailed)
        return NotLoaded(Outcome::With(Status::ReadFailed,
                                       RuntimeErrorLine(CcsReadErrorExit, std::string("disk read error in CCS.DAT: ") +
                                                                              std::strerror(file.systemError)),
                                       file.systemError));
    // Not there, or there but nothing the calculator can read: the read says which.
    return NotLoaded(file);
}

std::vector<std::string> CcsSearchDirectories() {
    std::vector<std::string> dirs{"."};
    const std::string programDir = ProgramDirectory();
    if (!programDir.empty()) dirs.push_back(programDir);
    for (const std::string& d : SharedDataDirectories()) dirs.push_back(d);
    return dirs;
}

std::string CcsTableDirectory(const std::vector<std::string>& directories) {
    for (const std::string& d : directories)
        if (!FindCcsFile(d).empty()) return d;
    return directories.empty() ? "." : directories.front();
}

std::string FindCcsFileIn(const std::vector<std::string>& directories) {
    for (const std::string& d : directories)
        if (std::string path = FindCcsFile(d); !path.empty()) return path;
    return {};
}

std::vector<std::string> CcsTableLines() {
    const std::vector<std::string> dirs = CcsSearchDirectories();
    const std::string found = FindCcsFileIn(dirs);
    std::string where = "  looked for in the current folder";
    for (std::size_t i = 1; i < dirs.size(); ++i) where += ", " + dirs[i];
    return {"traffic table CCS.DAT: " + (found.empty() ? std::string("not found") : found), where};
}

}  // namespace vosk
