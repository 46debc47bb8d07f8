// vosktool check: a site folder looked over before the recorder starts. One
// line per finding: a data file missing or not of whole records, a value the
// editors would not take, an empty password, a record the editors' save
// check refuses, an area code placed twice in a band table (in two bands, or
// twice in one), an active rate file that is no table of its source file, a
// help file that will not open or whose cross-references lead nowhere, a
// traffic table that will not load (as ccscalc would refuse it) or does not
// rise. More than a few findings in one record (or in the traffic table) are
// summed up in one line that flags each of them. Notes say what is worth
// knowing but is no fault: traffic table entries that Erlang B says do not
// block 1 call in 100 within a tenth (0.009 to 0.011), as a table made for
// another grade of service has. What could not be checked at all (a folder
// that does not exist, a file that could not be read) is trouble.
//
// Every line is also an item that says where it is (file, record, field),
// each finding on its own, for a script (SiteCheckJson). The data files are
// read a record at a time, so a file of any size costs a record's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vosk {

enum class CheckSeverity { Finding, Note, Sound, Trouble };

// One thing check says, where it is.
struct CheckItem {
    CheckSeverity severity = CheckSeverity::Finding;
    // The file as the site folder names it ("rates.dat"), or where it was
    // found outside the folder (inSite false: a help file beside the
    // program); empty for the folder itself.
    std::string file;
    bool inSite = true;
    std::optional<std::uint64_t> record;  // 1-based; none: the file as a whole
    std::string field;                    // empty: none
    std::string message;                  // what is found, without where
    bool operator==(const CheckItem&) const = default;
};

// How the lines name a file of the site: by its path ("/site/rates.dat"),
// or by its name alone, for lines that name the site before them.
enum class CheckNames { Paths, InSite };

struct SiteCheck {
    std::string directory;
    // Each finding, note, sound line and trouble on its own, in order.
    std::vector<CheckItem> items;
    // The lines, as printed.
    std::vector<std::string> findings;
    // Worth knowing, no fault.
    std::vector<std::string> notes;
    // What was found sound and is worth naming: which table each active rate
    // file is, which help file and traffic table were read.
    std::vector<std::string> sound;
    // What could not be checked, and why ("/site: no such folder", "sup.dat
    // could not be read (Permission denied)"); a folder that does not exist
    // is the one line.
    std::vector<std::string> trouble;
};

// Where a check's lines (with their severity) and items go as they are
// found, so that a check of files of any size and any number of findings
// costs a record's memory.
struct CheckOutput {
    std::function<void(CheckSeverity, const std::string& line)> line;
    std::function<void(const CheckItem&)> item;
};

// How many findings and troubles a check found.
struct CheckCounts {
    std::size_t findings = 0, trouble = 0;
};

// Checks the site in directory, handing on what it finds as it finds it.
// The help file and the traffic table are taken from the folder, or else
// from where voskutil and ccscalc would find them.
CheckCounts CheckSiteInto(const std::string& directory, CheckNames names, const CheckOutput& out);

// The same, gathered.
SiteCheck CheckSite(const std::string& directory, CheckNames names = CheckNames::Paths);

// The findings, notes and trouble of the checks as one JSON array of
// objects, one each: {"site", "file", "record", "field", "severity",
// "message"}, with null for a file, record or field a finding is not about;
// severity "finding", "note" or "trouble". Ends with a newline.
std::string SiteCheckJson(const std::vector<SiteCheck>& checks);
// One of those objects, for an item of the check of site.
std::string CheckItemJson(const std::string& site, const CheckItem& item);

// The blocking of a traffic table entry that lies further than this from 1
// in 100 is noted.
inline constexpr double CcsGrade = 0.01;
inline constexpr double CcsGradeTolerance = 0.001;

// More findings than this in one record are summed up in one line.
inline constexpr std::size_t LongRunOfFindings = 5;

}  // namespace vosk
