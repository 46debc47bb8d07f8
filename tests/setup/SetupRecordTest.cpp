#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>

#include "setup/SetupRecord.h"
#include "tests/setup/BadRecordFiles.h"
#include "tests/setup/TestFiles.h"

namespace vosk {
namespace {

using testing::Bytes;
using testing::Exists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// Writes text as a short string (length byte, then the characters) at offset.
void PutShort(Bytes& b, std::size_t at, const std::string& text) {
    b[at] = static_cast<std::uint8_t>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) b[at + 1 + i] = static_cast<std::uint8_t>(text[i]);
}

void PutWord(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void PutWordInto(SetupRecord& r, std::size_t at, unsigned v) {
    r.bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
    r.bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

Bytes ImageOf(const SetupRecord& r) { return Bytes(r.bytes.begin(), r.bytes.end()); }

TEST(SetupRecord, NewRecordByteForByte) {
    Bytes want(109, 0);
    PutShort(want, 0, "1");
    PutShort(want, 2, "quindort");
    want[13] = 1;
    PutWord(want, 14, 976);
    PutWord(want, 16, 90);
    PutWord(want, 18, 111);
    PutWord(want, 20, 0);
    PutWord(want, 22, 90);
    PutWord(want, 24, 4);
    PutWord(want, 26, 3);
    PutWord(want, 28, 0);
    PutWord(want, 30, 30);
    PutWord(want, 32, 50);
    PutWord(want, 34, 50);
    PutWord(want, 36, 123);
    want[38] = 1;
    want[39] = 'N';
    want[40] = 1;
    PutShort(want, 41, "xxxx");
    want[46] = 1;
    want[47] = 1;
    want[48] = 0;
    PutShort(want, 49, "Tin Marvel");
    PutShort(want, 61, "Code 1");
    PutShort(want, 72, "Code 2");
    PutWord(want, 105, 31);
    PutWord(want, 107, 31);
    EXPECT_EQ(ImageOf(newSetup("quindort", "Tin Marvel")), want);
}

TEST(SetupRecord, NewRecordCutsLongPasswordsAndTakesEmptyOnes) {
    SetupRecord r = newSetup("abcdefghijKLM", "");
    EXPECT_EQ(r.systemPassword(), "abcdefghij");
    EXPECT_EQ(r.bytes[2], 10);
    EXPECT_EQ(r.switchPassword(), "");
    EXPECT_EQ(r.bytes[49], 0);
}

// Each editable field: where it lives, how many bytes, and a setter and
// getter pair driven with a value whose bytes are easy to spot.
struct FieldCase {
    const char* name;
    std::size_t offset;
    Bytes stored;  // the bytes the value must leave at offset
    std::function<void(SetupRecord&)> set;
    std::function<bool(const SetupRecord&)> reads;
};

std::vector<FieldCase> FieldCases() {
    using R = SetupRecord;
    auto word = [](unsigned v) {
        return Bytes{static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8)};
    };
    // clang-format off
    std::vector<FieldCase> cases = {
        {"systemPassword", 2, {3, 'a', 'b', 'c'}, [](R& r) { r.setSystemPassword("abc"); },
         [](const R& r) { return r.systemPassword() == "abc"; }},
        {"minCallTenths", 13, {0x63}, [](R& r) { r.setMinCallTenths(99); }, [](const R& r) { return r.minCallTenths() == 99; }},
        {"exchange1Trap", 14, word(0x1234), [](R& r) { r.setExchange1Trap(0x1234); },
         [](const R& r) { return r.exchange1Trap() == 0x1234; }},
        {"exchange1TrapCost", 16, word(0xBEEF), [](R& r) { r.setExchange1TrapCost(0xBEEF); },
         [](const R& r) { return r.exchange1TrapCost() == 0xBEEF; }},
        {"exchange2Trap", 18, word(999), [](R& r) { r.setExchange2Trap(999); }, [](const R& r) { return r.exchange2Trap() == 999; }},
        {"exchange2TrapCost", 20, word(65535), [](R& r) { r.setExchange2TrapCost(65535); },
         [](const R& r) { return r.exchange2TrapCost() == 65535; }},
        {"cost900PerMinute", 22, word(0x0102), [](R& r) { r.setCost900PerMinute(0x0102); },
         [](const R& r) { return r.cost900PerMinute() == 0x0102; }},
        {"federalTax", 24, word(0x0304), [](R& r) { r.setFederalTax(0x0304); }, [](const R& r) { return r.federalTax() == 0x0304; }},
        {"stateTax", 26, word(0x0506), [](R& r) { r.setStateTax(0x0506); }, [](const R& r) { return r.stateTax() == 0x0506; }},
        {"localTax", 28, word(0x0708), [](R& r) { r.setLocalTax(0x0708); }, [](const R& r) { return r.localTax() == 0x0708; }},
        {"cbbMarkup", 30, word(0x090A), [](R& r) { r.setCbbMarkup(0x090A); }, [](const R& r) { return r.cbbMarkup() == 0x090A; }},
        {"localInfoCharge", 32, word(0x0B0C), [](R& r) { r.setLocalInfoCharge(0x0B0C); },
         [](const R& r) { return r.localInfoCharge() == 0x0B0C; }},
        {"longDistInfoCharge", 34, word(0x0D0E), [](R& r) { r.setLongDistInfoCharge(0x0D0E); },
         [](const R& r) { return r.longDistInfoCharge() == 0x0D0E; }},
        {"operatorSurcharge", 36, word(250), [](R& r) { r.setOperatorSurcharge(250); },
         [](const R& r) { return r.operatorSurcharge() == 250; }},
        {"usePrinter", 38, {1}, [](R& r) { r.setUsePrinter(true); }, [](const R& r) { return r.usePrinter(); }},
        {"traceFlag", 39, {'P'}, [](R& r) { r.setTraceFlag('P'); }, [](const R& r) { return r.traceFlag() == 'P'; }},
        {"comPort", 40, {4}, [](R& r) { r.setComPort(4); }, [](const R& r) { return r.comPort() == 4; }},
        {"cdrEnabled", 46, {1}, [](R& r) { r.setCdrEnabled(true); }, [](const R& r) { return r.cdrEnabled(); }},
        {"acdEnabled", 47, {1}, [](R& r) { r.setAcdEnabled(true); }, [](const R& r) { return r.acdEnabled(); }},
        {"acdActivityCodes", 48, {1}, [](R& r) { r.setAcdActivityCodes(true); }, [](const R& r) { return r.acdActivityCodes(); }},
        {"switchPassword", 49, {10, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'},
         [](R& r) { r.setSwitchPassword("0123456789"); }, [](const R& r) { return r.switchPassword() == "0123456789"; }},
        {"code1Name", 61, {2, 'A', 'B'}, [](R& r) { r.setCode1Name("AB"); }, [](const R& r) { return r.code1Name() == "AB"; }},
        {"code2Name", 72, {10, 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 'S', 'T'},
         [](R& r) { r.setCode2Name("KLMNOPQRSTUV"); }, [](const R& r) { return r.code2Name() == "KLMNOPQRST"; }},
        {"accountCodeLength", 83, {5}, [](R& r) { r.setAccountCodeLength(5); }, [](const R& r) { return r.accountCodeLength() == 5; }},
        {"firstCodeLength", 84, {3}, [](R& r) { r.setFirstCodeLength(3); }, [](const R& r) { return r.firstCodeLength() == 3; }},
        {"measuredService", 85, {1}, [](R& r) { r.setMeasuredService(true); }, [](const R& r) { return r.measuredService(); }},
        {"bandType", 86, {4}, [](R& r) { r.setBandType(4); }, [](const R& r) { return r.bandType() == 4; }},
        {"acdRetainDays", 105, word(999), [](R& r) { r.setAcdRetainDays(999); }, [](const R& r) { return r.acdRetainDays() == 999; }},
        {"cdrRetainDays", 107, word(0x0807), [](R& r) { r.setCdrRetainDays(0x0807); },
         [](const R& r) { return r.cdrRetainDays() == 0x0807; }},
    };
    // clang-format on
    for (std::size_t i = 0; i < 5; ++i) {
        unsigned v = 0x4100 + static_cast<unsigned>(i) * 0x11;
        cases.push_back({"pbxAccessCodes", 88 + 2 * i, word(v),
                         [i, v](R& r) { r.setPbxAccessCodes(i, static_cast<std::uint16_t>(v)); },
                         [i, v](const R& r) { return r.pbxAccessCodes(i) == v; }});
    }
    return cases;
}

TEST(SetupRecord, EachFieldLivesAtItsOffsetAndTouchesNothingElse) {
    for (const FieldCase& c : FieldCases()) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.offset));
        SetupRecord r;
        c.set(r);
        Bytes want(109, 0);
        std::copy(c.stored.begin(), c.stored.end(), want.begin() + static_cast<std::ptrdiff_t>(c.offset));
        EXPECT_EQ(ImageOf(r), want);
        EXPECT_TRUE(c.reads(r));
        // and read back from bytes placed by hand
        SetupRecord fromBytes;
        std::copy(want.begin(), want.end(), fromBytes.bytes.begin());
        EXPECT_TRUE(c.reads(fromBytes));
    }
}

