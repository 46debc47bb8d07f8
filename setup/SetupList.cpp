#include "setup/SetupList.h"

#include "text/Padding.h"

namespace vosk {

namespace {

const std::string Masked(10, '*');

std::string In(long long n, int width) { return NumberInWidth(n, width); }
std::string AsIs(long long n) { return std::to_string(n); }
std::string YesNo(bool v) { return v ? " Y " : " N "; }

// A record's text as it may be printed (no control bytes).
std::string Printable(std::string text) {
    for (char& c : text) c = PrintableListChar(c);
    return text;
}

std::string Line(std::string_view leftLabel, const std::string& leftValue, std::string_view rightLabel,
                 const std::string& rightValue) {
    std::string s(leftLabel);
    s += leftValue;
    s += rightLabel;
    s += rightValue;
    return s;
}

}  // namespace

std::vector<std::string> setupListLines(const SetupRecord& r) {
    return {
        Line("Password  --------- ", Masked, "     Switch Password ----- ", Masked),
        Line("Min. Call Dur. -------", In(r.minCallTenths(), 2), "           1-900 Cost per call   ------ ",
             In(r.cost900PerMinute(), 3)),
        Line("Exchg 1 Trap Num. -- ", In(r.exchange1Trap(), 2), "           Exchg 1 Trap Cost ----------- ",
             In(r.exchange1TrapCost(), 2)),
        Line("Exchg 2 Trap Num. -- ", In(r.exchange2Trap(), 2), "           Exchg 2 Trap Cost ----------- ",
             In(r.exchange2TrapCost(), 2)),
        Line("Fed Tax on calls   - ", In(r.federalTax(), 3), "           State Tax on calls --------- ",
             In(r.stateTax(), 3)),
        Line("Local Tax on calls - ", In(r.localTax(), 3), "           CBB Markup %   ------------- ",
             In(r.cbbMarkup(), 3)),
        Line("Local Information  - ", In(r.localInfoCharge(), 3), "           Long DIst Information  -----  ",
             AsIs(r.longDistInfoCharge())),
        Line("Operator Sur Chg. -- ", In(r.operatorSurcharge(), 3), "           Use Printer    -------------  ",
             YesNo(r.usePrinter())),
        Line("Trace Flag  --------   ", std::string(1, PrintableListChar(r.traceFlag())),
             "           COM  Port # ----------------", AsIs(r.comPort())),
        Line("ACD Enabled --------- ", YesNo(r.acdEnabled()) + "    ", "      Use ACD Activity Codes -----  ",
             YesNo(r.acdActivityCodes())),
        Line("Code 1 Name - ", PadLeft(Printable(r.code1Name()), 10), "           Code 2 Name --------- ",
             PadLeft(Printable(r.code2Name()), 10)),
        Line("Code Length --------- ", In(r.accountCodeLength(), 2), "           First Code Length   ---------- ",
             AsIs(r.firstCodeLength())),
        Line("Measured Service ---- ", YesNo(r.measuredService()), "          Band Type     ----------------",
             In(r.bandType(), 2)),
        Line("Count Internal ------ ", YesNo(r.countInternal()), "          PBX Access Code 1   ----------",
             In(r.pbxAccessCodes(0), 2)),
        Line("PBX Access Code 2  ----", In(r.pbxAccessCodes(1), 2), "          PBX Access Code 3   ----------",
             In(r.pbxAccessCodes(2), 2)),
        Line("PBX Access Code 4  ----", In(r.pbxAccessCodes(3), 2), "          PBX Access Code 5   ----------",
             In(r.pbxAccessCodes(4), 2)),
        Line("Days to Retain CDR -- ", In(r.cdrRetainDays(), 3), "          Days to retain ACD  ----------",
             In(r.acdRetainDays(), 3)),
    };
}

void printSetupList(const SetupRecord& record, const ListLineSink& sink) {
    std::vector<std::string> lines = setupListLines(record);
    for (std::size_t i = 0; i < lines.size(); ++i) sink(lines[i], i + 1 == lines.size());
}

}  // namespace vosk
