// The help file's format, V.HLP, as pure functions on byte buffers: the
// reader (help/HelpFile) and the compiler (help/HelpCompiler) both go
// through these, so the layout is written down once. Nothing here touches a
// file or the screen.
//
// A help file is outside input, so a malformed one can at worst show less:
// every offset, length and count read from it is checked against the buffer
// it points into, and the limits of a topic (20 pages, 50 cross-references,
// highlight nesting six deep) are enforced here.
//
// Layout, little-endian: "TPH2", topic count N, text buffer size, index list
// length P, name record size S, window width W, the 15-character packing
// table, one unused byte; then N name records of S bytes, N topic entries
// (32-bit offset, -1 for none; 16-bit packed length), N topic numbers of the
// index list (the first P used), and the packed texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vosk {

inline constexpr std::string_view HelpSignature = "TPH2";
inline constexpr std::size_t HelpHeaderSize = 28;
inline constexpr std::size_t HelpEntrySize = 6;      // a topic entry: offset and packed length
inline constexpr std::size_t HelpListEntrySize = 2;  // a topic number of the index list
inline constexpr std::uint32_t HelpNoText = 0xFFFFFFFFu;
inline constexpr int HelpMaxPages = 20;
inline constexpr int HelpMaxRefs = 50;
inline constexpr int HelpMaxNesting = 6;

// Where the header's fields are.
namespace HelpHeaderAt {
inline constexpr std::size_t Signature = 0, TopicCount = 4, BufferSize = 6, IndexCount = 8, NameSize = 10, Width = 11,
                             PackTable = 12;
}

// Bytes of an unpacked topic text; Escape is the 4-bit code of a byte the
// packing table does not hold.
namespace HelpCode {
inline constexpr std::uint8_t End = 0, Highlight1 = 1, Highlight2 = 2, Highlight3 = 3, RefStart = 4, RefEnd = 5,
                              PageBreak = 12, LineEnd = 13, Escape = 15;
}

using HelpPackTable = std::array<std::uint8_t, 15>;

struct HelpHeader {
    std::uint16_t topicCount = 0;
    std::uint16_t bufferSize = 0;
    std::uint16_t indexCount = 0;
    std::uint8_t nameSize = 0;
    std::uint8_t width = 0;
    HelpPackTable packTable{};
};

enum class HelpHeaderStatus { Ok, Short, BadSignature };

// Reads the first 28 bytes.
HelpHeaderStatus ParseHelpHeader(std::span<const std::uint8_t> bytes, HelpHeader& header);
// The 28 bytes that ParseHelpHeader reads back as the header; the unused
// byte is 0.
std::array<std::uint8_t, HelpHeaderSize> HelpHeaderBytes(const HelpHeader& header);

// Where the tables after the header begin, for the header's N and S.
std::size_t HelpNamesAt(const HelpHeader& header);
std::size_t HelpEntriesAt(const HelpHeader& header);
std::size_t HelpIndexListAt(const HelpHeader& header);
std::size_t HelpTextsAt(const HelpHeader& header);

// A topic's entry: where its packed text is and how long it is.
struct HelpEntry {
    std::uint32_t offset;
    std::uint16_t length;
};
std::array<std::uint8_t, HelpEntrySize> HelpEntryBytes(const HelpEntry& entry);

// A name record of S bytes (length byte first); a length byte beyond the
// record is cut to it.
std::string HelpNameFromRecord(std::span<const std::uint8_t> record);

// These read one file's bytes under its header. A topic is numbered 1 to N.
// The topic's name; empty when there are no names or no such topic.
std::string HelpTopicName(std::span<const std::uint8_t> file, const HelpHeader& header, int topic);
// The topic's entry, when the topic exists and has a text in the file.
std::optional<HelpEntry> HelpTopicEntry(std::span<const std::uint8_t> file, const HelpHeader& header, int topic);
// The unpacked text, or nothing for topic 0, a topic above N or one without
// text.
std::optional<std::vector<std::uint8_t>> HelpTopicText(std::span<const std::uint8_t> file, const HelpHeader& header,
                                                       int topic);
// The topic index list: its valid topic numbers, in order.
std::vector<int> HelpIndexList(std::span<const std::uint8_t> file, const HelpHeader& header);

// Unpacks 4-bit codes, low half of each byte first, until the packed bytes
// are used up or `capacity` bytes were produced. An escape cut off at the
// end is dropped.
std::vector<std::uint8_t> UnpackHelpText(std::span<const std::uint8_t> packed, const HelpPackTable& table,
                                         std::size_t capacity);
// Packs an unpacked text in 4-bit codes with this table (the inverse of
// UnpackHelpText); a byte not in the table takes an escape and two codes.
std::vector<std::uint8_t> PackHelpText(const std::vector<std::uint8_t>& text, const HelpPackTable& table);

// The characters a line of the window shows: W - 4, a blank column inside
// each side of the frame.
int HelpLineWidth(const HelpHeader& header);
// The index list's columns: the smaller of those asked for and those whose
// names fit the window, (W - 4) div (S - 1); at least one.
int FittingIndexColumns(const HelpHeader& header, int asked);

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

}  // namespace vosk
