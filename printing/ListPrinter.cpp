#include "printing/ListPrinter.h"

#include <cstdio>

namespace vosk {

namespace {
constexpr std::string_view CrLf = "\r\n";
constexpr std::string_view FormFeed = "\f";
}  // namespace

PrintDate PrintDateOf(std::time_t when) {
    std::tm tm{};
    if (!localtime_r(&when, &tm)) return {};
    return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

std::string FormatPrintDate(const PrintDate& date) {
    auto two = [](int n) {
        n %= 100;
        if (n < 0) n += 100;
        char buf[3] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), 0};
        return std::string(buf);
    };
    return two(date.month) + "/" + two(date.day) + "/" + two(date.year);
}

ListPrinter::ListPrinter(PrintDate date, Printer& printer) : date_(date), printer_(printer) {}

void ListPrinter::printHeader() {
    printer_.write(header_);
    printer_.write(FormatPrintDate(date_));
    printer_.write("         page ");
    printer_.write(std::to_string(pageNumber_));
    printer_.write(CrLf);
    printer_.write(CrLf);
}

void ListPrinter::StartList(std::string_view header) {
    header_ = std::string(header);
    pageNumber_ = 1;
    lineCount_ = 0;
    printHeader();
}

void ListPrinter::NextListLine() {
    printer_.write(CrLf);
    ++lineCount_;
    if (lineCount_ >= ListLinesPerPage) {
        printer_.write(FormFeed);
        printer_.write(CrLf);
        lineCount_ = 0;
        pageNumber_ = static_cast<std::int16_t>(pageNumber_ + 1);
        printHeader();
    }
}

void ListPrinter::EndList() {
    printer_.write(CrLf);
    ++lineCount_;
}

Outcome ListPrinter::FinishList() {
    printer_.write(FormFeed);
    printer_.write(CrLf);
    return printer_.endJob();
}

}  // namespace vosk
