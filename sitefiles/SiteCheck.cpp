#include "sitefiles/SiteCheck.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>

#include "ccs/CcsTable.h"
#include "ccs/ErlangB.h"
#include "files/FilePlaces.h"
#include "files/InputFile.h"
#include "help/HelpFile.h"
#include "rates/BandRateTable.h"
#include "rates/RateFields.h"
#include "rates/RateTable.h"
#include "setup/CommFields.h"
#include "setup/CommRecord.h"
#include "setup/SetupFields.h"
#include "setup/SetupRecord.h"
#include "sitefiles/TextForm.h"
#include "text/JsonText.h"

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
    {.name = SetupFileName, .kind = FileKind::Setup},         {.name = CommFileName, .kind = FileKind::Comm},
    {.name = StandardRatesFileName, .kind = FileKind::Rates}, {.name = BandRatesFileName, .kind = FileKind::BandRates},
    {.name = "Rate1.dat", .kind = FileKind::ActiveRate},      {.name = "Rate2.dat", .kind = FileKind::ActiveRate},
    {.name = "Rate3.dat", .kind = FileKind::ActiveRate},      {.name = "Rate5.dat", .kind = FileKind::ActiveBand},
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

// Area codes a band table holds twice: in two bands (the recorder could
// price a call by either), or twice in one band (a place wasted, often a
// slip for another code). Code 0 fills the places left unused.
std::vector<RecordFinding> AreaCodeFindings(const BandRateTable& t) {
    constexpr std::size_t Bands = BandRateTable::BandCount, Codes = BandRateTable::CodesPerBand;
    const auto field = [](std::size_t band, std::size_t position) {
        const std::size_t first = position <= BandRateTable::CodesPerLine ? 1 : BandRateTable::CodesPerLine + 1;
        return "Band " + std::to_string(band) + " Area Codes " + std::to_string(first) + "-" +
               std::to_string(first + BandRateTable::CodesPerLine - 1);
    };
    std::vector<RecordFinding> found;
    std::map<std::uint16_t, std::pair<std::size_t, std::size_t>> first;  // code -> its first band and place
    for (std::size_t band = 1; band <= Bands; ++band)
        for (std::size_t q = 1; q <= Codes; ++q) {
            const std::uint16_t code = t.areaCode(band, q);
            if (code == 0) continue;
            const auto [at, added] = first.emplace(code, std::make_pair(band, q));
            if (added) continue;
            const auto [firstBand, firstPlace] = at->second;
            const std::string f = field(band, q);
            const std::string place = " (places " + std::to_string(firstPlace) + " and " + std::to_string(q) + ")";
            if (firstBand == band)
                found.push_back(
                    {f, f + ": area code " + std::to_string(code) + " twice in band " + std::to_string(band) + place});
            else
                found.push_back({f, f + ": area code " + std::to_string(code) + " in band " +
                                        std::to_string(firstBand) + " (place " + std::to_string(firstPlace) +
                                        ") and band " + std::to_string(band) + " (place " + std::to_string(q) + ")"});
        }
    return found;
}

class Checker {
public:
    Checker(std::string dir, CheckNames names, const CheckOutput& out)
        : dir_(std::move(dir)), names_(names), out_(out) {}

    CheckCounts run() {
        // A folder that is not there is said once, not as every file missing.
        const std::string folder = dir_.empty() ? std::string(".") : dir_;
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0) {
            const int err = errno;
            trouble({}, err == ENOENT || err == ENOTDIR
                            ? std::string("no such folder")
                            : "could not be looked at (" + std::string(std::strerror(err)) + ")");
            return counts_;
        }
        if (!S_ISDIR(st.st_mode)) {
            trouble({}, "not a folder");
            return counts_;
        }
        for (const DataFile& f : DataFiles) checkDataFile(f);
        checkActive("Rate1.dat", StandardRatesFileName);
        checkActive("Rate2.dat", StandardRatesFileName);
        checkActive("Rate3.dat", StandardRatesFileName);
        checkActive("Rate5.dat", BandRatesFileName);
        checkHelp();
        checkTrafficTable();
        return counts_;
    }

