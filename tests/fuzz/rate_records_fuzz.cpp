// Fuzzes the rate table records: any 267 or 1115 bytes load as a record
// whose every field reads inside the record (names and descriptions never
// longer than their maximum) and whose fields, written back as read, change
// no byte. No file is touched: rate_file_fuzz runs the records' RecordFile.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rates/BandRateTable.h"
#include "rates/RateTable.h"

namespace {

using namespace vosk;

void Check(bool ok) {
    if (!ok) std::abort();
}

template <typename Record>
void CheckHead(Record& r) {
    const auto before = r.bytes;
    std::string name = r.name(), description = r.description();
    Check(name.size() <= RateNameMax && description.size() <= RateDescriptionMax);
    r.setName(name);
    r.setDescription(description);
    for (std::size_t p = 0; p <= 5; ++p) {
        r.setPeriodStart(p, r.periodStart(p));
        r.setPeriodEnd(p, r.periodEnd(p));
        r.setPeriodDiscount(p, r.periodDiscount(p));
    }
    r.setSatDiscount(r.satDiscount());
    r.setSunDiscount(r.sunDiscount());
    (void)r.spare();
    Check(r.bytes == before);
}

void CheckRecords(const std::uint8_t* data, std::size_t size) {
    RateTable standard{};
    std::copy_n(data, std::min(size, RateTable::Size), standard.bytes.begin());
    CheckHead(standard);
    const auto before = standard.bytes;
    for (std::size_t row = 0; row <= 17; ++row) {
        standard.setCol1(row, standard.col1(row));
        standard.setCol2(row, standard.col2(row));
        standard.setCol3(row, standard.col3(row));
        standard.setCol4(row, standard.col4(row));
        standard.setCol5(row, standard.col5(row));
        standard.setCol6(row, standard.col6(row));
    }
    Check(standard.bytes == before);

    BandRateTable band{};
    std::copy_n(data, std::min(size, BandRateTable::Size), band.bytes.begin());
    CheckHead(band);
    const auto bandBefore = band.bytes;
    for (std::size_t b = 0; b <= 13; ++b) {
        for (std::size_t q = 0; q <= 41; ++q) band.setAreaCode(b, q, band.areaCode(b, q));
        band.setFirst(b, band.first(b));
        band.setOther(b, band.other(b));
    }
    Check(band.bytes == bandBefore);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckRecords(data, size);
    return 0;
}
