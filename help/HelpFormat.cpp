#include "help/HelpFormat.h"

#include <algorithm>
#include <cstring>

namespace vosk {

namespace {

std::uint16_t Word(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t LongWord(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

void PutWord(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

HelpHeaderStatus ParseHelpHeader(std::span<const std::uint8_t> b, HelpHeader& h) {
    if (b.size() < HelpHeaderSize) return HelpHeaderStatus::Short;
    if (std::memcmp(b.data() + HelpHeaderAt::Signature, HelpSignature.data(), HelpSignature.size()) != 0)
        return HelpHeaderStatus::BadSignature;
    h.topicCount = Word(b, HelpHeaderAt::TopicCount);
    h.bufferSize = Word(b, HelpHeaderAt::BufferSize);
    h.indexCount = Word(b, HelpHeaderAt::IndexCount);
    h.nameSize = b[HelpHeaderAt::NameSize];
    h.width = b[HelpHeaderAt::Width];
    std::copy_n(b.begin() + HelpHeaderAt::PackTable, h.packTable.size(), h.packTable.begin());
    return HelpHeaderStatus::Ok;
}

std::array<std::uint8_t, HelpHeaderSize> HelpHeaderBytes(const HelpHeader& h) {
    std::array<std::uint8_t, HelpHeaderSize> b{};
    std::copy(HelpSignature.begin(), HelpSignature.end(), b.begin() + HelpHeaderAt::Signature);
    PutWord(b, HelpHeaderAt::TopicCount, h.topicCount);
    PutWord(b, HelpHeaderAt::BufferSize, h.bufferSize);
    PutWord(b, HelpHeaderAt::IndexCount, h.indexCount);
    b[HelpHeaderAt::NameSize] = h.nameSize;
    b[HelpHeaderAt::Width] = h.width;
    std::copy(h.packTable.begin(), h.packTable.end(), b.begin() + HelpHeaderAt::PackTable);
    return b;
}

std::size_t HelpNamesAt(const HelpHeader&) { return HelpHeaderSize; }

std::size_t HelpEntriesAt(const HelpHeader& h) { return HelpNamesAt(h) + std::size_t{h.topicCount} * h.nameSize; }

std::size_t HelpIndexListAt(const HelpHeader& h) {
    return HelpEntriesAt(h) + std::size_t{h.topicCount} * HelpEntrySize;
}

std::size_t HelpTextsAt(const HelpHeader& h) {
    return HelpIndexListAt(h) + std::size_t{h.topicCount} * HelpListEntrySize;
}

std::array<std::uint8_t, HelpEntrySize> HelpEntryBytes(const HelpEntry& e) {
    std::array<std::uint8_t, HelpEntrySize> b{};
    for (std::size_t k = 0; k < 4; ++k) b[k] = static_cast<std::uint8_t>(e.offset >> (8 * k));
    PutWord(b, 4, e.length);
    return b;
}

std::string HelpNameFromRecord(std::span<const std::uint8_t> record) {
    if (record.empty()) return {};
    std::size_t len = std::min<std::size_t>(record[0], record.size() - 1);
    return std::string(reinterpret_cast<const char*>(record.data()) + 1, len);
}

std::string HelpTopicName(std::span<const std::uint8_t> file, const HelpHeader& h, int topic) {
    if (topic < 1 || topic > h.topicCount || h.nameSize == 0) return {};
    std::size_t s = h.nameSize;
    std::size_t at = HelpNamesAt(h) + static_cast<std::size_t>(topic - 1) * s;
    if (at >= file.size()) return {};
    std::size_t avail = std::min(s, file.size() - at);
    return HelpNameFromRecord(file.subspan(at, avail));
}

std::optional<HelpEntry> HelpTopicEntry(std::span<const std::uint8_t> file, const HelpHeader& h, int topic) {
    if (topic < 1 || topic > h.topicCount) return std::nullopt;
    std::size_t at = HelpEntriesAt(h) + static_cast<std::size_t>(topic - 1) * HelpEntrySize;
    if (at + HelpEntrySize > file.size()) return std::nullopt;
    HelpEntry e{LongWord(file, at), Word(file, at + 4)};
    if (e.offset == HelpNoText || e.offset >= file.size() || e.length == 0) return std::nullopt;
    return e;
}

std::optional<std::vector<std::uint8_t>> HelpTopicText(std::span<const std::uint8_t> file, const HelpHeader& h,
                                                       int topic) {
    std::optional<HelpEntry> e = HelpTopicEntry(file, h, topic);
    if (!e) return std::nullopt;
    // A topic is its own extent in the file, bounded only by the file's end.
    // The header's text-buffer size is the largest unpacked topic, and text
    // full of capitals, digits and punctuation packs larger than it unpacks,
    // so that size never cuts a packed text, nor what it unpacks to (at most
    // two characters a byte).
    std::size_t len = std::min<std::size_t>(e->length, file.size() - e->offset);
    std::span<const std::uint8_t> packed = file.subspan(e->offset, len);
    return UnpackHelpText(packed, h.packTable, packed.size() * 2);
}

std::vector<int> HelpIndexList(std::span<const std::uint8_t> file, const HelpHeader& h) {
    std::vector<int> list;
    std::size_t at = HelpIndexListAt(h);
    std::size_t count = std::min<std::size_t>(h.indexCount, h.topicCount);
    for (std::size_t i = 0; i < count && at + HelpListEntrySize * (i + 1) <= file.size(); ++i) {
        int t = Word(file, at + HelpListEntrySize * i);
        if (t >= 1 && t <= h.topicCount) list.push_back(t);
    }
    return list;
}

std::vector<std::uint8_t> UnpackHelpText(std::span<const std::uint8_t> packed, const HelpPackTable& table,
                                         std::size_t capacity) {
    std::vector<std::uint8_t> out;
    out.reserve(std::min(capacity, packed.size() * 2));
    const std::size_t codes = packed.size() * 2;
    auto code = [&](std::size_t i) {
        std::uint8_t b = packed[i / 2];
        return static_cast<std::uint8_t>((i % 2 == 0) ? (b & 0x0F) : (b >> 4));
    };
    std::size_t i = 0;
    while (i < codes && out.size() < capacity) {
        std::uint8_t c = code(i++);
        if (c < HelpCode::Escape) {
            out.push_back(table[c]);
        } else {
            if (i + 2 > codes) break;  // escape cut off at the end
            std::uint8_t lo = code(i++);
            std::uint8_t hi = code(i++);
            out.push_back(static_cast<std::uint8_t>(lo | (hi << 4)));
        }
    }
    return out;
}

std::vector<std::uint8_t> PackHelpText(const std::vector<std::uint8_t>& text, const HelpPackTable& table) {
    std::vector<std::uint8_t> codes;
    codes.reserve(text.size() * 3);
    for (std::uint8_t b : text) {
        auto it = std::find(table.begin(), table.end(), b);
        if (it != table.end()) {
            codes.push_back(static_cast<std::uint8_t>(it - table.begin()));
        } else {
            codes.push_back(HelpCode::Escape);
            codes.push_back(static_cast<std::uint8_t>(b & 0x0F));
            codes.push_back(static_cast<std::uint8_t>(b >> 4));
        }
    }
    // An odd count is padded with an escape that has nothing after it, which
    // the unpacker drops.
    if (codes.size() % 2 != 0) codes.push_back(HelpCode::Escape);
    std::vector<std::uint8_t> packed(codes.size() / 2);
    for (std::size_t i = 0; i < packed.size(); ++i)
        packed[i] = static_cast<std::uint8_t>(codes[2 * i] | (codes[2 * i + 1] << 4));
    return packed;
}

int HelpLineWidth(const HelpHeader& h) { return std::max(static_cast<int>(h.width) - 4, 0); }

int FittingIndexColumns(const HelpHeader& h, int asked) {
    int columns = std::max(asked, 1);
    if (h.nameSize > 1) {
        int fit = (static_cast<int>(h.width) - 4) / (static_cast<int>(h.nameSize) - 1);
        columns = std::min(columns, fit);
    }
    return std::max(columns, 1);
}

std::vector<HelpPage> SplitHelpPages(std::span<const std::uint8_t> text, int linesPerPage, int lineWidth) {
    linesPerPage = std::max(linesPerPage, 1);
    lineWidth = std::max(lineWidth, 0);
    std::vector<HelpPage> pages(1);
    std::vector<HelpCell> line;
    bool lineStarted = false;  // something (even an empty line end) began on this page
    int refsInAll = 0;
    std::vector<std::uint8_t> highlights;  // the open highlight codes, innermost last
    bool inRef = false;
    bool full = false;  // HelpMaxPages reached and the last one filled

    auto currentRole = [&]() {
        if (inRef) return HelpRole::Ref;
        if (highlights.empty()) return HelpRole::Text;
        return static_cast<HelpRole>(highlights.back());
    };
    auto pageEmpty = [&]() { return pages.back().lines.empty() && line.empty() && !lineStarted; };
    auto newPage = [&]() {
        inRef = false;  // nor over a page break: its text would count on another page
        if (static_cast<int>(pages.size()) >= HelpMaxPages) {
            full = true;
            return;
        }
        pages.emplace_back();
    };
    auto endLine = [&]() {
        inRef = false;  // a reference never runs over a line end
        if (static_cast<int>(pages.back().lines.size()) >= linesPerPage) {
            newPage();
            if (full) return;
        }
        pages.back().lines.push_back(std::move(line));
        line.clear();
        lineStarted = false;
    };

    std::size_t i = 0;
    while (i < text.size() && !full) {
        std::uint8_t c = text[i++];
        switch (c) {
            case HelpCode::End: i = text.size(); break;
            case HelpCode::LineEnd: endLine(); break;
            case HelpCode::PageBreak:
                if (!line.empty() || lineStarted) endLine();
                if (!full && !pageEmpty()) newPage();
                break;
            case HelpCode::Highlight1:
            case HelpCode::Highlight2:
            case HelpCode::Highlight3:
                if (!highlights.empty() && highlights.back() == c) highlights.pop_back();
                else if (static_cast<int>(highlights.size()) < HelpMaxNesting) highlights.push_back(c);
                break;
            case HelpCode::RefStart: {
                inRef = false;
                if (i + 2 > text.size()) {
                    i = text.size();
                    break;
                }
                std::uint16_t topic = static_cast<std::uint16_t>(text[i] | (text[i + 1] << 8));
                i += 2;
                if (refsInAll >= HelpMaxRefs) break;  // shown as plain text
                int col = static_cast<int>(line.size());
                if (col >= lineWidth) break;  // not on the screen: not selectable
                // A line filling its page moves to the next page with the
                // reference, so the reference is counted where it will show.
                if (static_cast<int>(pages.back().lines.size()) >= linesPerPage) {
                    newPage();
                    if (full) break;
                }
                pages.back().refs.push_back(HelpRef{static_cast<int>(pages.back().lines.size()), col, 0, topic});
                ++refsInAll;
                inRef = true;
                break;
            }
            case HelpCode::RefEnd: inRef = false; break;
            default:
                lineStarted = true;
                if (static_cast<int>(line.size()) < lineWidth) {
                    line.push_back(HelpCell{c, currentRole()});
                    if (inRef) ++pages.back().refs.back().length;
                }
                break;
        }
    }
    if (!full && (!line.empty() || lineStarted)) endLine();
    // A reference whose text was all beyond the line is not selectable.
    for (HelpPage& p : pages) std::erase_if(p.refs, [](const HelpRef& r) { return r.length == 0; });
    // A trailing page break leaves an empty last page: drop it.
    while (pages.size() > 1 && pages.back().lines.empty()) pages.pop_back();
    return pages;
}

std::string HelpLineText(const std::vector<HelpCell>& line) {
    std::string s;
    for (const HelpCell& c : line) s += static_cast<char>(c.ch);
    return s;
}

}  // namespace vosk
