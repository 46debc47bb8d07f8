// The help file V.HLP: finding it, reading it, and turning a topic into
// pages the viewer can draw. Everything past the file search works on byte
// buffers only, so a malformed file (it is outside input) can at worst show
// less: every offset, length and count read from the file is checked against
// the buffer it points into, and the limits of a topic (20 pages, 50
// cross-references, highlight nesting six deep) are enforced here.
//
// Layout, little-endian: "TPH2", topic count N, text buffer size, index list
// length P, name record size S, window width W, the 15-character packing
// table, one unused byte; then N name records of S bytes, N topic entries
// (32-bit offset, -1 for none; 16-bit packed length), N topic numbers of the
// index list (the first P used), and the packed texts.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "screen/Keys.h"
#include "shell/FilePlaces.h"

namespace vosk {

class Screen;

// The help window's eight attributes, in the order the file's opener takes them.
struct HelpColours {
    std::uint8_t frame, text, header, selectedRef, ref, highlight1, highlight2, highlight3;
};
// The setup and comm editors.
inline constexpr HelpColours SetupHelpColours{0x1B, 0x17, 0x1E, 0x5E, 0x1A, 0x1E, 0x1F, 0x1B};
// The standard and band type rate table editors.
inline constexpr HelpColours RateHelpColours{0x1D, 0x1B, 0x5F, 0x5F, 0x3F, 0x1E, 0x1F, 0x1B};
// What the viewer shows instead of either on a monochrome display, where the
// rate editors' colours would show the selected and the other references
// alike (both reversed): plain frame and text, a bright header and
// highlights, references underlined, the selected one reversed.
inline constexpr HelpColours MonochromeHelpColours{0x07, 0x07, 0x0F, 0x70, 0x01, 0x0F, 0x0F, 0x0F};

// Where the help window goes: its left column, top row and bottom row; the
// file gives its width.
struct HelpWindowPlace {
    int left, top, bottom;
};
inline constexpr HelpWindowPlace SetupHelpWindow{2, 3, 25};
inline constexpr HelpWindowPlace RateHelpWindow{8, 7, 19};

// The editors ask for two columns in the topic index list.
inline constexpr int HelpIndexColumns = 2;

inline constexpr std::size_t HelpHeaderSize = 28;
inline constexpr int HelpMaxPages = 20;
inline constexpr int HelpMaxRefs = 50;
inline constexpr int HelpMaxNesting = 6;
inline constexpr std::uint32_t HelpNoText = 0xFFFFFFFFu;

// Bytes of an unpacked topic text.
namespace HelpCode {
inline constexpr std::uint8_t End = 0, Highlight1 = 1, Highlight2 = 2, Highlight3 = 3, RefStart = 4,
                              RefEnd = 5, PageBreak = 12, LineEnd = 13, Escape = 15;
}

// Results of opening; any other value is the operating system's errno. The
// file found may also be no regular file (a FIFO or device, never waited on),
// larger than any help file, or a symlink another user planted (never
// followed): those three are above every errno.
namespace HelpResult {
inline constexpr int Ok = 0, NotFound = 2, ShortHeader = 100, BadSignature = 106, NoMemory = 203,
                     NotRegular = 1001, TooLarge = 1002, LinkRefused = 1003;
}

// The largest help file read: far more than every topic a 16-bit topic count
// and the utility's screens can use, and still quick to read whole.
inline constexpr std::size_t HelpFileMaxBytes = 16u * 1024u * 1024u;

// The one line an editor writes before it ends when the help file will not
// open; file names the file found, for the results that concern it.
std::string HelpOpenFailureMessage(int result, std::string_view file = "V.HLP");

using HelpPackTable = std::array<std::uint8_t, 15>;

struct HelpHeader {
    std::uint16_t topicCount = 0;
    std::uint16_t bufferSize = 0;
    std::uint16_t indexCount = 0;
    std::uint8_t nameSize = 0;
    std::uint8_t width = 0;
    HelpPackTable packTable{};
};

// Reads the first 28 bytes: Ok, ShortHeader or BadSignature.
int ParseHelpHeader(std::span<const std::uint8_t> bytes, HelpHeader& header);

// A name record of S bytes (length byte first); a length byte beyond the
// record is cut to it.
std::string HelpNameFromRecord(std::span<const std::uint8_t> record);

// Unpacks 4-bit codes, low half of each byte first, until the packed bytes
// are used up or `capacity` bytes were produced. An escape cut off at the
// end is dropped.
std::vector<std::uint8_t> UnpackHelpText(std::span<const std::uint8_t> packed, const HelpPackTable& table,
                                         std::size_t capacity);

// What a character of a page line is drawn as.
enum class HelpRole : std::uint8_t { Text, Highlight1, Highlight2, Highlight3, Ref };

struct HelpCell {
    std::uint8_t ch;
    HelpRole role;
    bool operator==(const HelpCell&) const = default;
};

// A cross-reference on a page: its place (0-based line and column within
// the text area), its visible length and the topic it leads to.
struct HelpRef {
    int line, col, length;
    std::uint16_t topic;
    bool operator==(const HelpRef&) const = default;
};

struct HelpPage {
    std::vector<std::vector<HelpCell>> lines;
    std::vector<HelpRef> refs;  // in reading order
};

// Splits an unpacked topic text into pages of at most linesPerPage lines of
// at most lineWidth shown characters (the rest of a longer line is not
// shown). A page break at the very start of a page is ignored. A topic gives
// at least one page, at most HelpMaxPages, and at most HelpMaxRefs
// cross-references in all; what lies beyond is not shown.
std::vector<HelpPage> SplitHelpPages(std::span<const std::uint8_t> text, int linesPerPage, int lineWidth);

// The characters of a page line, for tests and logs.
std::string HelpLineText(const std::vector<HelpCell>& line);

// One place in a topic, as the history keeps it.
struct HelpPlace {
    int topic = 0, page = 0, ref = -1;
    bool operator==(const HelpPlace&) const = default;
};

// The places left, newest last: a ring of 20 slots, so it holds the last 19.
class HelpHistory {
public:
    static constexpr int Slots = 20;
    void clear() { head_ = tail_ = 0; }
    void push(const HelpPlace& place);
    std::optional<HelpPlace> pop();
    int size() const { return (head_ - tail_ + Slots) % Slots; }

private:
    std::array<HelpPlace, Slots> ring_{};
    int head_ = 0, tail_ = 0;  // head: next slot to write; empty when equal
};

// An open help file: the whole file in memory (help files are small), the
// window place and colours asked for when it was opened, the history, and
// the key reader the viewer waits with.
class HelpFile {
public:
    // Searches for `name` (see FindHelpFile), reads it and loads it.
    int open(std::string_view name, HelpWindowPlace place, int indexColumns, const HelpColours& colours);
    // Loads a file already read: Ok, ShortHeader, BadSignature or NoMemory.
    int load(std::vector<std::uint8_t> bytes, HelpWindowPlace place, int indexColumns,
             const HelpColours& colours);
    void close();
    bool isOpen() const { return open_; }
    // The file the last open() found (and read, or refused).
    const std::string& path() const { return path_; }

