// Control bytes in messages: shown as \xhh, never passed to the terminal,
// with the text around them and well-formed UTF-8 kept as they are.
#include <gtest/gtest.h>

#include <sstream>

#include "text/ControlBytes.h"

namespace vosk {
namespace {

TEST(ControlBytes, MessageTextShowsEveryByteATerminalWouldRun) {
    struct {
        std::string text, shown, shownWithLineEnds;
        // clang-format off
    } cases[] = {
        {"Sales", "Sales", "Sales"},
        {"A\x1b[2JB", "A\\x1b[2JB", "A\\x1b[2JB"},           // ESC: a clear screen
        {std::string("C\0D", 3), "C\\x00D", "C\\x00D"},      // NUL
        {"\x07\x7f", "\\x07\\x7f", "\\x07\\x7f"},           // BEL and DEL
        {"a\tb\rc\nd", "a\\x09b\\x0dc\\x0ad", "a\\x09b\\x0dc\nd"},
        {"M\xc3\xbcller \xe2\x82\xac", "M\xc3\xbcller \xe2\x82\xac", "M\xc3\xbcller \xe2\x82\xac"},  // UTF-8 kept
        {"x\xc2\x9b" "2J", "x\\xc2\\x9b2J", "x\\xc2\\x9b2J"},   // CSI as UTF-8 U+009B
        {"x\x9b" "2J", "x\\x9b2J", "x\\x9b2J"},               // CSI as a lone 8-bit byte
        {"\xc3", "\\xc3", "\\xc3"},                          // a sequence cut short
        {"\xc0\xaf", "\\xc0\\xaf", "\\xc0\\xaf"},            // an overlong '/'
        {"\\x1b", "\\x1b", "\\x1b"},                         // already shown: the same again
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(MessageText(c.text), c.shown) << c.shown;
        EXPECT_EQ(MessageText(c.text, true), c.shownWithLineEnds) << c.shown;
    }
    EXPECT_EQ(HexByte(0x1b), "\\x1b");
    EXPECT_EQ(HexByte(0xff), "\\xff");
}

TEST(ControlBytes, EscapedMessagesFiltersAStreamUntilItEnds) {
    std::ostringstream os;
    {
        const EscapedMessages shown(os);
        // A UTF-8 character split over two writes stays one character.
        os << "tool: M\xc3" << std::flush << "\xbcller\x1b]0;owned\x07 refused\n";
        os << "tool: " << std::string("a\0b", 3) << '\n';
        os << "cut \xe2\x82";  // the end comes before the sequence does
    }
    EXPECT_EQ(os.str(), "tool: M\xc3\xbcller\\x1b]0;owned\\x07 refused\ntool: a\\x00b\ncut \\xe2\\x82");
    os << "\x1b";  // the stream's own buffer again
    EXPECT_EQ(os.str().back(), '\x1b');
}

}  // namespace
}  // namespace vosk
