#include "help/HelpCompiler.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <optional>

namespace vosk {

namespace {

struct Topic {
    int number = 0;
    std::string name;
    std::vector<std::uint8_t> text;  // unpacked, ending in 0
    int sourceLine = 0;
};

struct PendingRef {
    int target;
    int sourceLine;
};

// The few non-ASCII characters the help text may use, as CP437.
struct Utf8Char {
    std::string_view utf8;
    std::uint8_t cp437;
};
constexpr std::array<Utf8Char, 7> kUtf8Chars{
    {{"\u2190", 27}, {"\u2192", 26}, {"\u2191", 24}, {"\u2193", 25}, {"\u2195", 18}, {"\u2591", 176}, {"\u00b7", 250}}};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::optional<int> ParseNumber(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

class Compiler {
public:
    HelpCompileResult run(std::string_view source);

private:
    bool fail(int line, const std::string& why) {
        message_ = "line " + std::to_string(line) + ": " + why;
        return false;
    }
    bool directive(std::string_view line);
    bool textLine(std::string_view line);
    bool finishPage();
    bool finishTopic();
    // Appends one source character (UTF-8 decoded) at s[i]; false when it
    // is not one the help text can show.
    bool character(std::string_view s, std::size_t& i, std::vector<std::uint8_t>& out, int& shown);

    int lineNo_ = 0;
    int width_ = HelpDefaultWidth;
    int pageLines_ = HelpDefaultPageLines;
    std::map<int, Topic> topics_;
    std::vector<int> index_;
    std::vector<int> indexLines_;
    std::vector<PendingRef> refs_;
    Topic* current_ = nullptr;
    std::vector<std::vector<std::uint8_t>> pageText_;  // lines of the page being read
    int pages_ = 0;
    int topicRefs_ = 0;
    std::string message_;
};

bool Compiler::character(std::string_view s, std::size_t& i, std::vector<std::uint8_t>& out, int& shown) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\t') return fail(lineNo_, "a tab: use blanks");
    if (c < 0x20 || c == 0x7F) return fail(lineNo_, "a control character");
    if (c < 0x80) {
        out.push_back(c);
        ++i;
        ++shown;
        return true;
    }
    for (const Utf8Char& u : kUtf8Chars) {
        if (s.substr(i, u.utf8.size()) == u.utf8) {
            out.push_back(u.cp437);
            i += u.utf8.size();
            ++shown;
            return true;
        }
    }
    return fail(lineNo_, "a character the help window cannot show");
}

bool Compiler::textLine(std::string_view s) {
    std::vector<std::uint8_t> out;
    std::vector<char> marks;  // open highlight marks, innermost last
    int shown = 0;
    std::size_t i = 0;
    auto markCode = [](char m) -> std::uint8_t {
        return m == '*' ? HelpCode::Highlight1 : m == '_' ? HelpCode::Highlight2 : HelpCode::Highlight3;
    };
    while (i < s.size()) {
        char c = s[i];
        if (c == '\\') {
            if (i + 1 >= s.size()) return fail(lineNo_, "a backslash at the end of the line");
            ++i;
            if (!character(s, i, out, shown)) return false;
        } else if (c == '*' || c == '_' || c == '~') {
            if (!marks.empty() && marks.back() == c) {
                marks.pop_back();
            } else if (std::find(marks.begin(), marks.end(), c) != marks.end()) {
                return fail(lineNo_, std::string("crossed highlight marks at '") + c + "'");
            } else {
                marks.push_back(c);
            }
            out.push_back(markCode(c));
            ++i;
        } else if (c == '{') {
            std::size_t bar = s.find('|', i + 1), close = s.find('}', i + 1);
            if (bar == std::string_view::npos || close == std::string_view::npos || close < bar)
                return fail(lineNo_, "unterminated cross-reference: write {text|topic}");
            std::optional<int> target = ParseNumber(Trim(s.substr(bar + 1, close - bar - 1)));
            if (!target || *target < 1 || *target > 65535)
                return fail(lineNo_, "a cross-reference needs a topic number from 1 to 65535");
            if (++topicRefs_ > HelpMaxRefs)
                return fail(lineNo_, "more than " + std::to_string(HelpMaxRefs) + " cross-references in a topic");
            out.push_back(HelpCode::RefStart);
            out.push_back(static_cast<std::uint8_t>(*target & 0xFF));
            out.push_back(static_cast<std::uint8_t>(*target >> 8));
            std::string_view text = s.substr(i + 1, bar - i - 1);
            if (text.empty()) return fail(lineNo_, "a cross-reference without text");
            for (std::size_t j = 0; j < text.size();) {
                if (text[j] == '\\' && j + 1 < text.size()) ++j;
                if (!character(text, j, out, shown)) return false;
            }
            out.push_back(HelpCode::RefEnd);
            refs_.push_back({*target, lineNo_});
            i = close + 1;
        } else {
            if (!character(s, i, out, shown)) return false;
        }
    }
    if (!marks.empty()) return fail(lineNo_, std::string("unterminated highlight mark '") + marks.back() + "'");
    if (shown > width_ - 4)
        return fail(lineNo_, "the line is " + std::to_string(shown) + " characters, the window shows " +
                                 std::to_string(width_ - 4));
    pageText_.push_back(std::move(out));
    return true;
}

bool Compiler::finishPage() {
    while (!pageText_.empty() && pageText_.back().empty()) pageText_.pop_back();
    if (static_cast<int>(pageText_.size()) > pageLines_)
        return fail(lineNo_, "a page of " + std::to_string(pageText_.size()) + " lines, at most " +
                                 std::to_string(pageLines_) + " fit: add a @page line");
    if (pageText_.empty()) return true;
    if (++pages_ > HelpMaxPages)
        return fail(lineNo_, "more than " + std::to_string(HelpMaxPages) + " pages in a topic");
    std::vector<std::uint8_t>& t = current_->text;
    if (pages_ > 1) t.push_back(HelpCode::PageBreak);
    for (const auto& l : pageText_) {
        t.insert(t.end(), l.begin(), l.end());
        t.push_back(HelpCode::LineEnd);
    }
    pageText_.clear();
    return true;
}

bool Compiler::finishTopic() {
    if (!current_) return true;
    if (!finishPage()) return false;
    current_->text.push_back(HelpCode::End);
    current_ = nullptr;
    return true;
}

bool Compiler::directive(std::string_view line) {
    std::string_view rest = line;
    std::size_t sp = rest.find(' ');
    std::string_view word = rest.substr(0, sp);
    rest = sp == std::string_view::npos ? std::string_view() : Trim(rest.substr(sp + 1));
    if (word == "@topic") {
        if (!finishTopic()) return false;
        std::size_t s2 = rest.find(' ');
        std::optional<int> n = ParseNumber(rest.substr(0, s2));
        if (!n || *n < 1 || *n > 65535) return fail(lineNo_, "@topic needs a number from 1 to 65535");
        std::string_view name = s2 == std::string_view::npos ? std::string_view() : Trim(rest.substr(s2 + 1));
        if (name.empty()) return fail(lineNo_, "@topic needs a name after its number");
        if (name.size() > 254) return fail(lineNo_, "a topic name of more than 254 characters");
        if (topics_.count(*n))
            return fail(lineNo_, "topic " + std::to_string(*n) + " is defined twice (first on line " +
                                     std::to_string(topics_[*n].sourceLine) + ")");
        Topic& t = topics_[*n];
        t.number = *n;
        t.name = std::string(name);
        t.sourceLine = lineNo_;
        current_ = &t;
        pages_ = 0;
        topicRefs_ = 0;
        return true;
    }
    if (word == "@page") {
        if (!current_) return fail(lineNo_, "@page outside a topic");
        return finishPage();
    }
    if (word == "@index") {
        while (!rest.empty()) {
            std::size_t s2 = rest.find(' ');
            std::optional<int> n = ParseNumber(rest.substr(0, s2));
            if (!n || *n < 1 || *n > 65535) return fail(lineNo_, "@index takes topic numbers");
            index_.push_back(*n);
            indexLines_.push_back(lineNo_);
            rest = s2 == std::string_view::npos ? std::string_view() : Trim(rest.substr(s2 + 1));
        }
        return true;
    }
    if (word == "@width" || word == "@lines") {
        if (!topics_.empty()) return fail(lineNo_, std::string(word) + " must come before the first topic");
        std::optional<int> n = ParseNumber(rest);
        if (word == "@width") {
            if (!n || *n < 17 || *n > 80) return fail(lineNo_, "@width takes 17 to 80 columns");
            width_ = *n;
        } else {
            if (!n || *n < 1 || *n > 23) return fail(lineNo_, "@lines takes 1 to 23 lines");
            pageLines_ = *n;
        }
        return true;
    }
    return fail(lineNo_, "unknown directive " + std::string(word));
}

HelpCompileResult Compiler::run(std::string_view source) {
    HelpCompileResult result;
    auto failed = [&]() {
        result.status = Status::Malformed;
        result.message = message_;
        return result;
    };
    std::size_t pos = 0;
    while (pos < source.size()) {
        std::size_t nl = source.find('\n', pos);
        std::string_view line = source.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? source.size() : nl + 1;
        ++lineNo_;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty() && line.front() == '#') continue;
        if (!line.empty() && line.front() == '@') {
            if (!directive(Trim(line))) return failed();
            continue;
        }
        if (!current_) {
            if (Trim(line).empty()) continue;
            fail(lineNo_, "text before the first @topic");
            return failed();
        }
        while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
        if (!textLine(line)) return failed();
    }
    if (!finishTopic()) return failed();
    if (topics_.empty()) {
        message_ = "no topics";
        return failed();
    }
    for (const PendingRef& r : refs_)
        if (!topics_.count(r.target)) {
            fail(r.sourceLine, "a cross-reference to topic " + std::to_string(r.target) + ", which does not exist");
            return failed();
        }
    for (std::size_t i = 0; i < index_.size(); ++i)
        if (!topics_.count(index_[i])) {
            fail(indexLines_[i], "@index names topic " + std::to_string(index_[i]) + ", which does not exist");
            return failed();
        }
    if (index_.empty())
        for (const auto& [n, t] : topics_) index_.push_back(n);

