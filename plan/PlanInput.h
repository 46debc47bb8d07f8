// The planner's input files: a CSV file (or standard input, "-") opened
// without hanging on it and under the link rules, read a bounded line at a
// time; and a small input file (shifts, need) read whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "files/Outcome.h"

namespace vosk {

// A CSV line longer than this is no group of a spreadsheet.
constexpr std::size_t kMaxPlanLine = 64 * 1024;

// What a source of lines gives each time it is asked: the next line,
// without its LF; no line, and ok, at the end; or, not ok, why nothing more
// can be read: TooLarge for a line longer than kMaxPlanLine, ReadFailed for
// a read that failed (systemError its errno).
struct InputLine : Outcome {
    std::optional<std::string> line;
};

// Lines of a file or of standard input, each without its LF, bounded.
class CsvLineReader {
public:
    explicit CsvLineReader(int fd) : fd_(fd) {}
    // The next line, the end or why not (InputLine). A last line without
    // its LF counts as a line.
    InputLine next();

private:
    int fd_;
    std::string buf_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

// Opens a CSV file without waiting on it (a FIFO with no writer must not
// hang the open); reading then waits for its data as a pipe's reader does.
// What it opened is read only under the link rules (files/LinkRule.h): a
// name another user planted is refused. "-" is standard input.
// The descriptor when ok, else why not (the system's words, or the link
// rule's).
struct OpenedCsv : Outcome {
    int fd = -1;
};
OpenedCsv OpenCsv(const std::string& path);

// A whole input file (a shifts or need file is a few lines), opened as
// OpenCsv opens it, or why not: its lines each ended with an LF, at most
// 16 MiB.
struct WholeFile : Outcome {
    std::string text;
};
WholeFile ReadWholeFile(const std::string& path);

}  // namespace vosk
