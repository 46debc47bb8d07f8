#include "setup/SetupRecord.h"

#include <algorithm>
#include <cmath>

#include "records/RecordBytes.h"

namespace vosk {

namespace {

using namespace record;

// Field offsets within the 109-byte image.
enum Offset : std::size_t {
    Marker = 0,
    SystemPassword = 2,
    MinCallTenths = 13,
    Exchange1Trap = 14,
    Exchange1TrapCost = 16,
    Exchange2Trap = 18,
    Exchange2TrapCost = 20,
    Cost900PerMinute = 22,
    FederalTax = 24,
    StateTax = 26,
    LocalTax = 28,
    CbbMarkup = 30,
    LocalInfoCharge = 32,
    LongDistInfoCharge = 34,
    OperatorSurcharge = 36,
    UsePrinter = 38,
    TraceFlag = 39,
    ComPort = 40,
    SpareText = 41,
    CdrEnabled = 46,
    AcdEnabled = 47,
    AcdActivityCodes = 48,
    SwitchPassword = 49,
    SpareFlag = 60,
    Code1Name = 61,
    Code2Name = 72,
    AccountCodeLength = 83,
    FirstCodeLength = 84,
    MeasuredService = 85,
    BandType = 86,
    CountInternal = 87,
    PbxAccessCodes = 88,
    Reserved = 98,
    AcdRetainDays = 105,
    CdrRetainDays = 107,
};

static_assert(CdrRetainDays + 2 == SetupRecord::Size);

// Each amount slot and the hundredths field it stands for.
struct AmountField {
    double SetupAmounts::*amount;
    std::size_t offset;
};

constexpr AmountField AmountFields[] = {
    {.amount = &SetupAmounts::exchange1TrapCost, .offset = Exchange1TrapCost},
    {.amount = &SetupAmounts::exchange2TrapCost, .offset = Exchange2TrapCost},
    {.amount = &SetupAmounts::federalTax, .offset = FederalTax},
    {.amount = &SetupAmounts::stateTax, .offset = StateTax},
    {.amount = &SetupAmounts::localTax, .offset = LocalTax},
    {.amount = &SetupAmounts::cbbMarkup, .offset = CbbMarkup},
    {.amount = &SetupAmounts::localInfoCharge, .offset = LocalInfoCharge},
    {.amount = &SetupAmounts::longDistInfoCharge, .offset = LongDistInfoCharge},
    {.amount = &SetupAmounts::operatorSurcharge, .offset = OperatorSurcharge},
    {.amount = &SetupAmounts::cost900PerMinute, .offset = Cost900PerMinute},
};

// The count an amount rounds to, before any clamping.
double RoundedCount(double amount) { return std::round(amount * 100.0); }

}  // namespace

// Accessor bodies: one line each, all through RecordBytes.h.
#define VOSK_BYTE_FIELD(get, set, off)                           \
    std::uint8_t SetupRecord::get() const { return bytes[off]; } \
    void SetupRecord::set(std::uint8_t v) { bytes[off] = v; }
#define VOSK_WORD_FIELD(get, set, off)                                     \
    std::uint16_t SetupRecord::get() const { return GetWord(bytes, off); } \
    void SetupRecord::set(std::uint16_t v) { PutWord(bytes, off, v); }
#define VOSK_BOOL_FIELD(get, set, off)                            \
    bool SetupRecord::get() const { return GetBool(bytes, off); } \
    void SetupRecord::set(bool v) { PutBool(bytes, off, v); }
#define VOSK_TEXT_FIELD(get, set, off, max)                                   \
    std::string SetupRecord::get() const { return GetText(bytes, off, max); } \
    void SetupRecord::set(std::string_view t) { PutText(bytes, off, max, t); }

std::string SetupRecord::marker() const { return GetText(bytes, Marker, 1); }
std::string SetupRecord::spareText() const { return GetText(bytes, SpareText, 4); }
std::uint8_t SetupRecord::spareFlag() const { return bytes[SpareFlag]; }
std::span<const std::uint8_t, 7> SetupRecord::reserved() const {
    return std::span<const std::uint8_t, 7>(bytes.data() + Reserved, 7);
}
bool SetupRecord::countInternal() const { return GetBool(bytes, CountInternal); }
void SetupRecord::setCountInternal(bool v) { PutBool(bytes, CountInternal, v); }

VOSK_TEXT_FIELD(systemPassword, setSystemPassword, SystemPassword, SetupPasswordMax)
VOSK_TEXT_FIELD(switchPassword, setSwitchPassword, SwitchPassword, SetupPasswordMax)
VOSK_BYTE_FIELD(minCallTenths, setMinCallTenths, MinCallTenths)
VOSK_WORD_FIELD(exchange1Trap, setExchange1Trap, Exchange1Trap)
VOSK_WORD_FIELD(exchange2Trap, setExchange2Trap, Exchange2Trap)
VOSK_WORD_FIELD(exchange1TrapCost, setExchange1TrapCost, Exchange1TrapCost)
VOSK_WORD_FIELD(exchange2TrapCost, setExchange2TrapCost, Exchange2TrapCost)
VOSK_WORD_FIELD(cost900PerMinute, setCost900PerMinute, Cost900PerMinute)
VOSK_WORD_FIELD(federalTax, setFederalTax, FederalTax)
VOSK_WORD_FIELD(stateTax, setStateTax, StateTax)
VOSK_WORD_FIELD(localTax, setLocalTax, LocalTax)
VOSK_WORD_FIELD(cbbMarkup, setCbbMarkup, CbbMarkup)
VOSK_WORD_FIELD(localInfoCharge, setLocalInfoCharge, LocalInfoCharge)
VOSK_WORD_FIELD(longDistInfoCharge, setLongDistInfoCharge, LongDistInfoCharge)
VOSK_WORD_FIELD(operatorSurcharge, setOperatorSurcharge, OperatorSurcharge)
VOSK_BOOL_FIELD(usePrinter, setUsePrinter, UsePrinter)
VOSK_BYTE_FIELD(comPort, setComPort, ComPort)
VOSK_BOOL_FIELD(cdrEnabled, setCdrEnabled, CdrEnabled)
VOSK_BOOL_FIELD(acdEnabled, setAcdEnabled, AcdEnabled)
VOSK_BOOL_FIELD(acdActivityCodes, setAcdActivityCodes, AcdActivityCodes)
VOSK_TEXT_FIELD(code1Name, setCode1Name, Code1Name, SetupCodeNameMax)
VOSK_TEXT_FIELD(code2Name, setCode2Name, Code2Name, SetupCodeNameMax)
VOSK_BYTE_FIELD(accountCodeLength, setAccountCodeLength, AccountCodeLength)
VOSK_BYTE_FIELD(firstCodeLength, setFirstCodeLength, FirstCodeLength)
VOSK_BOOL_FIELD(measuredService, setMeasuredService, MeasuredService)
VOSK_BYTE_FIELD(bandType, setBandType, BandType)
VOSK_WORD_FIELD(acdRetainDays, setAcdRetainDays, AcdRetainDays)
VOSK_WORD_FIELD(cdrRetainDays, setCdrRetainDays, CdrRetainDays)

#undef VOSK_BYTE_FIELD
#undef VOSK_WORD_FIELD
#undef VOSK_BOOL_FIELD
#undef VOSK_TEXT_FIELD

char SetupRecord::traceFlag() const { return static_cast<char>(bytes[TraceFlag]); }
void SetupRecord::setTraceFlag(char v) { bytes[TraceFlag] = static_cast<std::uint8_t>(v); }

std::uint16_t SetupRecord::pbxAccessCodes(std::size_t index) const {
    return index < SetupPbxCodeCount ? GetWord(bytes, PbxAccessCodes + 2 * index) : 0;
}

void SetupRecord::setPbxAccessCodes(std::size_t index, std::uint16_t v) {
    if (index < SetupPbxCodeCount) PutWord(bytes, PbxAccessCodes + 2 * index, v);
}

bool amountFitsRecord(double amount) {
    if (!(amount >= 0.0)) return false;  // negative or NaN
    return RoundedCount(amount) <= 65535.0;
}

SetupRecord newSetup(std::string_view initialSystemPassword, std::string_view initialSwitchPassword) {
    SetupRecord r;  // all bytes zero
    PutText(r.bytes, Marker, 1, "1");
    r.setSystemPassword(initialSystemPassword);
    r.setMinCallTenths(1);
    r.setExchange1Trap(976);
    r.setExchange1TrapCost(90);
    r.setExchange2Trap(111);
    r.setExchange2TrapCost(0);
    r.setCost900PerMinute(90);
    r.setFederalTax(4);
    r.setStateTax(3);
    r.setLocalTax(0);
    r.setCbbMarkup(30);
    r.setLocalInfoCharge(50);
    r.setLongDistInfoCharge(50);
    r.setOperatorSurcharge(123);
    r.setUsePrinter(true);
    r.setTraceFlag('N');
    r.setComPort(1);
    PutText(r.bytes, SpareText, 4, "xxxx");
    r.setCdrEnabled(true);
    r.setAcdEnabled(true);
    r.setAcdActivityCodes(false);
    r.setSwitchPassword(initialSwitchPassword);
    r.setCode1Name("Code 1");
    r.setCode2Name("Code 2");
    r.setAcdRetainDays(31);
    r.setCdrRetainDays(31);
    return r;
}

SetupAmounts amountsFromRecord(const SetupRecord& record) {
    SetupAmounts a;
    for (const AmountField& f : AmountFields) a.*f.amount = GetWord(record.bytes, f.offset) / 100.0;
    return a;
}

void amountsToRecord(const SetupAmounts& amounts, SetupRecord& record) {
    for (const AmountField& f : AmountFields) {
        double amount = amounts.*f.amount;
        double count = std::isnan(amount) ? 0.0 : std::clamp(RoundedCount(amount), 0.0, 65535.0);
        PutWord(record.bytes, f.offset, static_cast<std::uint16_t>(count));
    }
}

RecordLoad loadSetup(SetupRecord& record, SetupAmounts& amounts, std::string_view initialSystemPassword,
                     std::string_view initialSwitchPassword, const std::string& path) {
    RecordLoad load = ReadRecordImage(path, record.bytes);
    if (!load.ok()) record = newSetup(initialSystemPassword, initialSwitchPassword);
    amounts = amountsFromRecord(record);
    return load;
}

Outcome saveSetup(const SetupRecord& record, const std::string& path) { return SaveFileAtomically(path, record.bytes); }

}  // namespace vosk
