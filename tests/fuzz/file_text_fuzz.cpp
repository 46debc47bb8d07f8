// Fuzzes vosktool's text of the data files from the file side: any bytes of
// any file kind that hold a whole record dump to a text that loads back to
// exactly those bytes, passwords masked or not, and a file with no record to
// a text that is refused. The first byte picks the kind and the masking, the
// rest is the file. file_text_load_fuzz comes from the text side.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sitefiles/FileDump.h"
#include "sitefiles/FileLoad.h"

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
    return 0;
}
