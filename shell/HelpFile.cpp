#include "shell/HelpFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "screen/Exit.h"
#include "screen/Screen.h"
#include "shell/InputFile.h"

namespace vosk {

namespace {

std::uint16_t Word(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t LongWord(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string p(dir);
    if (!p.empty() && p.back() != '/') p += '/';
    p += name;
    return p;
}

}  // namespace

std::string HelpOpenFailureMessage(int result, std::string_view file) {
    switch (result) {
        case HelpResult::NotFound: return "Help file V.HLP not found";
        case HelpResult::ShortHeader: return "Unexpected end of file reading V.HLP";
        case HelpResult::BadSignature: return "Help file has invalid format";
        case HelpResult::NoMemory: return "Insufficient heap space available";
        case HelpResult::NotRegular: return "Help file " + std::string(file) + " is not a regular file";
        case HelpResult::LinkRefused:
            return "Help file " + std::string(file) + " is a symlink made by another user; it is not followed";
        case HelpResult::TooLarge:
            return "Help file " + std::string(file) + " is larger than " + SizeText(HelpFileMaxBytes);
        default: return "Help initialization error " + std::to_string(result);
    }
}

int ParseHelpHeader(std::span<const std::uint8_t> b, HelpHeader& h) {
    if (b.size() < HelpHeaderSize) return HelpResult::ShortHeader;
    if (std::memcmp(b.data(), "TPH2", 4) != 0) return HelpResult::BadSignature;
    h.topicCount = Word(b, 4);
    h.bufferSize = Word(b, 6);
    h.indexCount = Word(b, 8);
    h.nameSize = b[10];
    h.width = b[11];
    std::copy_n(b.begin() + 12, 15, h.packTable.begin());
    return HelpResult::Ok;
}

std::string HelpNameFromRecord(std::span<const std::uint8_t> record) {
    if (record.empty()) return {};
    std::size_t len = std::min<std::size_t>(record[0], record.size() - 1);
    return std::string(reinterpret_cast<const char*>(record.data()) + 1, len);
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
                if (!highlights.empty() && highlights.back() == c)
                    highlights.pop_back();
                else if (static_cast<int>(highlights.size()) < HelpMaxNesting)
                    highlights.push_back(c);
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
                if (col >= lineWidth) break;          // not on the screen: not selectable
                // A line filling its page moves to the next page with the
                // reference, so the reference is counted where it will show.
                if (static_cast<int>(pages.back().lines.size()) >= linesPerPage) {
                    newPage();
                    if (full) break;
                }
                pages.back().refs.push_back(
                    HelpRef{static_cast<int>(pages.back().lines.size()), col, 0, topic});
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
    for (HelpPage& p : pages)
        std::erase_if(p.refs, [](const HelpRef& r) { return r.length == 0; });
    // A trailing page break leaves an empty last page: drop it.
    while (pages.size() > 1 && pages.back().lines.empty()) pages.pop_back();
    return pages;
}

std::string HelpLineText(const std::vector<HelpCell>& line) {
    std::string s;
    for (const HelpCell& c : line) s += static_cast<char>(c.ch);
    return s;
}

void HelpHistory::push(const HelpPlace& place) {
    ring_[static_cast<std::size_t>(head_)] = place;
    head_ = (head_ + 1) % Slots;
    if (head_ == tail_) tail_ = (tail_ + 1) % Slots;  // full: the oldest goes
}

std::optional<HelpPlace> HelpHistory::pop() {
    if (head_ == tail_) return std::nullopt;
    head_ = (head_ + Slots - 1) % Slots;
    return ring_[static_cast<std::size_t>(head_)];
}

int HelpFile::open(std::string_view name, HelpWindowPlace place, int indexColumns, const HelpColours& colours) {
    close();
    const char* path = std::getenv("PATH");
    std::optional<std::string> found =
        FindHelpFile(name, ProgramDirectory(), path ? path : "", SharedDataDirectories());
    path_ = found ? *found : std::string(name);
    if (!found) return HelpResult::NotFound;
    InputFileRead file = ReadInputFile(*found, HelpFileMaxBytes);
    switch (file.status) {
        case InputFileStatus::Read: break;
        case InputFileStatus::Missing: return HelpResult::NotFound;
        case InputFileStatus::Directory:
        case InputFileStatus::NotRegular: return HelpResult::NotRegular;
        case InputFileStatus::LinkRefused: return HelpResult::LinkRefused;
        case InputFileStatus::TooLarge: return HelpResult::TooLarge;
        case InputFileStatus::Unreadable:
        case InputFileStatus::ReadFailed: return file.error != 0 ? file.error : EIO;
    }
    std::vector<std::uint8_t> bytes(file.text.begin(), file.text.end());
    return load(std::move(bytes), place, indexColumns, colours);
}

int HelpFile::load(std::vector<std::uint8_t> bytes, HelpWindowPlace place, int indexColumns,
                   const HelpColours& colours) {
    close();
    HelpHeader h;
    if (int r = ParseHelpHeader(bytes, h); r != HelpResult::Ok) return r;
    // The text buffer: the file says how big its largest topic is.
    std::unique_ptr<std::uint8_t[]> probe(new (std::nothrow) std::uint8_t[std::size_t{h.bufferSize} + 1]);
    if (!probe) return HelpResult::NoMemory;
    header_ = h;
    bytes_ = std::move(bytes);
    place_ = place;
    colours_ = colours;
    int columns = std::max(indexColumns, 1);
    if (h.nameSize > 1) {
        int fit = (static_cast<int>(h.width) - 4) / (static_cast<int>(h.nameSize) - 1);
        columns = std::min(columns, fit);
    }
    indexColumns_ = std::max(columns, 1);
    history_.clear();
    open_ = true;
    return HelpResult::Ok;
}

void HelpFile::close() {
    open_ = false;
    bytes_.clear();
    bytes_.shrink_to_fit();
    header_ = HelpHeader{};
}

std::string HelpFile::topicName(int topic) const {
    if (!open_ || topic < 1 || topic > header_.topicCount || header_.nameSize == 0) return {};
    std::size_t s = header_.nameSize;
    std::size_t at = HelpHeaderSize + static_cast<std::size_t>(topic - 1) * s;
    if (at >= bytes_.size()) return {};
    std::size_t avail = std::min(s, bytes_.size() - at);
    return HelpNameFromRecord(std::span<const std::uint8_t>(bytes_).subspan(at, avail));
}

std::optional<HelpFile::Entry> HelpFile::entry(int topic) const {
    if (!open_ || topic < 1 || topic > header_.topicCount) return std::nullopt;
    std::size_t n = header_.topicCount;
    std::size_t at = HelpHeaderSize + n * header_.nameSize + static_cast<std::size_t>(topic - 1) * 6;
    if (at + 6 > bytes_.size()) return std::nullopt;
    Entry e{LongWord(bytes_, at), Word(bytes_, at + 4)};
    if (e.offset == HelpNoText || e.offset >= bytes_.size() || e.length == 0) return std::nullopt;
    return e;
}

bool HelpFile::hasText(int topic) const { return entry(topic).has_value(); }

std::optional<std::vector<std::uint8_t>> HelpFile::topicText(int topic) const {
    std::optional<Entry> e = entry(topic);
    if (!e) return std::nullopt;
    // A topic is its own extent in the file, bounded only by the file's end.
    // The header's text-buffer size is the largest unpacked topic, and text
    // full of capitals, digits and punctuation packs larger than it unpacks,
    // so that size never cuts a packed text, nor what it unpacks to (at most
    // two characters a byte).
    std::size_t len = std::min<std::size_t>(e->length, bytes_.size() - e->offset);
    std::span<const std::uint8_t> packed = std::span<const std::uint8_t>(bytes_).subspan(e->offset, len);
    return UnpackHelpText(packed, header_.packTable, packed.size() * 2);
}

std::vector<int> HelpFile::indexList() const {
    std::vector<int> list;
    if (!open_) return list;
    std::size_t n = header_.topicCount;
    std::size_t at = HelpHeaderSize + n * (std::size_t{header_.nameSize} + 6);
    std::size_t count = std::min<std::size_t>(header_.indexCount, n);
    for (std::size_t i = 0; i < count && at + 2 * i + 2 <= bytes_.size(); ++i) {
        int t = Word(bytes_, at + 2 * i);
        if (t >= 1 && t <= header_.topicCount) list.push_back(t);
    }
    return list;
}

int HelpFile::linesPerPage() const { return std::max(place_.bottom - place_.top - 1, 1); }
int HelpFile::lineWidth() const { return std::max(static_cast<int>(header_.width) - 4, 0); }

std::vector<HelpPage> HelpFile::topicPages(int topic) const {
    std::optional<std::vector<std::uint8_t>> text = topicText(topic);
    if (!text) return {};
    return SplitHelpPages(*text, linesPerPage(), lineWidth());
}

namespace {

// The search of FindHelpFile; without tryGiven it leaves out the name as
// given, that is the current folder.
std::optional<std::string> FindHelpFileFrom(bool tryGiven, std::string_view name, std::string_view programDir,
                                            std::string_view pathList, const std::vector<std::string>& dataDirs) {
    if (name.empty()) return std::nullopt;
    std::optional<std::string> firstDirectory;
    auto isTheFile = [&](const std::string& p) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) return false;
        if (!S_ISDIR(st.st_mode)) return true;
        if (!firstDirectory) firstDirectory = p;
        return false;
    };
    std::string given(name);
    if (tryGiven && isTheFile(given)) return given;
    if (given.find('/') != std::string::npos) return firstDirectory;
    if (!programDir.empty()) {
        std::string p = JoinPath(programDir, name);
        if (isTheFile(p)) return p;
    }
    std::size_t start = 0;
    while (start <= pathList.size()) {
        std::size_t end = pathList.find(':', start);
        if (end == std::string_view::npos) end = pathList.size();
        std::string_view dir = pathList.substr(start, end - start);
        // An empty entry of PATH means the current directory, tried already.
        if (!dir.empty()) {
            std::string p = JoinPath(dir, name);
            if (isTheFile(p)) return p;
        }
        start = end + 1;
    }
    for (const std::string& dir : dataDirs) {
        std::string p = JoinPath(dir, name);
        if (isTheFile(p)) return p;
    }
    // Only a directory of that name: it is what the user will look at.
    return firstDirectory;
}

}  // namespace

