// Fuzzes the help file reader with whole V.HLP files: the header, the name
// records, the topic index, the index list, the unpacker and the page
// splitter, in both help windows. Any input must give a result and never
// read outside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "shell/HelpFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vosk;
    std::vector<std::uint8_t> bytes(data, data + size);
    for (HelpWindowPlace place : {SetupHelpWindow, RateHelpWindow, HelpWindowPlace{1, 1, 2}}) {
        HelpFile h;
        if (h.load(bytes, place, HelpIndexColumns, SetupHelpColours) != HelpResult::Ok) return 0;
        (void)h.indexList();
        // The first topics and the last one: N may be 65535, and each topic
        // is independent of the others.
        const int n = h.topicCount();
        for (int t = 0; t <= n && t <= 8; ++t) {
            (void)h.topicName(t);
            for (const HelpPage& p : h.topicPages(t))
                for (const HelpRef& r : p.refs) (void)h.hasText(r.topic);
        }
        (void)h.topicPages(n);
        (void)h.topicName(n);
    }
    // The splitter and the unpacker on their own, on the raw input.
    HelpPackTable table{};
    for (std::size_t i = 0; i < table.size() && i < size; ++i) table[i] = data[i];
    std::vector<std::uint8_t> text = UnpackHelpText(bytes, table, 65535);
    (void)SplitHelpPages(text, 11, 68);
    (void)SplitHelpPages(bytes, 1, 0);
    (void)SplitHelpPages(bytes, 21, 3);
    return 0;
}
