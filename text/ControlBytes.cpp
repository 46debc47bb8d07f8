#include "text/ControlBytes.h"

#include <cstdio>
#include <streambuf>

#include "text/Utf8.h"

namespace vosk {

namespace {

// Whether the bytes from i could still become a well-formed sequence.
bool Utf8Unfinished(std::string_view text, std::size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n <= text.size()) return false;
    for (std::size_t k = i + 1; k < text.size(); ++k)
        if ((static_cast<unsigned char>(text[k]) >> 6) != 0x2) return false;
    return true;
}

// Appends the shown form of text to out; returns how many bytes at the end
// were held back as the start of a sequence that may go on (only when hold).
std::size_t AppendShown(std::string& out, std::string_view text, bool keepLineEnds, bool hold) {
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (IsControlByte(c) && !(keepLineEnds && c == '\n')) out += HexByte(c);
            else out += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t n = Utf8Length(text, i);
        if (n == 0 && hold && Utf8Unfinished(text, i)) return text.size() - i;
        // U+0080 to U+009F are C2 80 to C2 9F.
        if (n == 0 || (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
            const std::size_t bad = n == 0 ? 1 : 2;
            for (std::size_t k = 0; k < bad; ++k) out += HexByte(static_cast<std::uint8_t>(text[i + k]));
            i += bad;
            continue;
        }
        out.append(text, i, n);
        i += n;
    }
    return 0;
}

}  // namespace

std::string HexByte(std::uint8_t byte) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02x", byte);
    return buf;
}

std::string MessageText(std::string_view text, bool keepLineEnds) {
    std::string out;
    AppendShown(out, text, keepLineEnds, false);
    return out;
}

// Passes what is written on to the stream's own buffer in its shown form;
// the start of a UTF-8 sequence that a later write may finish is held.
class EscapedMessages::Buffer : public std::streambuf {
public:
    explicit Buffer(std::streambuf* to) : to_(to) {}
    ~Buffer() override { finish(); }
    void finish() {
        pass(false);
        to_->pubsync();
    }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        pending_ += traits_type::to_char_type(c);
        if (pending_.size() >= 256) pass(true);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<std::size_t>(n));
        if (pending_.size() >= 256) pass(true);
        return n;
    }
    int sync() override {
        pass(true);
        return to_->pubsync();
    }

private:
    void pass(bool hold) {
        std::string shown;
        const std::size_t held = AppendShown(shown, pending_, true, hold);
        to_->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
        pending_.erase(0, pending_.size() - held);
    }
    std::streambuf* to_;
    std::string pending_;
};

EscapedMessages::EscapedMessages(std::ostream& stream)
    : stream_(stream), original_(stream.rdbuf()), buffer_(std::make_unique<Buffer>(original_)) {
    stream_.rdbuf(buffer_.get());
}

EscapedMessages::~EscapedMessages() {
    stream_.flush();
    buffer_->finish();
    stream_.rdbuf(original_);
}

}  // namespace vosk