TEST(SetupRecord, FieldsTheUtilityOnlyReadsComeFromTheirOffsets) {
    Bytes b(109, 0);
    PutShort(b, 0, "7");
    PutShort(b, 41, "wxyz");
    b[60] = 0x5A;
    b[87] = 1;
    for (int i = 0; i < 7; ++i) b[98 + i] = static_cast<std::uint8_t>(0xA0 + i);
    SetupRecord r;
    std::copy(b.begin(), b.end(), r.bytes.begin());
    EXPECT_EQ(r.marker(), "7");
    EXPECT_EQ(r.spareText(), "wxyz");
    EXPECT_EQ(r.spareFlag(), 0x5A);
    EXPECT_TRUE(r.countInternal());
    EXPECT_EQ(Bytes(r.reserved().begin(), r.reserved().end()), (Bytes{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6}));
    EXPECT_EQ(r.pbxAccessCodes(5), 0);  // past the five codes: nothing
    r.setPbxAccessCodes(5, 77);
    EXPECT_EQ(ImageOf(r), b);
}

TEST(SetupRecord, ShortStringsStayInsideTheirFieldAndKeepTheirTail) {
    SetupRecord r;
    r.bytes.fill(0xEE);
    r.bytes[2] = 255;  // length far above 10: shows the 10 characters of the field only
    r.bytes[61] = 11;  // one above the maximum
    EXPECT_EQ(r.systemPassword(), std::string(10, '\xEE'));
    EXPECT_EQ(r.code1Name(), std::string(10, '\xEE'));

    // Setting the text already shown changes no byte, not even the length.
    SetupRecord same = r;
    same.setSystemPassword(std::string(10, '\xEE'));
    EXPECT_EQ(ImageOf(same), ImageOf(r));

    // A shorter text rewrites the length and its characters, not the tail.
    r.setCode1Name("ab");
    EXPECT_EQ(r.bytes[61], 2);
    EXPECT_EQ(r.bytes[62], 'a');
    EXPECT_EQ(r.bytes[63], 'b');
    for (int i = 64; i <= 71; ++i) EXPECT_EQ(r.bytes[i], 0xEE) << i;
    EXPECT_EQ(r.bytes[72], 0xEE);  // code2Name's length byte untouched
}

