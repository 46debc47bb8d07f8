#include "sitefiles/SiteCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <set>
#include <span>

#include "ccs/CcsTable.h"
#include "ccs/ErlangB.h"
#include "sitefiles/TextForm.h"
#include "rates/BandRateTable.h"
#include "rates/RateFields.h"
#include "rates/RateTable.h"
#include "setup/CommFields.h"
#include "setup/CommRecord.h"
#include "setup/SetupFields.h"
#include "setup/SetupRecord.h"
#include "files/FilePlaces.h"
#include "help/HelpFile.h"
#include "files/InputFile.h"

namespace vosk {

namespace {

// The help topics F1 opens on the editors' fields, from their field tables.
std::set<int> FieldTopics() {
    std::set<int> topics;
    auto add = [&topics](const auto& table) {
        for (const auto& row : table)
            if (row.topic != 0) topics.insert(row.topic);
    };
    add(SetupFieldTable());
    add(CommFieldTable());
    add(StandardRateFieldTable());
    add(BandRateFieldTable());
    return topics;
}

// Far above any site's rate files (350 standard tables are 93 KB).
constexpr std::size_t DataFileMaxBytes = 64u * 1024u * 1024u;

std::string Number(double v, const char* format) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

struct DataFile {
    const char* name;
    FileKind kind;
};

constexpr DataFile DataFiles[] = {
    {SetupFileName, FileKind::Setup},         {CommFileName, FileKind::Comm},
    {StandardRatesFileName, FileKind::Rates}, {BandRatesFileName, FileKind::BandRates},
    {"Rate1.dat", FileKind::ActiveRate},      {"Rate2.dat", FileKind::ActiveRate},
    {"Rate3.dat", FileKind::ActiveRate},      {"Rate5.dat", FileKind::ActiveBand},
};

// Numbers as runs: "2-80", "3, 7, 10-12".
std::string Runs(const std::vector<int>& numbers) {
    std::string s;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
        if (!s.empty()) s += ", ";
        s += std::to_string(numbers[i]);
        if (j > i) s += "-" + std::to_string(numbers[j]);
        i = j + 1;
    }
    return s;
}

// The flags of a record's findings: each field named once in order, with how
// many findings it has when more than one ("Name, Col1 Row 1 x2").
std::string Flags(const std::vector<RecordFinding>& found) {
    std::vector<std::pair<std::string, int>> flags;
    for (const RecordFinding& f : found) {
        const std::string& flag = f.field.empty() ? f.text : f.field;
        auto same = std::find_if(flags.begin(), flags.end(), [&](const auto& p) { return p.first == flag; });
        if (same == flags.end()) flags.emplace_back(flag, 1);
        else ++same->second;
    }
    std::string s;
    for (const auto& [flag, count] : flags)
        s += (s.empty() ? "" : ", ") + flag + (count > 1 ? " x" + std::to_string(count) : "");
    return s;
}

class Checker {
public:
    explicit Checker(std::string dir) : dir_(std::move(dir)) {}

    SiteCheck run() {
        // A folder that is not there is said once, not as every file missing.
        const std::string folder = dir_.empty() ? std::string(".") : dir_;
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0) {
            const int err = errno;
            result_.trouble.push_back(folder + ": " +
                                      (err == ENOENT || err == ENOTDIR
                                           ? std::string("no such folder")
                                           : "could not be looked at (" + std::string(std::strerror(err)) + ")"));
            return std::move(result_);
        }
        if (!S_ISDIR(st.st_mode)) {
            result_.trouble.push_back(folder + ": not a folder");
            return std::move(result_);
        }
        for (const DataFile& f : DataFiles) checkDataFile(f);
        checkActive("Rate1.dat", StandardRatesFileName);
        checkActive("Rate2.dat", StandardRatesFileName);
        checkActive("Rate3.dat", StandardRatesFileName);
        checkActive("Rate5.dat", BandRatesFileName);
        checkHelp();
        checkTrafficTable();
        return std::move(result_);
    }

private:
    // Data files are named in the folder checked ("sup.dat" for ".").
    void finding(const std::string& file, const std::string& text) { result_.findings.push_back(file + ": " + text); }
    void note(const std::string& file, const std::string& text) { result_.notes.push_back(file + ": " + text); }
    void sound(const std::string& file, const std::string& text) { result_.sound.push_back(file + ": " + text); }
    void trouble(const std::string& file, const std::string& text) { result_.trouble.push_back(file + ": " + text); }

    // A record's findings, a line each; a long run of them in one line.
    void findings(const std::string& where, const std::vector<RecordFinding>& found) {
        if (found.size() <= LongRunOfFindings) {
            for (const RecordFinding& f : found) finding(where, f.text);
            return;
        }
        finding(where, std::to_string(found.size()) + " findings: " + Flags(found));
    }
    std::string in(const std::string& name) const { return InDirectory(dir_, name); }

