// The page frame of voskutil's printed lists: the header with the list's
// title, the print date and the page number, the line count, the page breaks
// and the closing form feed. An editor supplies only its header text and its
// body lines, which it writes in pieces with write() and ends with
// NextListLine() (every line but the last) or EndList() (the last).
//
// Invariants: a page holds the header, one empty line and at most 62 body
// lines; page number and line count are set afresh by every StartList(), so
// nothing carries over between lists. Lines end with CR LF. FinishList() ends
// the printer's job, so each list reaches the printer when it is finished.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "printing/Printer.h"

namespace vosk {

// The date printed in list headers: read once at start-up, so a run that
// passes midnight prints its start date.
struct PrintDate {
    int day = 1;
    int month = 1;
    int year = 1970;
};

// The local date of a moment (e.g. Screen::now() at start-up).
PrintDate PrintDateOf(std::time_t when);

// "mm/dd/yy": two digits each, the year's last two.
std::string FormatPrintDate(const PrintDate& date);

// Body lines per page before the page breaks.
inline constexpr int ListLinesPerPage = 62;

class ListPrinter {
public:
    ListPrinter(PrintDate date, Printer& printer);

    // Begins a list: page 1, line count 0, the header.
    void StartList(std::string_view header);
    // Text of the current body line, in as many pieces as the caller likes.
    void write(std::string_view text) { printer_.write(text); }
    // Ends a body line that is not the last; breaks the page when it is full.
    void NextListLine();
    // Ends the last body line; never breaks the page. Not called for a list
    // without body lines.
    void EndList();
    // Form feed, CR LF, and the job goes to the printer.
    Outcome FinishList();

    std::int16_t pageNumber() const { return pageNumber_; }
    std::uint8_t lineCount() const { return lineCount_; }
    const PrintDate& printDate() const { return date_; }

private:
    void printHeader();

    PrintDate date_;
    Printer& printer_;
    std::string header_;           // of the list in progress
    std::int16_t pageNumber_ = 1;  // wraps as the 16-bit counter it is
    std::uint8_t lineCount_ = 0;   // body lines on the current page
};

}  // namespace vosk
