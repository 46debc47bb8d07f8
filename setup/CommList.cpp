#include "setup/CommList.h"

#include "text/Padding.h"

namespace vosk {

namespace {

std::string Flag(bool v) { return v ? "Y" : "N"; }

std::string PortLine(int number, const CommPort& p) {
    std::string setup = p.setupText();
    for (char& c : setup) c = PrintableListChar(c);
    std::string s = "COM" + std::to_string(number);
    s += "  Enabled  " + Flag(p.enabled());
    s += "  Setup " + PadRight(setup, 4);
    s += "  DTR " + Flag(p.useDtr());
    s += "  CTS " + Flag(p.useCts());
    s += "  In buffer " + NumberInWidth(p.inBufferSize(), 5);
    s += "  Out buffer " + NumberInWidth(p.outBufferSize(), 5);
    return s;
}

}  // namespace

std::vector<std::string> commListLines(const CommRecord& record) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < CommPortCount; ++i) lines.push_back(PortLine(static_cast<int>(i) + 1, record.ports[i]));
    return lines;
}

void printCommList(const CommRecord& record, const ListLineSink& sink) {
    std::vector<std::string> lines = commListLines(record);
    for (std::size_t i = 0; i < lines.size(); ++i) sink(lines[i], i + 1 == lines.size());
}

}  // namespace vosk