    // The file's bytes, or nothing when it cannot be read: a finding when
    // the site lacks it or holds something else under its name, trouble when
    // it could not be read.
    std::optional<FileBytes> read(const std::string& name) {
        const InputFileRead r = ReadInputFile(in(name), DataFileMaxBytes);
        switch (r.status) {
            case InputFileStatus::Read: break;
            case InputFileStatus::Missing: finding(in(name), "missing"); return std::nullopt;
            // What lies under the name is the site's to mend, the recorder's to
            // stumble on: a folder, a FIFO, a link another user planted.
            case InputFileStatus::Directory:
            case InputFileStatus::NotRegular:
            case InputFileStatus::LinkRefused: finding(in(name), r.reason()); return std::nullopt;
            case InputFileStatus::TooLarge:
            case InputFileStatus::Unreadable:
            case InputFileStatus::ReadFailed: trouble(in(name), r.reason()); return std::nullopt;
        }
        return FileBytes(r.text.begin(), r.text.end());
    }

    void checkDataFile(const DataFile& f) {
        std::optional<FileBytes> bytes = read(f.name);
        if (!bytes) return;
        files_.emplace_back(f.name, *bytes);
        const std::size_t size = KindRecordSize(f.kind);
        const std::size_t records = bytes->size() / size, rest = bytes->size() % size;
        if (KindHoldsOneRecord(f.kind)) {
            if (bytes->size() != size)
                finding(in(f.name),
                        std::to_string(bytes->size()) + " bytes, not one record of " + std::to_string(size));
        } else if (rest) {
            finding(in(f.name), std::to_string(bytes->size()) + " bytes, not a whole number of " +
                                    std::to_string(size) + "-byte records (" + std::to_string(records) + " and " +
                                    std::to_string(rest) + " bytes)");
        }
        const std::size_t checked = WholeRecords(f.kind, bytes->size());
        for (std::size_t n = 0; n < checked; ++n) {
            const std::span<const std::uint8_t> record(bytes->data() + n * size, size);
            const std::string where =
                KindHoldsOneRecord(f.kind) ? in(f.name) : in(f.name) + " record " + std::to_string(n + 1);
            findings(where, RecordFindings(f.kind, record));
        }
    }

    const FileBytes* bytesOf(const std::string& name) const {
        for (const auto& [n, b] : files_)
            if (n == name) return &b;
        return nullptr;
    }

    // An active rate file must be a copy of one table of its source file.
    void checkActive(const std::string& active, const std::string& source) {
        const FileBytes* a = bytesOf(active);
        const FileBytes* s = bytesOf(source);
        if (!a) return;
        const FileKind kind = *KindFromFileName(source);
        const std::size_t size = KindRecordSize(kind);
        if (a->size() < size) return;  // already a finding
        if (s)
            for (std::size_t n = 0; (n + 1) * size <= s->size(); ++n)
                if (std::equal(a->begin(), a->begin() + static_cast<std::ptrdiff_t>(size),
                               s->begin() + static_cast<std::ptrdiff_t>(n * size))) {
                    std::string name;
                    if (kind == FileKind::Rates) {
                        RateTable t;
                        std::copy_n(a->begin(), size, t.bytes.begin());
                        name = t.name();
                    } else {
                        BandRateTable t;
                        std::copy_n(a->begin(), size, t.bytes.begin());
                        name = t.name();
                    }
                    sound(in(active), "table " + std::to_string(n + 1) + " of " + source + " (\"" + name + "\")");
                    return;
                }
        finding(in(active), "matches no table of " + source);
    }