private:
    // Where something is: a file of the site (by name) or elsewhere (by
    // path), or the folder itself (no file); the record where it is one of
    // several, and whether the line names it.
    struct Place {
        std::string file;
        bool inSite = true;
        std::optional<std::uint64_t> record;
        bool recordInLine = false;
    };
    static Place site(const std::string& name) { return {name, true, {}, false}; }
    static Place outside(const std::string& path) { return {path, false, {}, false}; }
    // A path found in the site folder or beyond it.
    Place at(const std::string& path) const {
        const std::string prefix = InDirectory(dir_, "");
        if (path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos)
            return site(path.substr(prefix.size()));
        return outside(path);
    }

    // The place as a line names it: "/site/rates.dat record 2" (by path), or
    // "rates.dat record 2" after the site's name; the folder by its path, or
    // nothing after its name.
    std::string where(const Place& p) const {
        if (p.file.empty()) return names_ == CheckNames::Paths ? (dir_.empty() ? std::string(".") : dir_) : "";
        std::string s = p.inSite && names_ == CheckNames::Paths ? InDirectory(dir_, p.file) : p.file;
        if (p.record && p.recordInLine) s += " record " + std::to_string(*p.record);
        return s;
    }
    void line(CheckSeverity severity, const Place& p, const std::string& text) {
        if (severity == CheckSeverity::Finding) ++counts_.findings;
        if (severity == CheckSeverity::Trouble) ++counts_.trouble;
        const std::string w = where(p);
        if (out_.line) out_.line(severity, w.empty() ? text : w + ": " + text);
    }
    void item(CheckSeverity severity, const Place& p, const std::string& field, const std::string& text) {
        if (out_.item) out_.item({severity, p.file, p.inSite, p.record, field, text});
    }
    void say(CheckSeverity severity, const Place& p, const std::string& text, const std::string& field = "") {
        line(severity, p, text);
        item(severity, p, field, text);
    }
    void finding(const Place& p, const std::string& text) { say(CheckSeverity::Finding, p, text); }
    void note(const Place& p, const std::string& text) { say(CheckSeverity::Note, p, text); }
    void sound(const Place& p, const std::string& text) { say(CheckSeverity::Sound, p, text); }
    void trouble(const Place& p, const std::string& text) { say(CheckSeverity::Trouble, p, text); }

    // A record's findings, a line each; a long run of them in one line,
    // while each stays an item of its own.
    void findings(const Place& p, const std::vector<RecordFinding>& found) {
        if (found.size() <= LongRunOfFindings) {
            for (const RecordFinding& f : found) say(CheckSeverity::Finding, p, f.text, f.field);
            return;
        }
        line(CheckSeverity::Finding, p, std::to_string(found.size()) + " findings: " + Flags(found));
        for (const RecordFinding& f : found) item(CheckSeverity::Finding, p, f.field, f.text);
    }
    std::string in(const std::string& name) const { return InDirectory(dir_, name); }

    // The file opened for reading, or nothing when it cannot be: a finding
    // when the site lacks it or holds something else under its name,
    // trouble when it could not be read.
    std::unique_ptr<InputFile> open(const std::string& name) {
        auto opened = std::make_unique<InputFile>(in(name));
        const InputFile& file = *opened;
        switch (file.opened().status) {
            case Status::Ok: return opened;
            case Status::Missing: finding(site(name), "missing"); break;
            // What lies under the name is the site's to mend, the recorder's to
            // stumble on: a folder, a FIFO, a link another user planted.
            case Status::Directory:
            case Status::NotRegular:
            case Status::LinkRefused: finding(site(name), file.opened().message); break;
            default: trouble(site(name), file.opened().message); break;  // too large or unreadable
        }
        return nullptr;
    }

    // Reads record n (from 0) of a file being checked; false, said as
    // trouble, when it could not be read whole.
    bool readRecord(const InputFile& file, const std::string& name, std::uint64_t n, FileBytes& record) {
        const long long got = file.readAt(n * record.size(), record);
        if (got == static_cast<long long>(record.size())) return true;
        trouble(site(name), got < 0 ? "could not be read (" + std::string(std::strerror(errno)) + ")"
                                    : std::string("became shorter while it was checked"));
        return false;
    }

    std::vector<RecordFinding> recordFindings(FileKind kind, const FileBytes& record) {
        std::vector<RecordFinding> found = RecordFindings(kind, record);
        if (kind == FileKind::BandRates || kind == FileKind::ActiveBand) {
            BandRateTable t;
            std::copy_n(record.begin(), BandRateTable::Size, t.bytes.begin());
            for (RecordFinding& f : AreaCodeFindings(t)) found.push_back(std::move(f));
        }
        return found;
    }

    // A data file, read a record at a time: its size, each record's
    // findings. A one-record file's record is kept for checkActive.
    void checkDataFile(const DataFile& f) {
        const std::unique_ptr<InputFile> file = open(f.name);
        if (!file) return;
        readable_.insert(f.name);
        const std::uint64_t bytes = file->size();
        const std::size_t size = KindRecordSize(f.kind);
        const std::uint64_t records = bytes / size, rest = bytes % size;
        if (KindHoldsOneRecord(f.kind)) {
            if (bytes != size)
                finding(site(f.name), std::to_string(bytes) + " bytes, not one record of " + std::to_string(size));
        } else if (rest) {
            finding(site(f.name), std::to_string(bytes) + " bytes, not a whole number of " + std::to_string(size) +
                                      "-byte records (" + std::to_string(records) + " and " + std::to_string(rest) +
                                      " bytes)");
        }
        const std::uint64_t checked = WholeRecords(
            f.kind, static_cast<std::size_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::size_t>::max())));
        FileBytes record(size), last;
        std::vector<RecordFinding> found;
        for (std::uint64_t n = 0; n < checked; ++n) {
            if (!readRecord(*file, f.name, n, record)) return;
            // Runs of equal records (a file grown with zeros) cost a compare.
            if (n == 0 || record != last) {
                found = recordFindings(f.kind, record);
                last = record;
            }
            Place p = site(f.name);
            p.record = n + 1;
            p.recordInLine = !KindHoldsOneRecord(f.kind);
            findings(p, found);
            if (KindHoldsOneRecord(f.kind)) active_[f.name] = record;
        }
    }

    // An active rate file must be a copy of one table of its source file,
    // which is read a table at a time.
    void checkActive(const std::string& active, const std::string& source) {
        const auto a = active_.find(active);
        if (a == active_.end()) return;  // missing or short: already a finding
        const FileKind kind = *KindFromFileName(source);
        const std::size_t size = KindRecordSize(kind);
        if (readable_.count(source)) {
            const InputFile s(in(source));
            if (!s.ok()) {
                trouble(site(source), s.opened().message);
                return;
            }
            FileBytes table(size);
            for (std::uint64_t n = 0; n < s.size() / size; ++n) {
                if (!readRecord(s, source, n, table)) return;
                if (table != a->second) continue;
                std::string name;
                if (kind == FileKind::Rates) {
                    RateTable t;
                    std::copy_n(table.begin(), size, t.bytes.begin());
                    name = t.name();
                } else {
                    BandRateTable t;
                    std::copy_n(table.begin(), size, t.bytes.begin());
                    name = t.name();
                }
                sound(site(active), "table " + std::to_string(n + 1) + " of " + source + " (\"" + name + "\")");
                return;
            }
        }
        finding(site(active), "matches no table of " + source);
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
                finding(outside("V.HLP"), "missing (not in " + (dir_.empty() ? std::string(".") : dir_) +
                                              ", nor where voskutil looks for it)");
                return;
            }
            path = *found;
        }
        HelpFile help;
        const HelpFileOpen opened = help.open(path);
        if (!opened.ok()) {
            // What kept the file from being read at all is trouble; what is
            // wrong with the file itself is a finding.
            const bool unread = opened.status != Status::Missing && opened.status != Status::Malformed &&
                                opened.status != Status::NotRegular && opened.status != Status::TooLarge;
            if (unread) trouble(at(path), opened.message);
            else finding(at(path), opened.message);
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
                    finding(at(path), "topic " + std::to_string(topic) + " ends inside a cross-reference");
                    ++bad;
                    break;
                }
                const int target = (*text)[i + 1] | ((*text)[i + 2] << 8);
                ++refs;
                i += 2;
                if (!help.hasText(target)) {
                    finding(at(path), "topic " + std::to_string(topic) + " refers to topic " + std::to_string(target) +
                                          ", which has no text");
                    ++bad;
                }
            }
        }
        for (int topic : FieldTopics())
            if (!help.hasText(topic))
                finding(at(path), "no topic " + std::to_string(topic) + ", which F1 shows on the editors' fields");
        if (!bad)
            sound(at(path), std::to_string(topics) + (topics == 1 ? " topic, " : " topics, ") + std::to_string(refs) +
                                " cross-references, all resolving");
    }

    void checkTrafficTable() {
        std::vector<std::string> dirs{dir_.empty() ? std::string(".") : dir_};
        for (const std::string& d : CcsSearchDirectories())
            if (d != ".") dirs.push_back(d);
        const std::string path = FindCcsFileIn(dirs);
        if (path.empty()) {
            finding(outside("CCS.DAT"), "missing (not in " + dirs.front() + ", nor where ccscalc looks for it)");
            return;
        }
        const CcsLoadResult load = LoadCcsTableFile(path);
        if (!load.ok()) {
            // What ccscalc would refuse is a finding; a file that could not be
            // read has not been checked.
            const bool unread = load.status == Status::ReadFailed || load.status == Status::Unreadable;
            if (unread) trouble(at(path), CcsHaltLine(load));
            else finding(at(path), CcsHaltLine(load));
            return;
        }
        const CcsTable& t = load.table;
        if (load.entriesRead < CcsEntries)
            finding(at(path), std::to_string(load.entriesRead) + " entries, not " + std::to_string(CcsEntries));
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
                finding(at(path), "entry " + std::to_string(n) + " (" + Number(t.entry(n), "%g") +
                                      " CCS) is not above entry " + std::to_string(n - 1) + " (" +
                                      Number(t.entry(n - 1), "%g") + " CCS)");
        } else {
            finding(at(path),
                    std::to_string(falling.size()) + " entries are not above the entry before them: " + Runs(falling));
        }
        // A table for another grade of service serves the calculator as well.
        const std::string grade = "0.009 to 0.011 (1 in 100 within a tenth)";
        if (departing.size() <= LongRunOfFindings) {
            for (int n : departing)
                note(at(path), "entry " + std::to_string(n) + ": " + Number(t.entry(n), "%g") + " CCS on " +
                                   std::to_string(n) + (n == 1 ? " trunk" : " trunks") + " blocks " +
                                   Number(ErlangB(t.entry(n) / CcsPerErlang, n), "%.4f") +
                                   " of calls by Erlang B, not " + grade);
        } else {
            note(at(path), std::to_string(departing.size()) + " entries block " + Number(least, "%.4f") + " to " +
                               Number(most, "%.4f") + " of calls by Erlang B, not " + grade + ": " + Runs(departing));
        }
        if (departing.empty() && load.entriesRead)
            sound(at(path),
                  std::to_string(load.entriesRead) + " entries, each blocking 1 in 100 within a tenth by Erlang B");
    }

    std::string dir_;
    CheckNames names_;
    const CheckOutput& out_;
    CheckCounts counts_;
    std::set<std::string> readable_;           // data files opened
    std::map<std::string, FileBytes> active_;  // the record of each whole one-record file
};

