// Bytes that a terminal would act on rather than show: the C0 controls, DEL
// and, in UTF-8, the C1 controls (ESC [ and CSI start the sequences that
// move the cursor, clear the screen or retitle the window). Outside values
// in a message (a name from a CSV file, an argument) are shown with such
// bytes as \xhh, the way the site files' text dump writes a byte, so that a
// message says what the value holds and the terminal only shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

namespace vosk {

// A byte as \xhh, two lower-case hex digits.
std::string HexByte(std::uint8_t byte);

// A C0 control (0x00 to 0x1F) or DEL.
constexpr bool IsControlByte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The text with every control byte, every UTF-8 C1 control (U+0080 to
// U+009F) and every byte that is not part of well-formed UTF-8 as \xhh;
// with keepLineEnds a LF stays a line end.
std::string MessageText(std::string_view text, bool keepLineEnds = false);

// While it lives, what is written to the stream goes out as MessageText
// with its line ends kept: the command-line tools put one on std::cerr, so
// that no message of theirs can carry a control sequence to the terminal.
class EscapedMessages {
public:
    explicit EscapedMessages(std::ostream& stream);
    ~EscapedMessages();
    EscapedMessages(const EscapedMessages&) = delete;
    EscapedMessages& operator=(const EscapedMessages&) = delete;

private:
    class Buffer;
    std::ostream& stream_;
    std::streambuf* original_;
    std::unique_ptr<Buffer> buffer_;
};

}  // namespace vosk