std::optional<std::string> FindHelpFile(std::string_view name, std::string_view programDir,
                                        std::string_view pathList, const std::vector<std::string>& dataDirs) {
    return FindHelpFileFrom(true, name, programDir, pathList, dataDirs);
}

std::optional<std::string> FindHelpFileBeyondCurrentFolder(std::string_view name, std::string_view programDir,
                                                           std::string_view pathList,
                                                           const std::vector<std::string>& dataDirs) {
    return FindHelpFileFrom(false, name, programDir, pathList, dataDirs);
}

std::vector<std::string> HelpFileLines(std::string_view name) {
    const char* path = std::getenv("PATH");
    const std::vector<std::string> dataDirs = SharedDataDirectories();
    std::optional<std::string> found = FindHelpFile(name, ProgramDirectory(), path ? path : "", dataDirs);
    std::string where = "  looked for in the current folder, " + ProgramDirectory() + ", each folder of PATH";
    for (const std::string& d : dataDirs) where += ", " + d;
    return {"help file " + std::string(name) + ": " + (found ? *found : std::string("not found")), where};
}

void OpenHelpOrExit(Screen& screen, HelpFile& help, std::string_view name, HelpWindowPlace place,
                    int indexColumns, const HelpColours& colours) {
    int r = help.open(name, place, indexColumns, colours);
    if (r == HelpResult::Ok) return;
    std::string line = HelpOpenFailureMessage(r, help.path());
    screen.writeLine(line);
    screen.refresh();
    ExitProgram(1, line);
}

}  // namespace vosk