const char* SeverityWord(CheckSeverity s) {
    switch (s) {
        case CheckSeverity::Finding: return "finding";
        case CheckSeverity::Note: return "note";
        case CheckSeverity::Sound: return "ok";
        case CheckSeverity::Trouble: break;
    }
    return "trouble";
}

}  // namespace

CheckCounts CheckSiteInto(const std::string& directory, CheckNames names, const CheckOutput& out) {
    return Checker(directory, names, out).run();
}

SiteCheck CheckSite(const std::string& directory, CheckNames names) {
    SiteCheck check;
    check.directory = directory;
    CheckOutput out;
    out.line = [&](CheckSeverity severity, const std::string& line) {
        switch (severity) {
            case CheckSeverity::Finding: check.findings.push_back(line); break;
            case CheckSeverity::Note: check.notes.push_back(line); break;
            case CheckSeverity::Sound: check.sound.push_back(line); break;
            case CheckSeverity::Trouble: check.trouble.push_back(line); break;
        }
    };
    out.item = [&](const CheckItem& item) { check.items.push_back(item); };
    CheckSiteInto(directory, names, out);
    return check;
}

std::string CheckItemJson(const std::string& site, const CheckItem& i) {
    std::string s = "{\"site\": " + JsonString(site.empty() ? "." : site);
    s += ", \"file\": " + (i.file.empty() ? std::string("null") : JsonString(i.file));
    s += ", \"record\": " + (i.record ? std::to_string(*i.record) : std::string("null"));
    s += ", \"field\": " + (i.field.empty() ? std::string("null") : JsonString(i.field));
    s += ", \"severity\": " + JsonString(SeverityWord(i.severity));
    return s + ", \"message\": " + JsonString(i.message) + "}";
}

std::string SiteCheckJson(const std::vector<SiteCheck>& checks) {
    std::string s = "[";
    bool first = true;
    for (const SiteCheck& check : checks)
        for (const CheckItem& i : check.items) {
            if (i.severity == CheckSeverity::Sound) continue;
            s += (first ? "\n  " : ",\n  ") + CheckItemJson(check.directory, i);
            first = false;
        }
    return s + (first ? "]\n" : "\n]\n");
}

}  // namespace vosk