TEST(SetupRecord, OddBooleanBytesReadTrueAndSurviveUnchangedSettings) {
    SetupRecord r;
    r.bytes[46] = 2;     // cdrEnabled
    r.bytes[47] = 0xFF;  // acdEnabled
    EXPECT_TRUE(r.cdrEnabled());
    EXPECT_TRUE(r.acdEnabled());
    r.setCdrEnabled(true);
    EXPECT_EQ(r.bytes[46], 2);
    r.setAcdEnabled(false);
    EXPECT_EQ(r.bytes[47], 0);
    r.setAcdEnabled(true);
    EXPECT_EQ(r.bytes[47], 1);
}

// The ten hundredths fields, by offset.
const std::size_t HundredthsOffsets[] = {16, 20, 22, 24, 26, 28, 30, 32, 34, 36};

TEST(SetupAmounts, SlotsReadTheirOwnFieldsAsHundredths) {
    SetupRecord r;
    r.setExchange1TrapCost(90);
    r.setExchange2TrapCost(1);
    r.setCost900PerMinute(999);
    r.setFederalTax(4);
    r.setStateTax(3);
    r.setLocalTax(7);
    r.setCbbMarkup(30);
    r.setLocalInfoCharge(50);
    r.setLongDistInfoCharge(65535);
    r.setOperatorSurcharge(123);
    SetupAmounts a = amountsFromRecord(r);
    EXPECT_DOUBLE_EQ(a.exchange1TrapCost, 0.90);
    EXPECT_DOUBLE_EQ(a.exchange2TrapCost, 0.01);
    EXPECT_DOUBLE_EQ(a.cost900PerMinute, 9.99);
    EXPECT_DOUBLE_EQ(a.federalTax, 0.04);
    EXPECT_DOUBLE_EQ(a.stateTax, 0.03);
    EXPECT_DOUBLE_EQ(a.localTax, 0.07);
    EXPECT_DOUBLE_EQ(a.cbbMarkup, 0.30);
    EXPECT_DOUBLE_EQ(a.localInfoCharge, 0.50);
    EXPECT_DOUBLE_EQ(a.longDistInfoCharge, 655.35);
    EXPECT_DOUBLE_EQ(a.operatorSurcharge, 1.23);
}

