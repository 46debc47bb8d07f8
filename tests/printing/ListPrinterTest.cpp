#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printing/ListPrinter.h"
#include "tests/support/CapturePrinter.h"

namespace vosk {
namespace {

using testkit::CapturePrinter;

constexpr PrintDate March7th1991{7, 3, 1991};
const std::string SetupHeader = "                      Setup File List printed on  ";

std::string HeaderLine(const std::string& text, int page) {
    return text + "03/07/91         page " + std::to_string(page) + "\r\n\r\n";
}

// Prints n body lines "line 1" .. "line n", the last ended by EndList.
void PrintBody(ListPrinter& list, int n) {
    for (int i = 1; i <= n; ++i) {
        list.write("line ");
        list.write(std::to_string(i));
        if (i < n) list.NextListLine();
        else list.EndList();
    }
}

std::string Body(int from, int to) {
    std::string s;
    for (int i = from; i <= to; ++i) s += "line " + std::to_string(i) + "\r\n";
    return s;
}

TEST(ListPrinter, SeventeenLineListIsOnePageEndedByFormFeed) {
    CapturePrinter printer;
    ListPrinter list(March7th1991, printer);
    list.StartList(SetupHeader);
    PrintBody(list, 17);
    EXPECT_TRUE(printer.jobs.empty());  // nothing leaves before the list is finished
    ASSERT_TRUE(list.FinishList().ok());
    ASSERT_EQ(printer.jobs.size(), 1u);
    const std::string& job = printer.jobs[0];
    EXPECT_EQ(job, HeaderLine(SetupHeader, 1) + Body(1, 17) + "\f\r\n");
    // The header's fixed pieces where the recorder's paper expects them.
    EXPECT_EQ(job.substr(0, 50), SetupHeader);
    EXPECT_EQ(job.substr(50, 8), "03/07/91");
    EXPECT_EQ(job.substr(58, 14), "         page ");
    EXPECT_EQ(job.substr(72, 5), "1\r\n\r\n");
    EXPECT_EQ(list.lineCount(), 17);
}

TEST(ListPrinter, ListWithoutBodyIsHeaderEmptyLineAndFormFeed) {
    CapturePrinter printer;
    ListPrinter list(March7th1991, printer);
    const std::string comm = "                      COMM Port(s) Setup File List printed on  ";
    list.StartList(comm);
    ASSERT_TRUE(list.FinishList().ok());
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0], comm + "03/07/91         page 1\r\n\r\n\f\r\n");
}

TEST(ListPrinter, SixtySecondLineBreaksThePageWhenMoreFollow) {
    CapturePrinter printer;
    ListPrinter list(March7th1991, printer);
    list.StartList("H ");
    PrintBody(list, 64);
    ASSERT_TRUE(list.FinishList().ok());
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0],
              HeaderLine("H ", 1) + Body(1, 62) + "\f\r\n" + HeaderLine("H ", 2) + Body(63, 64) + "\f\r\n");
    EXPECT_EQ(list.pageNumber(), 2);
    EXPECT_EQ(list.lineCount(), 2);
}

TEST(ListPrinter, LastLineThatFillsThePageGivesNoFurtherBreak) {
    CapturePrinter printer;
    ListPrinter list(March7th1991, printer);
    list.StartList("H ");
    PrintBody(list, 62);
    ASSERT_TRUE(list.FinishList().ok());
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0], HeaderLine("H ", 1) + Body(1, 62) + "\f\r\n");
    EXPECT_EQ(list.pageNumber(), 1);
}

TEST(ListPrinter, PageTenIsPrintedWithoutPadding) {
    CapturePrinter printer;
    ListPrinter list(March7th1991, printer);
    list.StartList("H ");
    PrintBody(list, 9 * 62 + 1);
    ASSERT_TRUE(list.FinishList().ok());
    const std::string& job = printer.jobs.at(0);
    EXPECT_NE(job.find("\f\r\nH 03/07/91         page 10\r\n\r\nline 559\r\n\f\r\n"), std::string::npos);
    EXPECT_EQ(list.pageNumber(), 10);
}

TEST(ListPrinter, EveryListStartsAtPageOneAsItsOwnJob) {
    CapturePrinter printer;
    ListPrinter list(March7th1991, printer);
    list.StartList("A ");
    PrintBody(list, 70);
    ASSERT_TRUE(list.FinishList().ok());
    list.StartList("B ");
    PrintBody(list, 1);
    ASSERT_TRUE(list.FinishList().ok());
    ASSERT_EQ(printer.jobs.size(), 2u);
    EXPECT_EQ(printer.jobs[1], HeaderLine("B ", 1) + Body(1, 1) + "\f\r\n");
}

TEST(ListPrinter, FinishListReturnsThePrintersFailure) {
    CapturePrinter printer;
    printer.failures = 1;
    printer.failure = Outcome::Fail("Printer capture not ready: No such device or address");
    ListPrinter list(March7th1991, printer);
    list.StartList("H ");
    Outcome r = list.FinishList();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message, printer.failure.message);
    EXPECT_TRUE(printer.pendingJob().empty());  // the next list starts clean
}

TEST(PrintDate, PictureIsMonthDayYearInTwoDigits) {
    struct Case {
        PrintDate date;
        const char* text;
    };
    for (const Case& c : {Case{{7, 3, 1991}, "03/07/91"}, Case{{31, 12, 2026}, "12/31/26"},
                          Case{{1, 1, 2000}, "01/01/00"}, Case{{15, 10, 1905}, "10/15/05"}})
        EXPECT_EQ(FormatPrintDate(c.date), c.text) << c.date.year;
}

TEST(PrintDate, TakenFromTheLocalDateOfAMoment) {
    std::tm tm{};
    tm.tm_year = 91;
    tm.tm_mon = 2;
    tm.tm_mday = 7;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    PrintDate d = PrintDateOf(std::mktime(&tm));
    EXPECT_EQ(d.day, 7);
    EXPECT_EQ(d.month, 3);
    EXPECT_EQ(d.year, 1991);
}

}  // namespace
}  // namespace vosk