    const HelpHeader& header() const { return header_; }
    int topicCount() const { return header_.topicCount; }
    int width() const { return header_.width; }
    int indexColumns() const { return indexColumns_; }
    HelpWindowPlace place() const { return place_; }
    const HelpColours& colours() const { return colours_; }

    // The topic's name; empty when there are no names or no such topic.
    std::string topicName(int topic) const;
    // True when the topic exists and has a text.
    bool hasText(int topic) const;
    // The unpacked text, or nothing for topic 0, a topic above N or one
    // without text.
    std::optional<std::vector<std::uint8_t>> topicText(int topic) const;
    // The topic index list: its valid topic numbers, in order.
    std::vector<int> indexList() const;
    // The topic split for this file's window.
    std::vector<HelpPage> topicPages(int topic) const;
    int linesPerPage() const;
    int lineWidth() const;

    HelpHistory& history() { return history_; }
    // The viewer waits for keys with this; empty: Screen::waitKey.
    std::function<KeyWord()> keyReader;

private:
    struct Entry {
        std::uint32_t offset;
        std::uint16_t length;
    };
    std::optional<Entry> entry(int topic) const;

    bool open_ = false;
    std::string path_;
    std::vector<std::uint8_t> bytes_;
    HelpHeader header_;
    HelpWindowPlace place_{SetupHelpWindow};
    HelpColours colours_{SetupHelpColours};
    int indexColumns_ = 1;
    HelpHistory history_;
};

// The file's place: the name as given (relative to the current directory),
// then the same name in programDir, then in each directory of pathList
// (colon-separated) in order, then in each of dataDirs (the installed share
// folders). A name with a slash is only tried as given.
// The first name there that is not a directory is the file, whatever it is
// (opening refuses what is not a regular file); a directory of that name is
// passed over, and is the answer only when nothing else is there, so that
// it is refused for what it is; nothing when the name is nowhere.
std::optional<std::string> FindHelpFile(std::string_view name, std::string_view programDir,
                                        std::string_view pathList, const std::vector<std::string>& dataDirs = {});
// The same search without the current folder: where a program run in some
// other folder would find the file after looking in that folder itself.
std::optional<std::string> FindHelpFileBeyondCurrentFolder(std::string_view name, std::string_view programDir,
                                                           std::string_view pathList,
                                                           const std::vector<std::string>& dataDirs = {});

// The lines --help and --version give about the help file name: where it
// was found (or that it was not), and where it is looked for.
std::vector<std::string> HelpFileLines(std::string_view name);

// Opens the help file for an editor; when it will not open, writes the
// failure line at the cursor and ends the program with exit code 1, the line
// repeated after the terminal is restored.
void OpenHelpOrExit(Screen& screen, HelpFile& help, std::string_view name, HelpWindowPlace place,
                    int indexColumns, const HelpColours& colours);

}  // namespace vosk