TEST(SetupAmounts, EveryCountSurvivesTheTripThroughTheAmounts) {
    for (unsigned count = 0; count <= 65535; ++count) {
        SetupRecord r;
        r.bytes.fill(0xC3);
        // A different count in each slot, so that crossed slots show too.
        for (std::size_t k = 0; k < 10; ++k)
            PutWordInto(r, HundredthsOffsets[k], static_cast<unsigned>((count + 6553 * k) % 65536));
        SetupRecord back = r;
        for (std::size_t at : HundredthsOffsets) PutWordInto(back, at, 0);
        amountsToRecord(amountsFromRecord(r), back);
        if (back.bytes != r.bytes) {
            ADD_FAILURE() << "count " << count << " came back changed";
            break;
        }
    }
}

TEST(SetupAmounts, SavingRoundsHalvesAwayFromZeroAndNeverWraps) {
    struct Case {
        double amount;
        unsigned count;
        // clang-format off
    } cases[] = {
        {0.90, 90}, {2.50, 250}, {0.29, 29}, {1.23, 123}, {0.125, 13}, {0.625, 63}, {0.004, 0},
        {655.35, 65535}, {655.354, 65535}, {700.0, 65535}, {-0.05, 0}, {-3.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 65535},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        SetupRecord r;
        SetupAmounts a;
        a.operatorSurcharge = c.amount;
        amountsToRecord(a, r);
        EXPECT_EQ(r.bytes[36] | (r.bytes[37] << 8), static_cast<int>(c.count));
    }
}

TEST(SetupAmounts, TheRangeCheckRefusesWhatTheFileCannotHold) {
    struct Case {
        double amount;
        bool fits;
        // clang-format off
    } cases[] = {
        {0.0, true}, {0.01, true}, {99.99, true}, {655.35, true}, {655.354, true},
        {655.355, false}, {1000.0, false}, {-0.01, false}, {-1.0, false},
        {std::numeric_limits<double>::quiet_NaN(), false},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(amountFitsRecord(c.amount), c.fits) << c.amount;
}

// --- the file

class SetupFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("sup.dat");
    SetupRecord record;
    SetupAmounts amounts;

    Status load() { return loadSetup(record, amounts, "quindort", "Tin Marvel", path).status; }
};

TEST_F(SetupFile, MissingUnreadableOrShortFilesGiveANewRecordAndCreateNothing) {
    const SetupRecord fresh = newSetup("quindort", "Tin Marvel");
    testing::ExpectEveryBadFileGivesANewRecord(
        dir, path, SetupRecord::Size,
        [&] {
            record.bytes.fill(0x99);
            return load();
        },
        [&] {
            EXPECT_EQ(record.bytes, fresh.bytes);
            EXPECT_DOUBLE_EQ(amounts.operatorSurcharge, 1.23);
            EXPECT_DOUBLE_EQ(amounts.exchange1TrapCost, 0.90);
        });
}

TEST_F(SetupFile, ALongerFileIsReadFromItsFirst109BytesAndSavedAs109) {
    Bytes file(200);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7 + 3);
    WriteBytes(path, file);
    EXPECT_EQ(load(), Status::Ok);
    EXPECT_EQ(Bytes(record.bytes.begin(), record.bytes.end()), Bytes(file.begin(), file.begin() + 109));
    ASSERT_TRUE(saveSetup(record, path));
    EXPECT_EQ(ReadBytes(path), Bytes(file.begin(), file.begin() + 109));
}