    void checkHelp() {
        std::string path = in("V.HLP");
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) {
            const char* pathList = std::getenv("PATH");
            // Where voskutil run in the site folder looks next: vosktool's own
            // current folder is no part of that.
            std::optional<std::string> found = FindHelpFileBeyondCurrentFolder(
                "V.HLP", ProgramDirectory(), pathList ? pathList : "", SharedDataDirectories());
            if (!found) {
                finding("V.HLP", "missing (not in " + (dir_.empty() ? std::string(".") : dir_) +
                                     ", nor where voskutil looks for it)");
                return;
            }
            path = *found;
        }
        HelpFile help;
        const HelpFileOpen opened = help.open(path);
        if (!opened.ok()) {
            const int result = opened.status;
            // The open gives the system's error number when the file could not be read.
            const bool unread = result != HelpResult::NotFound && result != HelpResult::ShortHeader &&
                                result != HelpResult::BadSignature && result != HelpResult::NotRegular &&
                                result != HelpResult::TooLarge;
            if (unread) trouble(path, opened.reason);
            else finding(path, opened.reason);
            return;
        }
        int refs = 0, bad = 0, topics = 0;
        for (int topic = 1; topic <= help.topicCount(); ++topic) {
            std::optional<std::vector<std::uint8_t>> text = help.topicText(topic);
            if (!text) continue;
            ++topics;
            for (std::size_t i = 0; i < text->size(); ++i) {
                if ((*text)[i] == HelpCode::End) break;
                if ((*text)[i] != HelpCode::RefStart) continue;
                if (i + 2 >= text->size()) {
                    finding(path, "topic " + std::to_string(topic) + " ends inside a cross-reference");
                    ++bad;
                    break;
                }
                const int target = (*text)[i + 1] | ((*text)[i + 2] << 8);
                ++refs;
                i += 2;
                if (!help.hasText(target)) {
                    finding(path, "topic " + std::to_string(topic) + " refers to topic " + std::to_string(target) +
                                      ", which has no text");
                    ++bad;
                }
            }
        }
        for (int topic : FieldTopics())
            if (!help.hasText(topic))
                finding(path, "no topic " + std::to_string(topic) + ", which F1 shows on the editors' fields");
        if (!bad)
            sound(path, std::to_string(topics) + (topics == 1 ? " topic, " : " topics, ") + std::to_string(refs) +
                            " cross-references, all resolving");
    }

    void checkTrafficTable() {
        std::vector<std::string> dirs{dir_.empty() ? std::string(".") : dir_};
        for (const std::string& d : CcsSearchDirectories())
            if (d != ".") dirs.push_back(d);
        const std::string path = FindCcsFileIn(dirs);
        if (path.empty()) {
            finding("CCS.DAT", "missing (not in " + dirs.front() + ", nor where ccscalc looks for it)");
            return;
        }
        const CcsLoadResult load = LoadCcsTableFile(path);
        if (!load.ok()) {
            // What ccscalc would refuse is a finding; a file that could not be
            // read has not been checked.
            const bool unread =
                load.status == CcsLoadStatus::ReadError ||
                (load.status == CcsLoadStatus::Unusable && InputFile(path).status() == InputFileStatus::Unreadable);
            if (unread) trouble(path, load.message);
            else finding(path, load.message);
            return;
        }
        const CcsTable& t = load.table;
        if (load.entriesRead < CcsEntries)
            finding(path, std::to_string(load.entriesRead) + " entries, not " + std::to_string(CcsEntries));
        std::vector<int> falling, departing;
        double least = 1, most = 0;
        for (int n = 1; n <= load.entriesRead; ++n) {
            if (n > 1 && !(t.entry(n) > t.entry(n - 1))) falling.push_back(n);
            const double blocking = ErlangB(t.entry(n) / CcsPerErlang, n);
            if (!(blocking >= CcsGrade - CcsGradeTolerance && blocking <= CcsGrade + CcsGradeTolerance)) {
                departing.push_back(n);
                least = std::min(least, blocking);
                most = std::max(most, blocking);
            }
        }
        if (falling.size() <= LongRunOfFindings) {
            for (int n : falling)
                finding(path, "entry " + std::to_string(n) + " (" + Number(t.entry(n), "%g") +
                                  " CCS) is not above entry " + std::to_string(n - 1) + " (" +
                                  Number(t.entry(n - 1), "%g") + " CCS)");
        } else {
            finding(path,
                    std::to_string(falling.size()) + " entries are not above the entry before them: " + Runs(falling));
        }
        // A table for another grade of service serves the calculator as well.
        const std::string grade = "0.009 to 0.011 (1 in 100 within a tenth)";
        if (departing.size() <= LongRunOfFindings) {
            for (int n : departing)
                note(path, "entry " + std::to_string(n) + ": " + Number(t.entry(n), "%g") + " CCS on " +
                               std::to_string(n) + (n == 1 ? " trunk" : " trunks") + " blocks " +
                               Number(ErlangB(t.entry(n) / CcsPerErlang, n), "%.4f") + " of calls by Erlang B, not " +
                               grade);
        } else {
            note(path, std::to_string(departing.size()) + " entries block " + Number(least, "%.4f") + " to " +
                           Number(most, "%.4f") + " of calls by Erlang B, not " + grade + ": " + Runs(departing));
        }
        if (departing.empty() && load.entriesRead)
            sound(path,
                  std::to_string(load.entriesRead) + " entries, each blocking 1 in 100 within a tenth by Erlang B");
    }

    std::string dir_;
    SiteCheck result_;
    std::vector<std::pair<std::string, FileBytes>> files_;
};

}  // namespace

SiteCheck CheckSite(const std::string& directory) { return Checker(directory).run(); }

}  // namespace vosk
