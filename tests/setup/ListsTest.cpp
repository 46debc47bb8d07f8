#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/ListPrinter.h"
#include "setup/CommList.h"
#include "setup/SetupList.h"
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

// A record of any bytes, as a file from elsewhere may hold: byte i is
// fill ^ (i * step), low 8 bits.
template <class Bytes>
Bytes Filled(std::uint8_t fill, unsigned step) {
    Bytes b{};
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(fill ^ (i * step));
    return b;
}
SetupRecord SetupFilled(std::uint8_t fill, unsigned step) {
    SetupRecord r;
    r.bytes = Filled<decltype(r.bytes)>(fill, step);
    return r;
}
CommRecord CommFilled(std::uint8_t fill, unsigned step) {
    return CommRecord::fromBytes(Filled<std::array<std::uint8_t, CommRecord::Size>>(fill, step));
}

// The whole job a list prints, its frame included.
std::string PrintedJob(std::string_view header, const std::function<void(const ListLineSink&)>& print) {
    CapturePrinter printer;
    ListPrinter list(PrintDate{7, 3, 1991}, printer);
    list.StartList(header);
    print(ListPrinterSink(list));
    EXPECT_TRUE(list.FinishList());
    return printer.jobs.empty() ? std::string() : printer.jobs[0];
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

// Odd values of every field (empty and over-long texts, control bytes, the
// widest numbers, booleans that are neither 0 nor 1) print byte for byte as
// these jobs, frame included.
TEST(SetupList, RecordsOfAnyBytesPrintExactlyTheseJobs) {
    struct Case {
        const char* what;
        SetupRecord record;
        std::string job;
    };
    // clang-format off
    const Case cases[] = {
        {"all bytes 0", SetupFilled(0x00, 0),
         "                      Setup File List printed on  03/07/91         page 1\r\n"
         "\r\n"
         "Password  --------- **********     Switch Password ----- **********\r\n"
         "Min. Call Dur. ------- 0           1-900 Cost per call   ------   0\r\n"
         "Exchg 1 Trap Num. --  0           Exchg 1 Trap Cost -----------  0\r\n"
         "Exchg 2 Trap Num. --  0           Exchg 2 Trap Cost -----------  0\r\n"
         "Fed Tax on calls   -   0           State Tax on calls ---------   0\r\n"
         "Local Tax on calls -   0           CBB Markup %   -------------   0\r\n"
         "Local Information  -   0           Long DIst Information  -----  0\r\n"
         "Operator Sur Chg. --   0           Use Printer    -------------   N \r\n"
         "Trace Flag  --------   ?           COM  Port # ----------------0\r\n"
         "ACD Enabled ---------  N           Use ACD Activity Codes -----   N \r\n"
         "Code 1 Name -                      Code 2 Name ---------           \r\n"
         "Code Length ---------  0           First Code Length   ---------- 0\r\n"
         "Measured Service ----  N           Band Type     ---------------- 0\r\n"
         "Count Internal ------  N           PBX Access Code 1   ---------- 0\r\n"
         "PBX Access Code 2  ---- 0          PBX Access Code 3   ---------- 0\r\n"
         "PBX Access Code 4  ---- 0          PBX Access Code 5   ---------- 0\r\n"
         "Days to Retain CDR --   0          Days to retain ACD  ----------  0\r\n"
         "\f\r\n"},
        {"all bytes 0xFF", SetupFilled(0xFF, 0),
         "                      Setup File List printed on  03/07/91         page 1\r\n"
         "\r\n"
         "Password  --------- **********     Switch Password ----- **********\r\n"
         "Min. Call Dur. -------255           1-900 Cost per call   ------ 65535\r\n"
         "Exchg 1 Trap Num. -- 65535           Exchg 1 Trap Cost ----------- 65535\r\n"
         "Exchg 2 Trap Num. -- 65535           Exchg 2 Trap Cost ----------- 65535\r\n"
         "Fed Tax on calls   - 65535           State Tax on calls --------- 65535\r\n"
         "Local Tax on calls - 65535           CBB Markup %   ------------- 65535\r\n"
         "Local Information  - 65535           Long DIst Information  -----  65535\r\n"
         "Operator Sur Chg. -- 65535           Use Printer    -------------   Y \r\n"
         "Trace Flag  --------   \xFF           COM  Port # ----------------255\r\n"
         "ACD Enabled ---------  Y           Use ACD Activity Codes -----   Y \r\n"
         "Code 1 Name - \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF           Code 2 Name --------- \xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\r\n"
         "Code Length --------- 255           First Code Length   ---------- 255\r\n"
         "Measured Service ----  Y           Band Type     ----------------255\r\n"
         "Count Internal ------  Y           PBX Access Code 1   ----------65535\r\n"
         "PBX Access Code 2  ----65535          PBX Access Code 3   ----------65535\r\n"
         "PBX Access Code 4  ----65535          PBX Access Code 5   ----------65535\r\n"
         "Days to Retain CDR -- 65535          Days to retain ACD  ----------65535\r\n"
         "\f\r\n"},
        {"byte i = 0x5A ^ 37i", SetupFilled(0x5A, 37),
         "                      Setup File List printed on  03/07/91         page 1\r\n"
         "\r\n"
         "Password  --------- **********     Switch Password ----- **********\r\n"
         "Min. Call Dur. -------187           1-900 Cost per call   ------ 2420\r\n"
         "Exchg 1 Trap Num. -- 29020           Exchg 1 Trap Cost ----------- 12042\r\n"
         "Exchg 2 Trap Num. -- 58816           Exchg 2 Trap Cost ----------- 21438\r\n"
         "Fed Tax on calls   - 50978           State Tax on calls --------- 48536\r\n"
         "Local Tax on calls - 27478           CBB Markup %   ------------- 8460\r\n"
         "Local Information  - 40954           Long DIst Information  -----  21936\r\n"
         "Operator Sur Chg. -- 878           Use Printer    -------------   Y \r\n"
         "Trace Flag  --------   \xF9           COM  Port # ----------------146\r\n"
         "ACD Enabled ---------  Y           Use ACD Activity Codes -----   Y \r\n"
         "Code 1 Name - \xAC" "A??\xD0\xF5\x8E\xA3" "D?           Code 2 Name --------- \xD7\xE8\x8D\xA6{?1\xCA\xEF\x80\r\n"
         "Code Length --------- 165           First Code Length   ---------- 126\r\n"
         "Measured Service ----  Y           Band Type     ----------------52\r\n"
         "Count Internal ------  Y           PBX Access Code 1   ----------34786\r\n"
         "PBX Access Code 2  ----32088          PBX Access Code 3   ----------11030\r\n"
         "PBX Access Code 4  ----57804          PBX Access Code 5   ----------24506\r\n"
         "Days to Retain CDR -- 50733          Days to retain ACD  ----------2167\r\n"
         "\f\r\n"},
        {"byte i = 11i", SetupFilled(0x00, 11),
         "                      Setup File List printed on  03/07/91         page 1\r\n"
         "\r\n"
         "Password  --------- **********     Switch Password ----- **********\r\n"
         "Min. Call Dur. -------143           1-900 Cost per call   ------ 65010\r\n"
         "Exchg 1 Trap Num. -- 42394           Exchg 1 Trap Cost ----------- 48048\r\n"
         "Exchg 2 Trap Num. -- 53702           Exchg 2 Trap Cost ----------- 59356\r\n"
         "Fed Tax on calls   - 4872           State Tax on calls --------- 10526\r\n"
         "Local Tax on calls - 16180           CBB Markup %   ------------- 21834\r\n"
         "Local Information  - 27488           Long DIst Information  -----  33142\r\n"
         "Operator Sur Chg. -- 38796           Use Printer    -------------   Y \r\n"
         "Trace Flag  --------   \xAD           COM  Port # ----------------184\r\n"
         "ACD Enabled ---------  Y           Use ACD Activity Codes -----   Y \r\n"
         "Code 1 Name - \xAA\xB5\xC0\xCB\xD6\xE1\xEC\xF7??           Code 2 Name --------- #.9DOZep{\x86\r\n"
         "Code Length --------- 145           First Code Length   ---------- 156\r\n"
         "Measured Service ----  Y           Band Type     ----------------178\r\n"
         "Count Internal ------  Y           PBX Access Code 1   ----------54216\r\n"
         "PBX Access Code 2  ----59870          PBX Access Code 3   ----------65524\r\n"
         "PBX Access Code 4  ----5386          PBX Access Code 5   ----------11040\r\n"
         "Days to Retain CDR -- 42137          Days to retain ACD  ----------36483\r\n"
         "\f\r\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PrintedJob(SetupListHeader, [&](const ListLineSink& sink) { printSetupList(c.record, sink); }),
                  c.job);
    }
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

TEST(CommList, RecordsOfAnyBytesPrintExactlyTheseJobs) {
    struct Case {
        const char* what;
        CommRecord record;
        std::string job;
    };
    // clang-format off
    const Case cases[] = {
        {"all bytes 0", CommFilled(0x00, 0),
         "                      COMM Port(s) Setup File List printed on  03/07/91         page 1\r\n"
         "\r\n"
         "COM1  Enabled  N  Setup       DTR N  CTS N  In buffer     0  Out buffer     0\r\n"
         "COM2  Enabled  N  Setup       DTR N  CTS N  In buffer     0  Out buffer     0\r\n"
         "COM3  Enabled  N  Setup       DTR N  CTS N  In buffer     0  Out buffer     0\r\n"
         "COM4  Enabled  N  Setup       DTR N  CTS N  In buffer     0  Out buffer     0\r\n"
         "\f\r\n"},
        {"all bytes 0xFF", CommFilled(0xFF, 0),
         "                      COMM Port(s) Setup File List printed on  03/07/91         page 1\r\n"
         "\r\n"
         "COM1  Enabled  Y  Setup \xFF\xFF\xFF\xFF  DTR Y  CTS Y  In buffer 65535  Out buffer 65535\r\n"
         "COM2  Enabled  Y  Setup \xFF\xFF\xFF\xFF  DTR Y  CTS Y  In buffer 65535  Out buffer 65535\r\n"
         "COM3  Enabled  Y  Setup \xFF\xFF\xFF\xFF  DTR Y  CTS Y  In buffer 65535  Out buffer 65535\r\n"
         "COM4  Enabled  Y  Setup \xFF\xFF\xFF\xFF  DTR Y  CTS Y  In buffer 65535  Out buffer 65535\r\n"
         "\f\r\n"},
        {"byte i = 0x5A ^ 37i", CommFilled(0x5A, 37),
         "                      COMM Port(s) Setup File List printed on  03/07/91         page 1\r\n"
         "\r\n"
         "COM1  Enabled  Y  Setup ??5\xCE  DTR Y  CTS Y  In buffer  6002  Out buffer 52520\r\n"
         "COM2  Enabled  Y  Setup \xBB\\q?  DTR Y  CTS Y  In buffer 21438  Out buffer  2420\r\n"
         "COM3  Enabled  Y  Setup \xC7\x98\xBDV  DTR Y  CTS Y  In buffer 40954  Out buffer 21936\r\n"
         "COM4  Enabled  Y  Setup ?$\xF9\x92  DTR Y  CTS Y  In buffer 56070  Out buffer 37372\r\n"
         "\f\r\n"},
        {"byte i = 11i", CommFilled(0x00, 11),
         "                      COMM Port(s) Setup File List printed on  03/07/91         page 1\r\n"
         "\r\n"
         "COM1  Enabled  Y  Setup       DTR Y  CTS Y  In buffer 25432  Out buffer 31086\r\n"
         "COM2  Enabled  Y  Setup \x8F\x9A\xA5\xB0  DTR Y  CTS Y  In buffer 59356  Out buffer 65010\r\n"
         "COM3  Enabled  Y  Setup ?\?)4  DTR Y  CTS Y  In buffer 27488  Out buffer 33142\r\n"
         "COM4  Enabled  Y  Setup \x97\xA2\xAD\xB8  DTR Y  CTS Y  In buffer 61412  Out buffer  1530\r\n"
         "\f\r\n"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PrintedJob(CommListHeader, [&](const ListLineSink& sink) { printCommList(c.record, sink); }), c.job);
    }
}

}  // namespace
}  // namespace vosk
