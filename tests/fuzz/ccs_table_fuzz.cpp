// Fuzzes the CCS.DAT text parser: any bytes must give a table or one of the
// documented failures, never a crash or a read outside the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ccs/CcsTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk;
    CcsLoadResult r = ParseCcsTable(std::string_view(reinterpret_cast<const char*>(data), size));
    if (r.ok() && r.entriesRead > 80) std::abort();
    if (!r.ok() && (r.status != Status::Malformed || r.message.empty())) std::abort();
    return 0;
}
