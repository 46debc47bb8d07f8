// The shared head of both rate table records (rates.dat, rates2.dat and the
// active Rate*.dat files): name, description and the discount schedule, the
// first 107 bytes of a RateTable and of a BandRateTable alike.
//
// A rate record is kept as its exact byte image. Every accessor reads or
// writes its own field at its offset and nothing else, so the bytes that no
// field covers (`spare`, the tails of the two strings beyond their length)
// and any 16-bit value outside what an entry picture allows stay in the
// record and are copied as they were read. A value-initialised record
// (`RateTable{}`) is the new record: all bytes zero.
//
// Numbered things are numbered from 1, as on the screen: discount periods
// 1 to 4, rows, bands and positions. A number out of range reads 0 and
// stores nothing, so no accessor ever touches a byte outside its field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/RecordBytes.h"

namespace vosk {

// Longest name the record holds, and the longest the editors accept.
inline constexpr std::size_t RateNameMax = 20;
inline constexpr std::size_t RateNameEntryMax = 17;
inline constexpr std::size_t RateDescriptionMax = 55;

// One time-of-day discount period (6 bytes): offsets inside the period.
struct DiscountPeriod {
    static constexpr std::size_t Size = 6;
    static constexpr std::size_t Start = 0;     // Word, up to four digits
    static constexpr std::size_t End = 2;       // Word, up to four digits
    static constexpr std::size_t Discount = 4;  // Integer, two digits
};

// The discount block (30 bytes): four periods, then spare, Saturday and
// Sunday; offsets inside the schedule.
struct DiscountSchedule {
    static constexpr std::size_t Size = 30;
    static constexpr std::size_t PeriodCount = 4;
    static constexpr std::size_t Periods = 0;       // 4 x DiscountPeriod
    static constexpr std::size_t Spare = 24;        // Word, never shown or changed
    static constexpr std::size_t SatDiscount = 26;  // Integer
    static constexpr std::size_t SunDiscount = 28;  // Integer
};

// Offsets of the head inside a rate record.
struct RateHead {
    static constexpr std::size_t Name = 0;          // string, max 20
    static constexpr std::size_t Description = 21;  // string, max 55
    static constexpr std::size_t Schedule = 77;     // DiscountSchedule
    static constexpr std::size_t Size = Schedule + DiscountSchedule::Size;
};
static_assert(RateHead::Size == 107);

// A rate record of N bytes that begins with the shared head.
template <std::size_t N>
struct RateRecord {
    static_assert(N >= RateHead::Size);
    static constexpr std::size_t Size = N;
    std::array<std::uint8_t, N> bytes{};

    // The name holds up to 20 characters; the editors let a user type 17.
    std::string name() const { return record::GetText(bytes, RateHead::Name, RateNameMax); }
    void setName(std::string_view text) { record::PutText(bytes, RateHead::Name, RateNameMax, text); }
    std::string description() const { return record::GetText(bytes, RateHead::Description, RateDescriptionMax); }
    void setDescription(std::string_view text) {
        record::PutText(bytes, RateHead::Description, RateDescriptionMax, text);
    }

    // Discount period 1 to 4.
    std::uint16_t periodStart(std::size_t period) const { return word(periodAt(period, DiscountPeriod::Start)); }
    void setPeriodStart(std::size_t period, std::uint16_t v) { putWord(periodAt(period, DiscountPeriod::Start), v); }
    std::uint16_t periodEnd(std::size_t period) const { return word(periodAt(period, DiscountPeriod::End)); }
    void setPeriodEnd(std::size_t period, std::uint16_t v) { putWord(periodAt(period, DiscountPeriod::End), v); }
    std::int16_t periodDiscount(std::size_t period) const {
        return integer(periodAt(period, DiscountPeriod::Discount));
    }
    void setPeriodDiscount(std::size_t period, std::int16_t v) {
        putInteger(periodAt(period, DiscountPeriod::Discount), v);
    }

    // Carried through every copy; nothing in the utility changes it.
    std::uint16_t spare() const { return word(RateHead::Schedule + DiscountSchedule::Spare); }

    std::int16_t satDiscount() const { return integer(RateHead::Schedule + DiscountSchedule::SatDiscount); }
    void setSatDiscount(std::int16_t v) { putInteger(RateHead::Schedule + DiscountSchedule::SatDiscount, v); }
    std::int16_t sunDiscount() const { return integer(RateHead::Schedule + DiscountSchedule::SunDiscount); }
    void setSunDiscount(std::int16_t v) { putInteger(RateHead::Schedule + DiscountSchedule::SunDiscount, v); }

protected:
    // An offset that no field has: reads 0, stores nothing.
    static constexpr std::size_t Nowhere = static_cast<std::size_t>(-1);

    // The offset of element `number` (1..count) of an array of 16-bit values
    // at `first`, or Nowhere.
    static constexpr std::size_t elementAt(std::size_t first, std::size_t count, std::size_t number) {
        return number >= 1 && number <= count ? first + 2 * (number - 1) : Nowhere;
    }

    std::uint16_t word(std::size_t at) const { return at == Nowhere ? 0 : record::GetWord(bytes, at); }
    void putWord(std::size_t at, std::uint16_t v) {
        if (at != Nowhere) record::PutWord(bytes, at, v);
    }
    std::int16_t integer(std::size_t at) const { return at == Nowhere ? 0 : record::GetInteger(bytes, at); }
    void putInteger(std::size_t at, std::int16_t v) {
        if (at != Nowhere) record::PutInteger(bytes, at, v);
    }

private:
    static constexpr std::size_t periodAt(std::size_t period, std::size_t field) {
        if (period < 1 || period > DiscountSchedule::PeriodCount) return Nowhere;
        return RateHead::Schedule + DiscountSchedule::Periods + DiscountPeriod::Size * (period - 1) + field;
    }
};

}  // namespace vosk