    const int count = topics_.rbegin()->first;
    std::size_t longest = 0;
    std::vector<std::vector<std::uint8_t>> texts;
    for (const auto& [n, t] : topics_) {
        longest = std::max(longest, t.name.size());
        texts.push_back(t.text);
    }
    const std::size_t nameSize = std::min<std::size_t>(longest + 1, 255);
    if (index_.size() > static_cast<std::size_t>(count)) {
        message_ = "the index list is longer than the topic count";
        return failed();
    }
    HelpHeader header;
    header.topicCount = static_cast<std::uint16_t>(count);
    header.indexCount = static_cast<std::uint16_t>(index_.size());
    header.nameSize = static_cast<std::uint8_t>(nameSize);
    header.width = static_cast<std::uint8_t>(width_);
    header.packTable = ChoosePackTable(texts);

    std::vector<std::uint8_t> names(HelpEntriesAt(header) - HelpNamesAt(header), 0);
    std::vector<std::uint8_t> entries(HelpIndexListAt(header) - HelpEntriesAt(header), 0);
    std::vector<std::uint8_t> list(HelpTextsAt(header) - HelpIndexListAt(header), 0);
    std::vector<std::uint8_t> packedAll;
    const std::size_t textStart = HelpTextsAt(header);
    std::size_t bufferSize = 0;
    for (int n = 1; n <= count; ++n) {
        const auto e = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(n - 1) * HelpEntrySize);
        auto it = topics_.find(n);
        if (it == topics_.end()) {
            const auto none = HelpEntryBytes(HelpEntry{HelpNoText, 0});
            std::copy(none.begin(), none.end(), entries.begin() + e);
            continue;
        }
        const Topic& t = it->second;
        std::size_t r = static_cast<std::size_t>(n - 1) * nameSize;
        names[r] = static_cast<std::uint8_t>(t.name.size());
        std::copy(t.name.begin(), t.name.end(), names.begin() + static_cast<std::ptrdiff_t>(r + 1));
        std::vector<std::uint8_t> packed = PackHelpText(t.text, header.packTable);
        if (packed.size() > 0xFFFF || t.text.size() > 0xFFFF) {
            fail(t.sourceLine, "topic " + std::to_string(n) + " is too long for the help file");
            return failed();
        }
        // The header's text-buffer size is the largest unpacked topic, as
        // the layout says; the reader takes each packed text by its own
        // length, so a topic that packs larger than that still shows whole.
        bufferSize = std::max(bufferSize, t.text.size());
        const auto entry = HelpEntryBytes(HelpEntry{static_cast<std::uint32_t>(textStart + packedAll.size()),
                                                    static_cast<std::uint16_t>(packed.size())});
        std::copy(entry.begin(), entry.end(), entries.begin() + e);
        packedAll.insert(packedAll.end(), packed.begin(), packed.end());
    }
    for (std::size_t i = 0; i < index_.size(); ++i) {
        list[HelpListEntrySize * i] = static_cast<std::uint8_t>(index_[i] & 0xFF);
        list[HelpListEntrySize * i + 1] = static_cast<std::uint8_t>(index_[i] >> 8);
    }
    header.bufferSize = static_cast<std::uint16_t>(bufferSize);
    const auto head = HelpHeaderBytes(header);
    std::vector<std::uint8_t> out(head.begin(), head.end());
    out.insert(out.end(), names.begin(), names.end());
    out.insert(out.end(), entries.begin(), entries.end());
    out.insert(out.end(), list.begin(), list.end());
    out.insert(out.end(), packedAll.begin(), packedAll.end());
    result.status = Status::Ok;
    result.bytes = std::move(out);
    return result;
}

}  // namespace

HelpPackTable ChoosePackTable(const std::vector<std::vector<std::uint8_t>>& texts) {
    std::array<std::size_t, 256> freq{};
    for (const auto& t : texts)
        for (std::uint8_t b : t) ++freq[b];
    std::array<int, 256> order{};
    for (int i = 0; i < 256; ++i) order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return freq[static_cast<std::size_t>(a)] > freq[static_cast<std::size_t>(b)];
    });
    HelpPackTable table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(order[i]);
    return table;
}

HelpCompileResult CompileHelp(std::string_view source) { return Compiler().run(source); }

}  // namespace vosk
