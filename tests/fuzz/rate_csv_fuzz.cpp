// Fuzzes the rate tables' CSV from the CSV side: any CSV either loads or is
// refused with a reason (at a line and column, or 0 for the CSV as a
// whole), in each of the three modes, against any file; what loads dumps
// to a CSV that loads back onto it to the same bytes. The first byte picks
// the kind and the mode, and whether the kind's header goes before the
// rest (so that the lines after it get tried, not only headers); the rest
// is the CSV and also the file it replaces.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sitefiles/RateCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk;
    if (size == 0) return 0;
    constexpr FileKind kinds[] = {FileKind::Rates, FileKind::BandRates, FileKind::ActiveRate, FileKind::ActiveBand};
    constexpr CsvLoadMode modes[] = {CsvLoadMode::Whole, CsvLoadMode::Drop, CsvLoadMode::Update};
    const FileKind kind = kinds[data[0] % 4];
    const CsvLoadMode mode = modes[(data[0] / 4) % 3];
    const FileBytes bytes(data + 1, data + size);
    std::string csv = data[0] & 0x80 ? DumpRateCsv(kind, {}) : std::string();
    csv.append(reinterpret_cast<const char*>(data + 1), size - 1);
    const CsvLoad load = LoadRateCsv(kind, csv, &bytes, mode);
    if (!load.ok()) {
        if (load.bytes || load.line < 0 || load.column < 0 || load.message.empty()) std::abort();
        return 0;
    }
    if (!load.bytes) std::abort();
    const std::string again = DumpRateCsv(kind, *load.bytes);
    const CsvLoad reload = LoadRateCsv(kind, again, &*load.bytes, CsvLoadMode::Whole);
    if (!reload.ok() || *reload.bytes != *load.bytes) std::abort();
    return 0;
}
