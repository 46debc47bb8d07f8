// Fuzzes the help text unpacker and page splitter on raw bytes, outside any
// file: the first 15 bytes are the packing table, the whole input the packed
// text, and the input itself is split too, at page sizes down to one line
// and no columns. Any input must give pages and never read outside them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "help/HelpFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk;
    const std::span<const std::uint8_t> bytes(data, size);
    HelpPackTable table{};
    for (std::size_t i = 0; i < table.size() && i < size; ++i) table[i] = data[i];
    std::vector<std::uint8_t> text = UnpackHelpText(bytes, table, 65535);
    (void)SplitHelpPages(text, 11, 68);
    (void)SplitHelpPages(bytes, 1, 0);
    (void)SplitHelpPages(bytes, 21, 3);
    return 0;
}
