#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/CommList.h"
#include "setup/SetupList.h"
#include "printing/ListPrinter.h"
#include "tests/support/CapturePrinter.h"

namespace vosk {
namespace {

using testkit::CapturePrinter;

struct SinkLine {
    std::string text;
    bool last;
};

std::vector<SinkLine> Collect(const std::function<void(const ListLineSink&)>& print) {
    std::vector<SinkLine> got;
    print([&](std::string_view text, bool last) { got.push_back({std::string(text), last}); });
    return got;
}

// The list of a new record, column by column as it must be printed.
const std::vector<std::string> NewSetupList = {
    "Password  --------- **********     Switch Password ----- **********",
    "Min. Call Dur. ------- 1           1-900 Cost per call   ------  90",
    "Exchg 1 Trap Num. -- 976           Exchg 1 Trap Cost ----------- 90",
    "Exchg 2 Trap Num. -- 111           Exchg 2 Trap Cost -----------  0",
    "Fed Tax on calls   -   4           State Tax on calls ---------   3",
    "Local Tax on calls -   0           CBB Markup %   -------------  30",
    "Local Information  -  50           Long DIst Information  -----  50",
    "Operator Sur Chg. -- 123           Use Printer    -------------   Y ",
    "Trace Flag  --------   N           COM  Port # ----------------1",
    "ACD Enabled ---------  Y           Use ACD Activity Codes -----   N ",
    "Code 1 Name -     Code 1           Code 2 Name ---------     Code 2",
    "Code Length ---------  0           First Code Length   ---------- 0",
    "Measured Service ----  N           Band Type     ---------------- 0",
    "Count Internal ------  N           PBX Access Code 1   ---------- 0",
    "PBX Access Code 2  ---- 0          PBX Access Code 3   ---------- 0",
    "PBX Access Code 4  ---- 0          PBX Access Code 5   ---------- 0",
    "Days to Retain CDR --  31          Days to retain ACD  ---------- 31",
};

TEST(SetupList, ANewRecordPrintsItsSeventeenLinesExactly) {
    auto got = Collect([](const ListLineSink& sink) { printSetupList(newSetup("quindort", "Tin Marvel"), sink); });
    ASSERT_EQ(got.size(), 17u);
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(got[i].text, NewSetupList[i]);
        EXPECT_EQ(got[i].last, i == 16);
    }
}

TEST(SetupList, ValuesWiderThanTheirColumnsPrintInFullAndSecretsNever) {
    SetupRecord r = newSetup("x", "a much longer one");
    r.setFederalTax(12345);
    r.setLongDistInfoCharge(7);
    r.setMinCallTenths(255);
    r.setCode1Name("ABCDEFGHIJ");
    r.setCode2Name("ab\x1b\x0c");  // control bytes must not reach the printer as commands
    r.setTraceFlag('\0');
    r.setCdrRetainDays(999);
    std::vector<std::string> lines = setupListLines(r);
    EXPECT_EQ(lines[0], "Password  --------- **********     Switch Password ----- **********");
    EXPECT_EQ(lines[1].substr(0, 25), "Min. Call Dur. -------255");
    EXPECT_EQ(lines[4].substr(0, 26), "Fed Tax on calls   - 12345");
    EXPECT_EQ(lines[6].substr(lines[6].size() - 4), "-  7");  // as is, after the label's two blanks
    EXPECT_EQ(lines[8].substr(0, 24), "Trace Flag  --------   ?");
    EXPECT_EQ(lines[10], "Code 1 Name - ABCDEFGHIJ           Code 2 Name ---------       ab??");
    EXPECT_EQ(lines[16].substr(0, 25), "Days to Retain CDR -- 999");
}

TEST(SetupList, PrintsOnOnePageThroughTheListFrame) {
    CapturePrinter printer;
    ListPrinter list(PrintDate{7, 3, 1991}, printer);
    list.StartList(SetupListHeader);
    printSetupList(newSetup("quindort", "Tin Marvel"), ListPrinterSink(list));
    ASSERT_TRUE(list.FinishList());
    std::string want = "                      Setup File List printed on  03/07/91         page 1\r\n\r\n";
    for (const std::string& line : NewSetupList) want += line + "\r\n";
    want += "\f\r\n";
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0], want);
}

TEST(CommList, NamesEveryPortInFixedColumns) {
    CommRecord r = newComm();
    r.ports[1].setEnabled(true);
    r.ports[1].setUseDtr(true);
    r.ports[1].setSetupText("96");
    r.ports[1].setOutBufferSize(65535);
    r.ports[2].setUseCts(true);
    r.ports[2].setInBufferSize(5);
    r.ports[3].bytes[0] = 0;  // an empty setup text
    auto got = Collect([&](const ListLineSink& sink) { printCommList(r, sink); });
    const char* want[] = {
        "COM1  Enabled  Y  Setup 7030  DTR N  CTS N  In buffer 10000  Out buffer     0",
        "COM2  Enabled  Y  Setup 96    DTR Y  CTS N  In buffer     0  Out buffer 65535",
        "COM3  Enabled  N  Setup 7030  DTR N  CTS Y  In buffer     5  Out buffer     0",
        "COM4  Enabled  N  Setup       DTR N  CTS N  In buffer     0  Out buffer     0",
    };
    ASSERT_EQ(got.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].text, want[i]);
        EXPECT_EQ(got[i].last, i == 3);
    }
}

TEST(CommList, PrintsTheHeaderItsEmptyLineAndThePortsThroughTheListFrame) {
    CapturePrinter printer;
    ListPrinter list(PrintDate{25, 12, 2026}, printer);
    list.StartList(CommListHeader);
    printCommList(newComm(), ListPrinterSink(list));
    ASSERT_TRUE(list.FinishList());
    std::string want =
        "                      COMM Port(s) Setup File List printed on  12/25/26         page 1\r\n"
        "\r\n"
        "COM1  Enabled  Y  Setup 7030  DTR N  CTS N  In buffer 10000  Out buffer     0\r\n"
        "COM2  Enabled  N  Setup 7030  DTR N  CTS N  In buffer     0  Out buffer     0\r\n"
        "COM3  Enabled  N  Setup 7030  DTR N  CTS N  In buffer     0  Out buffer     0\r\n"
        "COM4  Enabled  N  Setup 7030  DTR N  CTS N  In buffer     0  Out buffer     0\r\n"
        "\f\r\n";
    ASSERT_EQ(printer.jobs.size(), 1u);
    EXPECT_EQ(printer.jobs[0], want);
}

}  // namespace
}  // namespace vosk
