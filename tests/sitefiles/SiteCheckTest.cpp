// vosktool check on a site folder: one line for each kind of finding, long
// runs summed up, departures from 1 in 100 as notes, the tables the active
// rate files are named, trouble apart, and a clean site gives none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "ccs/CcsTable.h"
#include "ccs/ErlangB.h"
#include "files/FilePlaces.h"
#include "help/HelpCompiler.h"
#include "rates/BandRateTable.h"
#include "rates/RateTable.h"
#include "setup/CommRecord.h"
#include "setup/SetupRecord.h"
#include "sitefiles/SiteCheck.h"
#include "tests/setup/TestFiles.h"

namespace vosk {
namespace {

using testing::Bytes;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

template <class Rec>
Bytes Image(const Rec& r) {
    return Bytes(r.bytes.begin(), r.bytes.end());
}

RateTable Table(const char* name) {
    RateTable t;
    t.setName(name);
    t.setCol1(1, 25);
    return t;
}

// A sound site: every file present and whole, every value one the editors
// take, Rate1..3 and Rate5 copies of tables, the help file and traffic table
// the build makes.
void WriteSoundSite(const TempDir& dir) {
    WriteBytes(dir.file("sup.dat"), Image(newSetup("quindort", "Tin Marvel")));
    const auto comm = newComm().toBytes();
    WriteBytes(dir.file("vcomm.dat"), Bytes(comm.begin(), comm.end()));
    Bytes rates = Image(Table("LOCAL"));
    const Bytes second = Image(Table("LONG"));
    rates.insert(rates.end(), second.begin(), second.end());
    WriteBytes(dir.file("rates.dat"), rates);
    WriteBytes(dir.file("Rate1.dat"), Image(Table("LOCAL")));
    WriteBytes(dir.file("Rate2.dat"), second);
    WriteBytes(dir.file("Rate3.dat"), second);
    BandRateTable band;
    band.setName("BANDS");
    band.setAreaCode(1, 1, 212);
    WriteBytes(dir.file("rates2.dat"), Image(band));
    WriteBytes(dir.file("Rate5.dat"), Image(band));
    WriteBytes(dir.file("V.HLP"), ReadBytes(std::string(VOSK_BINARY_DIR) + "/V.HLP"));
    WriteBytes(dir.file("CCS.DAT"), ReadBytes(std::string(VOSK_BINARY_DIR) + "/CCS.DAT"));
}

TEST(SiteCheck, ASoundSiteHasNoFindingAndNamesItsActiveTables) {
    TempDir dir;
    WriteSoundSite(dir);
    const SiteCheck check = CheckSite(dir.path());
    EXPECT_TRUE(check.findings.empty()) << ::testing::PrintToString(check.findings);
    EXPECT_TRUE(check.notes.empty()) << ::testing::PrintToString(check.notes);
    EXPECT_TRUE(check.trouble.empty()) << ::testing::PrintToString(check.trouble);
    const std::string d = dir.path() + "/";
    ASSERT_GE(check.sound.size(), 4u);
    const std::vector<std::string> named(check.sound.begin(), check.sound.begin() + 4);
    EXPECT_EQ(named, (std::vector<std::string>{d + "Rate1.dat: table 1 of rates.dat (\"LOCAL\")",
                                               d + "Rate2.dat: table 2 of rates.dat (\"LONG\")",
                                               d + "Rate3.dat: table 2 of rates.dat (\"LONG\")",
                                               d + "Rate5.dat: table 1 of rates2.dat (\"BANDS\")"}));
}

TEST(SiteCheck, EachFindingHasItsLine) {
    TempDir dir;
    WriteSoundSite(dir);
    // Values outside what the editors allow, an empty password, both CDR
    // and ACD off.
    SetupRecord setup = newSetup("quindort", "");
    setup.setExchange1Trap(1000);
    setup.setCdrEnabled(false);
    setup.setAcdEnabled(false);
    // Bytes no editor writes: usePrinter (offset 38) 2, the length byte of
    // code1Name (offset 61, 10 characters) 12.
    Bytes setupBytes = Image(setup);
    setupBytes[38] = 2;
    setupBytes[61] = 12;
    WriteBytes(dir.file("sup.dat"), setupBytes);
    // Buffers over 15000 in all; COM2's enabled byte (offset 12 + 5) 3.
    CommRecord comm = newComm();
    comm.ports[1].setOutBufferSize(6000);
    const auto commBytes = comm.toBytes();
    Bytes commImage(commBytes.begin(), commBytes.end());
    commImage[17] = 3;
    WriteBytes(dir.file("vcomm.dat"), commImage);
    // Not a whole number of records; a missing file; a copy of no table.
    Bytes bands = ReadBytes(dir.file("rates2.dat"));
    bands.resize(bands.size() + 10);
    WriteBytes(dir.file("rates2.dat"), bands);
    ::unlink(dir.file("Rate3.dat").c_str());
    WriteBytes(dir.file("Rate2.dat"), Image(Table("GONE")));
    // A cross-reference to a topic without text: topic 112's offset is -1.
    HelpCompileResult help = CompileHelp(
        "@width 72\n@lines 11\n@topic 111 Using\nSee {the next|112}\n"
        "@topic 112 Next\nText\n");
    ASSERT_TRUE(help.ok()) << help.message;
    const std::size_t topics = help.bytes[4] | (help.bytes[5] << 8), nameSize = help.bytes[10];
    const std::size_t entry112 = HelpHeaderSize + topics * nameSize + (112 - 1) * 6;
    for (std::size_t i = 0; i < 4; ++i) help.bytes[entry112 + i] = 0xFF;
    WriteBytes(dir.file("V.HLP"), help.bytes);
    // A traffic table that falls at entry 10 and blocks too much there.
    std::string table = TrafficTableText(0.01);
    const std::size_t line10 = [&] {
        std::size_t at = 0;
        for (int n = 1; n < 10; ++n) at = table.find('\n', at) + 1;
        return at;
    }();
    table.replace(line10, table.find('\r', line10) - line10, "1.00");
    WriteBytes(dir.file("CCS.DAT"), Bytes(table.begin(), table.end()));

    char entry9[32];
    std::snprintf(entry9, sizeof entry9, "%g", ParseCcsTable(table).table.entry(9));

    const SiteCheck check = CheckSite(dir.path());
    const std::string d = dir.path() + "/";
    EXPECT_EQ(check.findings,
              (std::vector<std::string>{
                  d + "sup.dat: Sw.Password is empty",
                  d + "sup.dat: Exchg1 Trap: 1000 is outside 111 to 999",
                  d + "sup.dat: Use Printer: byte 2 is neither 0 (N) nor 1 (Y)",
                  d + "sup.dat: Dis. Code 1: length byte 12 is above the 10 characters the record holds",
                  d + "sup.dat: Both ACD and CDR may NOT be Disabled",
                  d + "vcomm.dat: Enbable COM2: byte 3 is neither 0 (N) nor 1 (Y)",
                  d + "vcomm.dat: You have requested 16000 total bytes of buffer space; This total must be 15000 bytes "
                      "or less",
                  d + "rates2.dat: 1125 bytes, not a whole number of 1115-byte records (1 and 10 bytes)",
                  d + "Rate3.dat: missing",
                  d + "Rate2.dat: matches no table of rates.dat",
                  d + "V.HLP: topic 111 refers to topic 112, which has no text",
                  d + "CCS.DAT: entry 10 (1 CCS) is not above entry 9 (" + entry9 + " CCS)",
              }));
    // Blocking other than 1 in 100 is a note, which changes no answer.
    EXPECT_EQ(check.notes, (std::vector<std::string>{d + "CCS.DAT: entry 10: 1 CCS on 10 trunks blocks 0.0000 of calls "
                                                         "by Erlang B, not 0.009 to 0.011 (1 in 100 within a tenth)"}));
    EXPECT_TRUE(check.trouble.empty());
}

// More than a few findings in one record, or in the traffic table, are one
// line that flags each of them; a table for another grade of service gets a
// note, not a finding.
TEST(SiteCheck, LongRunsOfFindingsAreSummedUpInALine) {
    TempDir dir;
    WriteSoundSite(dir);
    RateTable t = Table("LOCAL");
    t.setCol3(1, 1000);  // 0 to 999
    t.setCol3(2, 1001);
    for (std::size_t row = 1; row <= 4; ++row) t.setCol2(row, -1000);  // -999 to 9999
    Bytes rates = Image(t);
    rates[0] = 30;  // the name's length byte, above its 17 characters
    const Bytes second = Image(Table("LONG"));
    rates.insert(rates.end(), second.begin(), second.end());
    WriteBytes(dir.file("rates.dat"), rates);
    WriteBytes(dir.file("Rate1.dat"), Bytes(rates.begin(), rates.begin() + 267));
    // Falling from entry 2 on, and far from 1 in 100.
    std::string falling;
    for (int n = 80; n >= 1; --n) falling += std::to_string(n) + "\r\n";
    WriteBytes(dir.file("CCS.DAT"), Bytes(falling.begin(), falling.end()));
    const SiteCheck check = CheckSite(dir.path());
    const std::string d = dir.path() + "/";
    EXPECT_EQ(check.findings,
              (std::vector<std::string>{
                  d + "rates.dat record 1: 8 findings: Name x2, Col2 Row 1, Col3 Row 1, Col2 Row 2, Col3 Row 2, "
                      "Col2 Row 3, Col2 Row 4",
                  d + "Rate1.dat: 8 findings: Name x2, Col2 Row 1, Col3 Row 1, Col2 Row 2, Col3 Row 2, Col2 Row 3, "
                      "Col2 Row 4",
                  d + "CCS.DAT: 79 entries are not above the entry before them: 2-80",
              }));
    ASSERT_EQ(check.notes.size(), 1u) << ::testing::PrintToString(check.notes);
    EXPECT_EQ(check.notes[0].rfind(d + "CCS.DAT: 80 entries block ", 0), 0u) << check.notes[0];
    EXPECT_NE(check.notes[0].find(" of calls by Erlang B, not 0.009 to 0.011 (1 in 100 within a tenth): 1-80"),
              std::string::npos)
        << check.notes[0];

    const std::string other = TrafficTableText(0.02);
    WriteSoundSite(dir);
    WriteBytes(dir.file("CCS.DAT"), Bytes(other.begin(), other.end()));
    const SiteCheck fifty = CheckSite(dir.path());
    EXPECT_TRUE(fifty.findings.empty()) << ::testing::PrintToString(fifty.findings);
    ASSERT_EQ(fifty.notes.size(), 1u);
    EXPECT_NE(fifty.notes[0].find("80 entries block 0.0199 to 0.0200 of calls"), std::string::npos) << fifty.notes[0];
}

// The help file's topics are counted, not taken from its highest number.
TEST(SiteCheck, TheHelpFileSaysHowManyTopicsItHolds) {
    TempDir dir;
    WriteSoundSite(dir);
    const HelpCompileResult help =
        CompileHelp("@width 72\n@lines 11\n@topic 111 Using\nSee {the last|160}\n@topic 160 Last\nText\n");
    ASSERT_TRUE(help.ok()) << help.message;
    WriteBytes(dir.file("V.HLP"), help.bytes);
    const SiteCheck check = CheckSite(dir.path());
    const std::string note = dir.path() + "/V.HLP: 2 topics, 1 cross-references, all resolving";
    EXPECT_NE(std::find(check.sound.begin(), check.sound.end(), note), check.sound.end())
        << ::testing::PrintToString(check.sound);
}

// What could not be checked is trouble, apart from the findings: a folder
// that is not there is said once; a file too large to read is not "missing".
TEST(SiteCheck, WhatCouldNotBeCheckedIsTrouble) {
    TempDir dir;
    const SiteCheck none = CheckSite(dir.file("no-such-site"));
    EXPECT_TRUE(none.findings.empty()) << ::testing::PrintToString(none.findings);
    EXPECT_EQ(none.trouble, std::vector<std::string>{dir.file("no-such-site") + ": no such folder"});
    WriteBytes(dir.file("plain"), Bytes{1});
    EXPECT_EQ(CheckSite(dir.file("plain")).trouble, std::vector<std::string>{dir.file("plain") + ": not a folder"});

    // A file of any size is read a record at a time: 65 MB of zero tables
    // (sparse: they cost nothing) are checked, not refused.
    WriteSoundSite(dir);
    ASSERT_EQ(::truncate(dir.file("rates2.dat").c_str(), 65 * 1024 * 1024), 0);
    const SiteCheck check = CheckSite(dir.path());
    EXPECT_TRUE(check.trouble.empty()) << ::testing::PrintToString(check.trouble);
    EXPECT_EQ(check.findings, std::vector<std::string>{dir.file("rates2.dat") +
                                                       ": 68157440 bytes, not a whole number of 1115-byte records "
                                                       "(61127 and 835 bytes)"});
}

// One area code in two bands of a band table, or twice in one band; the
// places left at 0 are no code.
TEST(SiteCheck, AnAreaCodeTwiceInABandTableIsAFinding) {
    TempDir dir;
    WriteSoundSite(dir);
    BandRateTable band;
    band.setName("BANDS");
    band.setAreaCode(2, 3, 415);
    band.setAreaCode(5, 22, 415);
    band.setAreaCode(1, 1, 212);
    band.setAreaCode(1, 30, 212);
    band.setAreaCode(12, 40, 907);  // once: no finding
    Bytes bands = Image(BandRateTable{});
    const Bytes second = Image(band);
    bands.insert(bands.end(), second.begin(), second.end());
    WriteBytes(dir.file("rates2.dat"), bands);
    WriteBytes(dir.file("Rate5.dat"), second);
    const SiteCheck check = CheckSite(dir.path());
    const std::string d = dir.path() + "/";
    EXPECT_EQ(check.findings,
              (std::vector<std::string>{
                  d + "rates2.dat record 2: Band 1 Area Codes 21-40: area code 212 twice in band 1 (places 1 and 30)",
                  d + "rates2.dat record 2: Band 5 Area Codes 21-40: area code 415 in band 2 (place 3) and "
                      "band 5 (place 22)",
                  d + "Rate5.dat: Band 1 Area Codes 21-40: area code 212 twice in band 1 (places 1 and 30)",
                  d + "Rate5.dat: Band 5 Area Codes 21-40: area code 415 in band 2 (place 3) and band 5 (place 22)",
              }));
    // Each is an item a script reads: the file in the site, the record, the field.
    std::vector<CheckItem> findings;
    for (const CheckItem& i : check.items)
        if (i.severity == CheckSeverity::Finding) findings.push_back(i);
    ASSERT_EQ(findings.size(), 4u);
    EXPECT_EQ(findings[1],
              (CheckItem{CheckSeverity::Finding, "rates2.dat", true, 2, "Band 5 Area Codes 21-40",
                         "Band 5 Area Codes 21-40: area code 415 in band 2 (place 3) and band 5 (place 22)"}));
    EXPECT_EQ(findings[3].file, "Rate5.dat");
    EXPECT_EQ(findings[3].record, 1u);
}

// The items keep every finding of a record that its line sums up, and the
// JSON gives each with nulls where it is about no record or field.
TEST(SiteCheck, ItemsHoldEachFindingAndTheJsonNamesWhereItIs) {
    TempDir dir;
    WriteSoundSite(dir);
    RateTable t = Table("LOCAL");
    for (std::size_t row = 1; row <= 6; ++row) t.setCol3(row, 1000);
    Bytes rates = Image(t);
    rates.push_back(0);
    WriteBytes(dir.file("rates.dat"), rates);
    const SiteCheck check = CheckSite(dir.path(), CheckNames::InSite);
    EXPECT_EQ(check.findings[0], "rates.dat: 268 bytes, not a whole number of 267-byte records (1 and 1 bytes)");
    EXPECT_EQ(check.findings[1],
              "rates.dat record 1: 6 findings: Col3 Row 1, Col3 Row 2, Col3 Row 3, Col3 Row 4, "
              "Col3 Row 5, Col3 Row 6");
    std::size_t inRecord = 0;
    for (const CheckItem& i : check.items) inRecord += i.file == "rates.dat" && i.record == 1u;
    EXPECT_EQ(inRecord, 6u);

    const SiteCheck none = CheckSite(dir.file("gone"), CheckNames::InSite);
    EXPECT_EQ(none.trouble, std::vector<std::string>{"no such folder"});
    const std::string json = SiteCheckJson({none, check});
    EXPECT_EQ(json.substr(0, json.find('\n', 2) + 1),
              "[\n  {\"site\": \"" + dir.file("gone") +
                  "\", \"file\": null, \"record\": null, \"field\": null, \"severity\": \"trouble\", "
                  "\"message\": \"no such folder\"},\n");
    EXPECT_NE(json.find("{\"site\": \"" + dir.path() +
                        "\", \"file\": \"rates.dat\", \"record\": null, \"field\": null, \"severity\": "
                        "\"finding\", \"message\": \"268 bytes, not a whole number of 267-byte records (1 and 1 "
                        "bytes)\"}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"record\": 1, \"field\": \"Col3 Row 6\", \"severity\": \"finding\", \"message\": "
                        "\"Col3 Row 6: 1000 is outside 0 to 999\"}"),
              std::string::npos)
        << json;
    EXPECT_EQ(json.find("\"ok\""), std::string::npos) << "sound lines are no findings";
    EXPECT_EQ(SiteCheckJson({}), "[]\n");
}

TEST(SiteCheck, AMissingSiteSaysSoForEveryFile) {
    TempDir dir;
    const SiteCheck check = CheckSite(dir.path());
    ASSERT_GE(check.findings.size(), 8u);
    EXPECT_EQ(check.findings[0], dir.path() + "/sup.dat: missing");
    EXPECT_EQ(check.findings[7], dir.path() + "/Rate5.dat: missing");
}

// A site folder without V.HLP is checked with the help file voskutil run
// there would open (beside the program), never with one that happens to lie
// in the folder vosktool is run from.
TEST(SiteCheck, HelpFileOfAnotherFolderIsNotTheSites) {
    TempDir site, elsewhere;
    WriteSoundSite(site);
    std::remove(site.file("V.HLP").c_str());
    WriteBytes(elsewhere.file("V.HLP"), Bytes{'n', 'o', 't', ' ', 'h', 'e', 'l', 'p'});
    char* before = ::getcwd(nullptr, 0);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(::chdir(elsewhere.path().c_str()), 0);
    const SiteCheck check = CheckSite(site.path());
    EXPECT_EQ(::chdir(before), 0);
    std::free(before);
    EXPECT_TRUE(check.findings.empty()) << ::testing::PrintToString(check.findings);
    const std::string helpNote = ProgramDirectory() + "/V.HLP: ";
    bool named = false;
    for (const std::string& note : check.sound) named = named || note.rfind(helpNote, 0) == 0;
    EXPECT_TRUE(named) << ::testing::PrintToString(check.sound);
}

}  // namespace
}  // namespace vosk
