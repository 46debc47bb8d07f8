// Making the rate files (main menu entry C): the recorder prices calls with
// the one table in each of Rate1.dat, Rate2.dat, Rate3.dat and Rate5.dat, and
// this action copies a table the user picks from rates.dat (the first three)
// or rates2.dat (the last) into each of them, byte for byte.
//
// Four questions in a fixed order, each a pick list over its source's tables;
// Esc leaves that rate file exactly as it was (a missing one stays missing).
// A source that is there but cannot be read (a directory, no permission,
// another user's symlink) is said so in a "WARNING" window before its
// questions, which it skips, leaving its rate files as they are.
// A chosen table replaces its rate file atomically, so at every moment the
// recorder finds either the old table or the new one, never an empty or torn
// file. A failure to read the chosen table or to replace the rate file ends
// the program with a "Runtime error" line (windows/RuntimeError); files written
// by earlier questions stay written. A rate file whose writer's lock cannot
// be had is no failed copy: nothing was tried, so the file stays as Esc
// would leave it, the maker says why (another program saving it, on the
// notice row; something in the way of its lock file, in a "WARNING" window)
// and the next question follows.
//
// The lists hold every table of their file, however many: a list is its
// number of whole records, and the text of a line is read from its record
// only when the pick list shows that row, so a file of any length opens at
// once and costs a page of reads per redraw.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "files/AtomicFile.h"
#include "rates/RecordFile.h"

#include "windows/Notice.h"

namespace vosk {

class Screen;

// The three lines written from the top left corner, each followed by a line
// break (two empty lines follow them).
inline constexpr std::array<std::string_view, 3> RateFileMakerLines = {
    "This is to make Rate1-Rate4    ",
    "Select proper table as needed  ",
    "Press ESC if Not to change!    ",
};

// One question: the pick list's header, the rate file it fills and whether
// its tables are the band type ones (rates2.dat) or the standard ones.
struct RateFileQuestion {
    std::string_view header;
    std::string_view target;
    bool band;
};

inline constexpr std::array<RateFileQuestion, 4> RateFileQuestions = {{
    {.header = "For Intra Lata, Intra State  Rate1: ", .target = "Rate1.dat", .band = false},
    {.header = "For Inter Lata, Intra State  Rate2: ", .target = "Rate2.dat", .band = false},
    {.header = "For Inter Lata, Inter State  Rate3: ", .target = "Rate3.dat", .band = false},
    {.header = "Occ rate table RATE5:", .target = "Rate5.dat", .band = true},
}};

// Where "Saved Rate1.dat" shows until the next key: row 4, free between the
// three lines and the pick list's window.
inline constexpr NoticePlace RateFileNoticePlace{
    .col = 1, .row = 4, .width = 75, .attr = MakeAttr(Colour::White, Colour::Blue)};

// The notice for a rate file another program holds the writer's lock of:
// "Rate2.dat is being saved by another program; not made".
std::string RateFileBusyNotice(std::string_view fileName);

// The menu's notice after a run that found no tables of a kind (a source
// that could not be read has said so in its own window instead).
inline constexpr std::string_view NoRateTablesNotice = "There are no rate tables yet: make them with A and B first";
inline constexpr std::string_view NoStandardTablesNotice =
    "There are no standard rate tables yet: make them with A first";
inline constexpr std::string_view NoBandTablesNotice = "There are no band type rate tables yet: make them with B first";

// Columns the table name takes at the start of a list line.
inline constexpr int RateListNameWidth = 21;

// A list line: the name left-aligned in 21 columns (blank-filled, cut at 21),
// then the description.
std::string RateListLine(std::string_view name, std::string_view description);

// The tables of one source file as a pick list sees them. The number of lines
// is the number of whole records when the list is made (0 for a missing,
// empty or unreadable file); line n stands for record n and reads its name
// and description when asked for. A record that has gone since (the file
// shrank) reads as a blank line. The lines read last are kept (at most
// LinesKept of them), so a pick list scrolling by one row reads one record.
class RateTableList {
public:
    RateTableList(std::string file, std::size_t recordSize);
    const std::string& file() const { return file_; }
    std::size_t recordSize() const { return recordSize_; }
    int size() const { return size_; }
    std::string line(int n) const;
    // How opening the file went: Ok, Missing, or why a file that is there
    // gave no list (its message e.g. "rates.dat is a directory").
    const Outcome& opened() const { return opened_; }
    // The file is there but gave no list.
    bool unreadable() const { return !opened_.ok() && opened_.status != Status::Missing; }

    static constexpr std::size_t LinesKept = 256;

private:
    std::string file_;
    std::size_t recordSize_;
    int size_ = 0;
    Outcome opened_;
    mutable std::unordered_map<int, std::string> kept_;
};

// Copies table number (1-based) of source, of recordSize bytes, into the
// rate file target, as the maker does: its bytes, byte for byte, replacing
// target atomically under target's writer's lock, a new file readable by
// others (the recorder may read it as another user). how says whether to
// write whatever target holds (the maker), only when target differs (then a
// target that already holds the table is left untouched: same inode, same
// modification time), or never (a dry run, which takes no lock).
enum class RateCopy { Always, WhenDifferent, CheckOnly };
struct RateCopyResult {
    // Not ok: the table could not be read (the source is missing, shorter,
    // unreadable); nothing was written.
    RecordReadResult read;
    // The save's outcome, when one was made (a failure: target as it was).
    Outcome saved;
    // target already held exactly the table (WhenDifferent, CheckOnly).
    bool unchanged = false;
    // Not ok when target could not be compared (WhenDifferent, CheckOnly):
    // it is there but cannot be read; nothing was written.
    Outcome compared;
    std::vector<std::uint8_t> table;
};
RateCopyResult CopyRateTable(const std::string& source, std::size_t recordSize, std::uint32_t number,
                             const std::string& target, RateCopy how = RateCopy::Always);

// The numbers (1-based) of the tables of source, of recordSize bytes, whose
// name is name exactly; not ok (Missing, or saying why) when the source
// could not be opened.
struct NamedTables : Outcome {
    std::vector<std::uint32_t> numbers;
};
NamedTables RateTablesNamed(const std::string& source, std::size_t recordSize, std::string_view name);

// The maker. One object lives as long as voskutil: lastPick, the line picked
// at the last question (0 for none), is not reset between runs, so the first
// question of a run starts on the line the band question of the previous run
// ended on (line 1 when that is 0 or beyond the standard list).
class RateFileMaker {
public:
    // One run of the action, on the current directory's files. Returns what
    // the main menu should say afterwards: empty, or which kind of table
    // there is none of yet (its lists were skipped) and how to make one.
    std::string run(Screen& screen);

    int lastPick() const { return lastPick_; }

private:
    void ask(Screen& screen, const RateTableList& list, const RateFileQuestion& question);
    void copyTable(Screen& screen, const RateTableList& list, int line, std::string_view target);

    int lastPick_ = 0;
};

}  // namespace vosk
