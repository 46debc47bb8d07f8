// vosktool check: a site folder looked over before the recorder starts. One
// line per finding: a data file missing or not of whole records, a value the
// editors would not take, an empty password, a record the editors' save
// check refuses, an active rate file that is no table of its source file,
// a help file that will not open or whose cross-references lead nowhere, a
// traffic table that will not load (as ccscalc would refuse it) or does not
// rise. More than a few findings in one record (or in the traffic table) are
// summed up in one line that flags each of them. Notes say what is worth
// knowing but is no fault: traffic table entries that Erlang B says do not
// block 1 call in 100 within a tenth (0.009 to 0.011), as a table made for
// another grade of service has. What could not be checked at all (a folder
// that does not exist, a file that could not be read) is trouble.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vosk {

struct SiteCheck {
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

// Checks the site in directory. The help file and the traffic table are
// taken from it, or else from where voskutil and ccscalc would find them.
SiteCheck CheckSite(const std::string& directory);

// The blocking of a traffic table entry that lies further than this from 1
// in 100 is noted.
inline constexpr double CcsGrade = 0.01;
inline constexpr double CcsGradeTolerance = 0.001;

// More findings than this in one record are summed up in one line.
inline constexpr std::size_t LongRunOfFindings = 5;

}  // namespace vosk
