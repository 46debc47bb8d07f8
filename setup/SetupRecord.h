// The setup record of sup.dat: the recorder's site-wide parameters in one
// packed 109-byte little-endian record, and its working amounts.
//
// The record is kept as its exact byte image; every accessor reads or writes
// its field at the field's offset and nothing else, so the bytes that no
// field covers (marker, spareText, spareFlag, reserved, the tails of short
// strings, countInternal) go back to the file exactly as they were read.
// Reading applies no range checks: whatever the file holds is shown, and the
// accessors never read outside their field. The ten hundredths fields hold
// counts of hundredths (90 means 0.90); the editor edits them as decimal
// amounts through SetupAmounts and turns them back with amountsToRecord.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "files/AtomicFile.h"
#include "records/RecordBytes.h"

namespace vosk {

inline constexpr const char* SetupFileName = "sup.dat";

// Longest text of each short-string field.
inline constexpr std::size_t SetupPasswordMax = 10;
inline constexpr std::size_t SetupCodeNameMax = 10;
inline constexpr std::size_t SetupPbxCodeCount = 5;

struct SetupRecord {
    static constexpr std::size_t Size = 109;
    std::array<std::uint8_t, Size> bytes{};

    // Not shown or changed by the utility.
    std::string marker() const;
    std::string spareText() const;
    std::uint8_t spareFlag() const;
    std::span<const std::uint8_t, 7> reserved() const;
    // Printed in the list, not on the entry screen (vosktool sets it).
    bool countInternal() const;
    void setCountInternal(bool v);

    std::string systemPassword() const;
    void setSystemPassword(std::string_view text);
    std::string switchPassword() const;
    void setSwitchPassword(std::string_view text);

    std::uint8_t minCallTenths() const;
    void setMinCallTenths(std::uint8_t v);
    std::uint16_t exchange1Trap() const;
    void setExchange1Trap(std::uint16_t v);
    std::uint16_t exchange2Trap() const;
    void setExchange2Trap(std::uint16_t v);

    // Hundredths: stored counts.
    std::uint16_t exchange1TrapCost() const;
    void setExchange1TrapCost(std::uint16_t v);
    std::uint16_t exchange2TrapCost() const;
    void setExchange2TrapCost(std::uint16_t v);
    std::uint16_t cost900PerMinute() const;
    void setCost900PerMinute(std::uint16_t v);
    std::uint16_t federalTax() const;
    void setFederalTax(std::uint16_t v);
    std::uint16_t stateTax() const;
    void setStateTax(std::uint16_t v);
    std::uint16_t localTax() const;
    void setLocalTax(std::uint16_t v);
    std::uint16_t cbbMarkup() const;
    void setCbbMarkup(std::uint16_t v);
    std::uint16_t localInfoCharge() const;
    void setLocalInfoCharge(std::uint16_t v);
    std::uint16_t longDistInfoCharge() const;
    void setLongDistInfoCharge(std::uint16_t v);
    std::uint16_t operatorSurcharge() const;
    void setOperatorSurcharge(std::uint16_t v);

    bool usePrinter() const;
    void setUsePrinter(bool v);
    // C, N or P when entered through the editor; any byte when read.
    char traceFlag() const;
    void setTraceFlag(char v);
    std::uint8_t comPort() const;
    void setComPort(std::uint8_t v);

    bool cdrEnabled() const;
    void setCdrEnabled(bool v);
    bool acdEnabled() const;
    void setAcdEnabled(bool v);
    bool acdActivityCodes() const;
    void setAcdActivityCodes(bool v);

    std::string code1Name() const;
    void setCode1Name(std::string_view text);
    std::string code2Name() const;
    void setCode2Name(std::string_view text);
    std::uint8_t accountCodeLength() const;
    void setAccountCodeLength(std::uint8_t v);
    std::uint8_t firstCodeLength() const;
    void setFirstCodeLength(std::uint8_t v);
    bool measuredService() const;
    void setMeasuredService(bool v);
    std::uint8_t bandType() const;
    void setBandType(std::uint8_t v);

    // PBX access codes 1 to 5 at index 0 to 4; another index reads 0 and
    // stores nothing.
    std::uint16_t pbxAccessCodes(std::size_t index) const;
    void setPbxAccessCodes(std::size_t index, std::uint16_t v);

    std::uint16_t acdRetainDays() const;
    void setAcdRetainDays(std::uint16_t v);
    std::uint16_t cdrRetainDays() const;
    void setCdrRetainDays(std::uint16_t v);
};

// The ten hundredths fields as decimal amounts, for the editor's fields.
struct SetupAmounts {
    double exchange1TrapCost = 0;
    double exchange2TrapCost = 0;
    double federalTax = 0;
    double stateTax = 0;
    double localTax = 0;
    double cbbMarkup = 0;
    double localInfoCharge = 0;
    double longDistInfoCharge = 0;
    double operatorSurcharge = 0;
    double cost900PerMinute = 0;
};

// The amounts a hundredths field can hold: 0 to 655.35.
inline constexpr double SetupAmountMin = 0.0;
inline constexpr double SetupAmountMax = 655.35;

// The range check of an amount field that sets no bounds of its own: false
// for a negative amount (the file cannot hold one), for one that rounds past
// 655.35, and for NaN.
bool amountFitsRecord(double amount);

// All 109 bytes zero, then the values of a new record. The passwords come
// from the installation settings (cut to 10 characters).
SetupRecord newSetup(std::string_view initialSystemPassword, std::string_view initialSwitchPassword);

// amount = count / 100, for each of the ten slots.
SetupAmounts amountsFromRecord(const SetupRecord& record);

// count = amount x 100 rounded to the nearest, halves away from zero; an
// amount outside what the file can hold is stored as the nearest it can
// (0 or 65535), never wrapped.
void amountsToRecord(const SetupAmounts& amounts, SetupRecord& record);

// Reads the first 109 bytes of path into record, or makes a new record when
// the file is missing, unreadable, a directory or shorter; then sets amounts
// from the record. Creates nothing on disk. Returns how the read went, with
// the reason when the file could not be read.
RecordLoad loadSetup(SetupRecord& record, SetupAmounts& amounts, std::string_view initialSystemPassword,
                     std::string_view initialSwitchPassword, const std::string& path = SetupFileName);

// Replaces path with the 109 bytes of record (atomically). The caller runs
// amountsToRecord first.
Outcome saveSetup(const SetupRecord& record, const std::string& path = SetupFileName);

}  // namespace vosk
