// Where a printed list's body lines go: one call per line with its text and
// whether it is the last. The list bodies know nothing of printers or pages;
// the editors hand them ListPrinterSink, tests a vector.
#pragma once

#include <functional>
#include <string_view>

#include "printing/ListPrinter.h"

namespace vosk {

using ListLineSink = std::function<void(std::string_view text, bool last)>;

// Writes each line to the list frame and ends it with NextListLine, the last
// with EndList.
inline ListLineSink ListPrinterSink(ListPrinter& list) {
    return [&list](std::string_view text, bool last) {
        list.write(text);
        if (last) list.EndList();
        else list.NextListLine();
    };
}

// A character of a record's text as it may go to the printer: control bytes
// (which a printer would take as commands) print as '?'.
inline char PrintableListChar(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u < 32 || u == 127) ? '?' : c;
}

}  // namespace vosk
