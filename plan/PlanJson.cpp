#include "plan/PlanJson.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/Utf8.h"

namespace vosk {

namespace {

// The number a figure's text holds, written back in JSON's own form (no
// leading zeros or '+', the shortest digits that read back the same), or
// nothing when the text is not a finite number.
bool JsonNumber(const std::string& text, std::string& out) {
    if (text.empty() || text.front() == '+') return false;
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || !std::isfinite(v)) return false;
    if (v == 0) v = 0;  // no "-0"
    char buf[64];
    auto w = std::to_chars(buf, buf + sizeof buf, v);
    out.assign(buf, w.ptr);
    return true;
}

}  // namespace

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // JSON is UTF-8: a byte that is not (a file in another encoding)
            // becomes the replacement character.
            const std::size_t n = Utf8Length(text, i);
            if (n == 0) {
                out += "\\ufffd";
            } else {
                out.append(text, i, n);
                i += n - 1;
            }
            continue;
        }
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string PlanRowJson(const PlanRow& row) {
    std::string out = "{";
    const std::vector<PlanColumn>& columns = PlanColumns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& cell = row.cells[i];
        std::string number;
        out += (i ? ", " : "") + JsonString(columns[i].name) + ": ";
        if (cell.empty()) out += "null";
        else if (columns[i].number && JsonNumber(cell, number)) out += number;
        else out += JsonString(cell);
    }
    return out + "}";
}

}  // namespace vosk
