// Fuzzes the help file reader with whole V.HLP files: the header, the name
// records, the topic index, the index list, the unpacker and the page
// splitter as a file's topics reach them. The input's last byte picks the
// page size (the setup editors' window of 21 lines, the rate editors' of 11,
// or a single line), the bytes before it are the file. Any input must give a result and never
// read outside its buffers. help_text_fuzz runs the unpacker and splitter
// on raw bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "help/HelpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk;
    if (size == 0) return 0;
    constexpr int pageLines[] = {21, 11, 1};
    const int lines = pageLines[data[size - 1] % 3];
    HelpFile h;
    if (!h.load(std::vector<std::uint8_t>(data, data + size - 1)).ok()) return 0;
    (void)h.indexList();
    // The first topics and the last one: N may be 65535, and each topic is
    // independent of the others.
    const int n = h.topicCount();
    for (int t = 0; t <= n && t <= 8; ++t) {
        (void)h.topicName(t);
        for (const HelpPage& p : h.topicPages(t, lines))
            for (const HelpRef& r : p.refs) (void)h.hasText(r.topic);
    }
    (void)h.topicPages(n, lines);
    (void)h.topicName(n);
    return 0;
}
