// Fuzzes vosktool's text of the data files from the text side: any text of
// any file kind either loads or is refused with a reason (and its line, 0
// for the text as a whole), and what it loads dumps to a text that loads to
// the same bytes. The first byte picks the kind, the rest is the text, and
// also the file it replaces (for masked passwords). file_text_fuzz comes
// from the file side.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sitefiles/FileDump.h"
#include "sitefiles/FileLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk;
    if (size == 0) return 0;
    constexpr FileKind kinds[] = {FileKind::Setup,     FileKind::Comm,       FileKind::Rates,
                                  FileKind::BandRates, FileKind::ActiveRate, FileKind::ActiveBand};
    const FileKind kind = kinds[data[0] % 6];
    const FileBytes bytes(data + 1, data + size);

    const std::string_view asText(reinterpret_cast<const char*>(data + 1), size - 1);
    const TextLoad load = LoadFileText(kind, asText, &bytes);
    if (!load.ok()) {
        if (load.bytes || load.line < 0 || load.message.empty()) std::abort();
        return 0;
    }
    if (!load.bytes) std::abort();
    const std::string again = DumpFileText(kind, *load.bytes, "fuzz", true);
    const TextLoad reload = LoadFileText(kind, again, nullptr);
    if (!reload.ok() || *reload.bytes != *load.bytes) std::abort();
    return 0;
}