// Arbitrary bytes load without complaint; the amounts trip and an editor
// that writes every field back with the value it showed change nothing.
TEST_F(SetupFile, ArbitraryBytesComeBackAsTheyWereAfterAnUnchangedEdit) {
    for (std::uint8_t fill : {0x00, 0x7F, 0xFF}) {
        SCOPED_TRACE(int{fill});
        Bytes file(109);
        for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(fill ^ (i * 37));
        file[39] = 'Z';  // a trace flag outside C, N and P
        file[46] = 3;    // a boolean that is neither 0 nor 1
        WriteBytes(path, file);
        ASSERT_EQ(load(), Status::Ok);
        SetupRecord& r = record;
        r.setSystemPassword(r.systemPassword());
        r.setSwitchPassword(r.switchPassword());
        r.setCode1Name(r.code1Name());
        r.setCode2Name(r.code2Name());
        r.setCdrEnabled(r.cdrEnabled());
        r.setAcdEnabled(r.acdEnabled());
        r.setUsePrinter(r.usePrinter());
        r.setTraceFlag(r.traceFlag());
        r.setMeasuredService(r.measuredService());
        r.setAcdActivityCodes(r.acdActivityCodes());
        amountsToRecord(amounts, r);
        ASSERT_TRUE(saveSetup(r, path));
        EXPECT_EQ(ReadBytes(path), file);
    }
}

TEST_F(SetupFile, FieldsTheUtilityDoesNotEditSurviveAnEditedSave) {
    const SetupRecord base = newSetup("a", "b");
    Bytes file(base.bytes.begin(), base.bytes.end());
    PutShort(file, 0, "9");
    PutShort(file, 41, "spar");
    file[60] = 0xA5;  // spareFlag
    file[87] = 1;     // countInternal
    for (int i = 0; i < 7; ++i) file[98 + i] = static_cast<std::uint8_t>(0xF0 | i);
    file[2] = 3;  // a 3-letter password with old bytes after it
    for (int i = 3; i < 13; ++i) file[i] = static_cast<std::uint8_t>('a' + i);
    WriteBytes(path, file);
    ASSERT_EQ(load(), Status::Ok);

    // Change everything the entry screen can change.
    record.setSystemPassword("new");
    record.setSwitchPassword("switch");
    record.setExchange1Trap(555);
    record.setCdrEnabled(false);
    record.setCode1Name("Dept");
    record.setPbxAccessCodes(4, 99);
    record.setCdrRetainDays(7);
    amounts.operatorSurcharge = 2.50;
    amounts.federalTax = 0.05;
    amountsToRecord(amounts, record);
    ASSERT_TRUE(saveSetup(record, path));

    Bytes saved = ReadBytes(path);
    ASSERT_EQ(saved.size(), 109u);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 2), Bytes(file.begin(), file.begin() + 2));              // marker
    EXPECT_EQ(Bytes(saved.begin() + 41, saved.begin() + 46), Bytes(file.begin() + 41, file.begin() + 46));  // spareText
    EXPECT_EQ(saved[60], 0xA5);                                                                             // spareFlag
    EXPECT_EQ(saved[87], 1);  // countInternal
    EXPECT_EQ(Bytes(saved.begin() + 98, saved.begin() + 105),
              Bytes(file.begin() + 98, file.begin() + 105));  // reserved
    EXPECT_EQ(Bytes(saved.begin() + 2, saved.begin() + 6), (Bytes{3, 'n', 'e', 'w'}));
    EXPECT_EQ(Bytes(saved.begin() + 6, saved.begin() + 13),
              Bytes(file.begin() + 6, file.begin() + 13));  // password tail
    EXPECT_EQ(saved[36], 250);
    EXPECT_EQ(saved[37], 0);
    EXPECT_EQ(saved[24], 5);
    EXPECT_EQ(saved[46], 0);
    EXPECT_EQ(saved[96], 99);
}

TEST_F(SetupFile, AFailedSaveKeepsTheOldFileByteForByte) {
    std::string mnt = dir.file("mnt");
    std::string target = mnt + "/sup.dat";
    const SetupRecord old = newSetup("quindort", "Tin Marvel");
    int code = testing::RunInPrivateTmpfs(mnt, 64, [&] {
        WriteBytes(target, Bytes(old.bytes.begin(), old.bytes.end()));
        if (!testing::RemountReadOnly(mnt)) return 2;
        SetupRecord edited = old;
        edited.setSystemPassword("changed");
        Outcome r = saveSetup(edited, target);
        if (r.ok() || r.message.find("Read-only file system") == std::string::npos) return 1;
        return ReadBytes(target) == Bytes(old.bytes.begin(), old.bytes.end()) ? 0 : 3;
    });
    if (code == -1) GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace vosk
