#include "programs/SiteCheck.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <span>

#include "ccs/CcsTable.h"
#include "ccs/ErlangB.h"
#include "programs/FileText.h"
#include "rates/BandRateTable.h"
#include "rates/RateFields.h"
#include "rates/RateTable.h"
#include "setup/CommFields.h"
#include "setup/CommRecord.h"
#include "setup/SetupFields.h"
#include "setup/SetupRecord.h"
#include "shell/FilePlaces.h"
#include "shell/HelpFile.h"
#include "shell/InputFile.h"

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

class Checker {
public:
    explicit Checker(std::string dir) : dir_(std::move(dir)) {}

    SiteCheck run() {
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
    std::string in(const std::string& name) const { return InDirectory(dir_, name); }

    // The file's bytes, or nothing (with a finding) when it cannot be read.
    std::optional<FileBytes> read(const std::string& name) {
        const InputFileRead r = ReadInputFile(in(name), DataFileMaxBytes);
        if (!r.ok()) {
            finding(in(name), r.status == InputFileStatus::Missing ? "missing" : r.reason());
            return std::nullopt;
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
            for (const std::string& why : RecordFindings(f.kind, record)) finding(where, why);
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
                    note(in(active), "table " + std::to_string(n + 1) + " of " + source + " (\"" + name + "\")");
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
        const int result = help.open(path, SetupHelpWindow, HelpIndexColumns, SetupHelpColours);
        if (result != HelpResult::Ok) {
            finding(path, HelpOpenFailureMessage(result, path));
            return;
        }
        int refs = 0, bad = 0;
        for (int topic = 1; topic <= help.topicCount(); ++topic) {
            std::optional<std::vector<std::uint8_t>> text = help.topicText(topic);
            if (!text) continue;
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
            note(path, std::to_string(help.topicCount()) + " topics, " + std::to_string(refs) +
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
            finding(path, load.message);
            return;
        }
        const CcsTable& t = load.table;
        if (load.entriesRead < CcsEntries)
            finding(path, std::to_string(load.entriesRead) + " entries, not " + std::to_string(CcsEntries));
        int strays = 0;
        for (int n = 1; n <= load.entriesRead; ++n) {
            if (n > 1 && !(t.entry(n) > t.entry(n - 1)))
                finding(path, "entry " + std::to_string(n) + " (" + Number(t.entry(n), "%g") +
                                  " CCS) is not above entry " + std::to_string(n - 1) + " (" +
                                  Number(t.entry(n - 1), "%g") + " CCS)");
            const double blocking = ErlangB(t.entry(n) / CcsPerErlang, n);
            if (!(blocking >= CcsGrade - CcsGradeTolerance && blocking <= CcsGrade + CcsGradeTolerance)) {
                ++strays;
                finding(path, "entry " + std::to_string(n) + ": " + Number(t.entry(n), "%g") + " CCS on " +
                                  std::to_string(n) + (n == 1 ? " trunk" : " trunks") + " blocks " +
                                  Number(blocking, "%.4f") + " of calls by Erlang B, not 0.009 to 0.011");
            }
        }
        if (!strays && load.entriesRead)
            note(path,
                 std::to_string(load.entriesRead) + " entries, each blocking 1 in 100 within a tenth by Erlang B");
    }

    std::string dir_;
    SiteCheck result_;
    std::vector<std::pair<std::string, FileBytes>> files_;
};

}  // namespace

SiteCheck CheckSite(const std::string& directory) { return Checker(directory).run(); }

}  // namespace vosk
