// Fuzzes vosktool's text of the data files from both sides: any bytes of any
// file kind that hold a whole record dump to a text that loads back to
// exactly those bytes (masked or not), and a file with no record to a text
// that is refused; any text either loads or is refused with a reason; what it
// loads dumps to a text that loads to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "programs/FileText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk;
    if (size == 0) return 0;
    constexpr FileKind kinds[] = {FileKind::Setup,     FileKind::Comm,       FileKind::Rates,
                                  FileKind::BandRates, FileKind::ActiveRate, FileKind::ActiveBand};
    const FileKind kind = kinds[data[0] % 6];
    const bool show = data[0] & 0x80;
    const FileBytes bytes(data + 1, data + size);

    const std::string text = DumpFileText(kind, bytes, "fuzz", show);
    const TextLoad back = LoadFileText(kind, text, &bytes);
    if (WholeRecords(kind, bytes.size()) == 0) {
        if (back.ok()) std::abort();
    } else if (!back.ok() || *back.bytes != bytes) {
        std::abort();
    }

    const std::string_view asText(reinterpret_cast<const char*>(data + 1), size - 1);
    const TextLoad load = LoadFileText(kind, asText, &bytes);
    if (!load.ok()) {
        if (load.line < 0 || load.reason.empty()) std::abort();
        return 0;
    }
    const std::string again = DumpFileText(kind, *load.bytes, "fuzz", true);
    const TextLoad reload = LoadFileText(kind, again, nullptr);
    if (!reload.ok() || *reload.bytes != *load.bytes) std::abort();
    return 0;
}
