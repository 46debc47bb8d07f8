// The entry-screen engine: one editing loop for every kind of field. A field
// knows how to turn its variable into text (load), how to check and store a
// text (parse), and whether the value it holds now is acceptable (storedOk);
// the loop only moves between fields and edits text.
#include "screen/EntryScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace vosk {

namespace {

enum class Kind { Text, Char, YesNo, Word, Integer, Byte, Real };

bool IsNumber(Kind k) { return k == Kind::Word || k == Kind::Integer || k == Kind::Byte || k == Kind::Real; }
bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }
std::uint8_t Upper(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c; }

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// A whole number: optional '-', digits, nothing else.
std::optional<long long> ParseWhole(const std::string& t) {
    std::size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    if (i == t.size() || t.size() - i > 18) return std::nullopt;
    long long v = 0;
    for (std::size_t j = i; j < t.size(); ++j) {
        if (!IsDigit(static_cast<std::uint8_t>(t[j]))) return std::nullopt;
        v = v * 10 + (t[j] - '0');
    }
    return i ? -v : v;
}

// A decimal number with at most maxDecimals digits after the point. strtod
// on the exact text gives the double nearest to it, so "2.50" is 2.5 exactly
// and a shown value parses back to itself.
std::optional<double> ParseDecimal(const std::string& t, int maxDecimals) {
    std::size_t i = (!t.empty() && t[0] == '-') ? 1 : 0;
    int digits = 0, fraction = 0;
    bool point = false;
    for (std::size_t j = i; j < t.size(); ++j) {
        std::uint8_t c = static_cast<std::uint8_t>(t[j]);
        if (c == '.') {
            if (point) return std::nullopt;
            point = true;
        } else if (IsDigit(c)) {
            ++digits;
            if (point) ++fraction;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || fraction > maxDecimals) return std::nullopt;
    double v = std::strtod(t.c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v == 0 ? 0.0 : v;  // no "-0"
}

std::string FormatFixed(double v, int decimals) {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (n < 0 || n >= static_cast<int>(sizeof buf)) return std::string(sizeof buf, '*');
    std::string s(buf);
    if (s[0] == '-' && s.find_first_of("123456789") == std::string::npos) s.erase(0, 1);
    return s;
}

}  // namespace

struct EntryScreen::Field {
    Kind kind = Kind::Text;
    FieldPlace place;
    int width = 1;
    bool masked = false;
    EntryColours colours;
    EntryOptions options;
    // Real fields: a '.' in the picture fixes the point and the decimals.
    int decimals = 0;
    int pointPos = -1;  // index of '.' in the picture, -1: none
    bool isSigned = false;

    std::function<std::string()> load;                    // the variable as content text
    std::function<bool(const std::string&, bool)> parse;  // check a text; store it when asked
    std::function<bool()> storedOk;                       // the variable's value within range

    bool numeric() const { return options.numeric && IsNumber(kind); }
    char pictureAt(int pos) const {
        if (place.picture.empty()) return 'X';
        if (pos < static_cast<int>(place.picture.size())) return place.picture[pos];
        return place.picture.back();
    }
    bool fixedPoint() const { return kind == Kind::Real && pointPos >= 0; }
    int fraction() const { return static_cast<int>(place.picture.size()) - pointPos - 1; }
    // Numeric entry keeps at least this many digits, so that 0 in "9.99"
    // edits as "000" (0.00) and typing 5 gives 0.05.
    std::size_t minDigits() const {
        if (!fixedPoint()) return 1;
        return static_cast<std::size_t>(fraction() + (pointPos > 0 ? 1 : 0));
    }
};

std::uint8_t MonochromeAttr(std::uint8_t attr) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    if (bg != 0) return 0x70;
    if (fg == 0) return 0x00;
    if (fg & 0x08) return 0x0F;
    if (fg == 1) return 0x01;
    return 0x07;
}

EntryScreen::EntryScreen(Screen& screen) : screen_(screen) { setColours(EntryColours{}); }

EntryScreen::~EntryScreen() = default;

void EntryScreen::setColours(const EntryColours& c) {
    colours_ = c;
    if (screen_.monochrome()) {
        colours_.prompt = MonochromeAttr(c.prompt);
        colours_.field = MonochromeAttr(c.field);
        colours_.editing = MonochromeAttr(c.editing);
        colours_.control = MonochromeAttr(c.control);
    }
}

void EntryScreen::definePictureClass(char id, std::string accepted, bool upperCase) {
    if (id < '1' || id > '8') return;
    classes_[id - '1'] = {std::move(accepted), upperCase, true};
}

void EntryScreen::releaseFields() {
    fields_.clear();
    current_ = 0;
}

int EntryScreen::fieldCount() const { return static_cast<int>(fields_.size()); }

int EntryScreen::add(std::unique_ptr<Field> f) {
    f->colours = colours_;
    f->options = options_;
    if (f->width < 1) f->width = 1;
    fields_.push_back(std::move(f));
    return fieldCount() - 1;
}

// --- the kinds of field

int EntryScreen::addText(const FieldPlace& place, Binding<std::string> var, int width, bool masked) {
    auto f = std::make_unique<Field>();
    f->kind = Kind::Text;
    f->place = place;
    f->width = width;
    f->masked = masked;
    int w = width < 1 ? 1 : width;
    f->load = [var, w] { return var.get().substr(0, static_cast<std::size_t>(w)); };
    f->parse = [var](const std::string& t, bool store) {
        if (store) var.set(t);
        return true;
    };
    f->storedOk = [] { return true; };
    return add(std::move(f));
}

int EntryScreen::addChar(const FieldPlace& place, Binding<char> var, char lowest, char highest) {
    auto f = std::make_unique<Field>();
    f->kind = Kind::Char;
    f->place = place;
    f->width = 1;
    auto inRange = [lowest, highest](char c) {
        if (lowest == highest) return true;
        auto u = static_cast<std::uint8_t>(c);
        return u >= static_cast<std::uint8_t>(lowest) && u <= static_cast<std::uint8_t>(highest);
    };
    f->load = [var] { return std::string(1, var.get()); };
    f->parse = [var, inRange](const std::string& t, bool store) {
        char c = t.empty() ? ' ' : t[0];
        if (!inRange(c)) return false;
        if (store) var.set(c);
        return true;
    };
    f->storedOk = [var, inRange] { return inRange(var.get()); };
    return add(std::move(f));
}

int EntryScreen::addYesNo(const FieldPlace& place, Binding<bool> var) {
    auto f = std::make_unique<Field>();
    f->kind = Kind::YesNo;
    f->place = place;
    f->width = 1;
    f->load = [var] { return std::string(var.get() ? "Y" : "N"); };
    f->parse = [var](const std::string& t, bool store) {
        if (t != "Y" && t != "N") return false;
        if (store) var.set(t == "Y");
        return true;
    };
    f->storedOk = [] { return true; };
    return add(std::move(f));
}

// The three integer kinds share one checker over long long.
template <class T>
static void BindWholeImpl(std::function<std::string()>& load, std::function<bool(const std::string&, bool)>& parse,
                          std::function<bool()>& storedOk, Binding<T> var, T lowest, T highest) {
    long long lo = lowest, hi = highest;
    if (lo == hi) {
        lo = std::numeric_limits<T>::min();
        hi = std::numeric_limits<T>::max();
    }
    load = [var] { return std::to_string(static_cast<long long>(var.get())); };
    parse = [var, lo, hi](const std::string& text, bool store) {
        std::string t = Trim(text);
        long long v = 0;
        if (!t.empty()) {
            auto p = ParseWhole(t);
            if (!p) return false;
            v = *p;
        }
        if (v < lo || v > hi) return false;
        if (store) var.set(static_cast<T>(v));
        return true;
    };
    storedOk = [var, lo, hi] {
        long long v = var.get();
        return v >= lo && v <= hi;
    };
}

int EntryScreen::addWord(const FieldPlace& place, Binding<std::uint16_t> var, std::uint16_t lowest,
                         std::uint16_t highest) {
    auto f = std::make_unique<Field>();
    f->kind = Kind::Word;
    f->place = place;
    f->width = static_cast<int>(place.picture.size());
    BindWholeImpl(f->load, f->parse, f->storedOk, var, lowest, highest);
    return add(std::move(f));
}

int EntryScreen::addInteger(const FieldPlace& place, Binding<std::int16_t> var, std::int16_t lowest,
                            std::int16_t highest) {
    auto f = std::make_unique<Field>();
    f->kind = Kind::Integer;
    f->place = place;
    f->width = static_cast<int>(place.picture.size());
    f->isSigned = true;
    BindWholeImpl(f->load, f->parse, f->storedOk, var, lowest, highest);
    return add(std::move(f));
}

int EntryScreen::addByte(const FieldPlace& place, Binding<std::uint8_t> var, std::uint8_t lowest,
                         std::uint8_t highest) {
    auto f = std::make_unique<Field>();
    f->kind = Kind::Byte;
    f->place = place;
    f->width = static_cast<int>(place.picture.size());
    BindWholeImpl(f->load, f->parse, f->storedOk, var, lowest, highest);
    return add(std::move(f));
}

int EntryScreen::addReal(const FieldPlace& place, Binding<double> var, double lowest, double highest, int decimals) {
    auto f = std::make_unique<Field>();
    f->kind = Kind::Real;
    f->place = place;
    f->width = static_cast<int>(place.picture.size());
    f->isSigned = true;
    std::size_t point = place.picture.find('.');
    f->pointPos = point == std::string::npos ? -1 : static_cast<int>(point);
    f->decimals = f->pointPos >= 0 ? f->fraction() : (decimals < 0 ? 0 : decimals);
    double lo = lowest, hi = highest;
    if (lo == hi) {
        lo = -1.5e38;
        hi = 1.5e38;
    }
    const int width = f->width < 1 ? 1 : f->width;
    const bool fixed = f->pointPos >= 0;
    const int places = f->decimals;
    f->load = [var, width, fixed, places] {
        double v = var.get();
        for (int d = places;; --d) {
            std::string s = FormatFixed(v, d);
            if (static_cast<int>(s.size()) > width) {
                // No room for the units digit: ".07", "-.5".
                std::size_t z = (s[0] == '-') ? 1 : 0;
                if (s.size() > z + 1 && s[z] == '0' && s[z + 1] == '.') s.erase(z, 1);
            }
            if (static_cast<int>(s.size()) <= width || fixed || d == 0) return s;
        }
    };
    f->parse = [var, lo, hi, places](const std::string& text, bool store) {
        std::string t = Trim(text);
        double v = 0;
        if (!t.empty()) {
            auto p = ParseDecimal(t, places);
            if (!p) return false;
            v = *p;
        }
        if (v < lo || v > hi) return false;
        if (store) var.set(v);
        return true;
    };
    f->storedOk = [var, lo, hi] {
        double v = var.get();
        return v >= lo && v <= hi;
    };
    return add(std::move(f));
}

// --- drawing

namespace {
std::string Shown(const EntryScreen::Field& f, const std::string& content);
}

std::string EntryScreen::shownText(int i) const {
    if (i < 0 || i >= fieldCount()) return {};
    const Field& f = *fields_[i];
    // While editing, the field shows what is being typed.
    return Shown(f, i == current_ && editing_ ? content_ : f.load());
}

namespace {
std::string Shown(const EntryScreen::Field& f, const std::string& content) {
    const std::size_t w = static_cast<std::size_t>(f.width);
    const char pad = f.options.pad;
    if (IsNumber(f.kind)) {
        if (content.size() > w) return std::string(w, '*');
        std::string fill(w - content.size(), pad);
        if (pad == '0' && !content.empty() && content[0] == '-' && !fill.empty()) return "-" + fill + content.substr(1);
        return fill + content;
    }
    std::string s = f.masked ? std::string(content.size(), '*') : content;
    if (s.size() > w) s.resize(w);
    return s + std::string(w - s.size(), pad);
}
}  // namespace

void EntryScreen::drawField(int i, bool editing) {
    const Field& f = *fields_[i];
    std::string s = Shown(f, editing ? content_ : f.load());
    std::uint8_t attr = editing ? f.colours.editing : f.colours.field;
    for (std::size_t k = 0; k < s.size(); ++k) {
        auto ch = static_cast<std::uint8_t>(s[k]);
        screen_.put(f.place.fieldCol + static_cast<int>(k), f.place.fieldRow, ch, ch < 32 ? f.colours.control : attr);
    }
}

void EntryScreen::draw() {
    for (const auto& f : fields_)
        if (!f->place.prompt.empty())
            screen_.writeAt(f->place.promptCol, f->place.promptRow, f->place.prompt, f->colours.prompt);
    for (int i = 0; i < fieldCount(); ++i) drawField(i, false);
}

// --- editing

void EntryScreen::refuse() {
    if (beepOnRefusal_) screen_.beep(700, 100);
}

bool EntryScreen::acceptsChar(const Field& f, int pos, std::uint8_t& ch) const {
    auto byClass = [this](char p, std::uint8_t& c) {
        switch (p) {
            case 'X': return true;
            case '9': return IsDigit(c) || c == ' ';
            case '#': return IsDigit(c) || c == ' ' || c == '-' || c == '.';
            case '.': return c == '.';
            case 'Y': c = Upper(c); return c == 'Y' || c == 'N';
            default: break;
        }
        if (p >= '1' && p <= '8' && classes_[p - '1'].defined) {
            const PictureClass& k = classes_[p - '1'];
            if (k.upperCase) c = Upper(c);
            return k.accepted.find(static_cast<char>(c)) != std::string::npos;
        }
        return true;
    };
    if (f.kind == Kind::YesNo) {
        ch = Upper(ch);
        return ch == 'Y' || ch == 'N';
    }
    if (IsNumber(f.kind)) {
        // A number is checked as a whole on leaving; a keystroke only needs to
        // be a character some position of the picture takes.
        for (char p : f.place.picture) {
            std::uint8_t c = ch;
            if (byClass(p, c)) return true;
        }
        return false;
    }
    return byClass(f.pictureAt(pos), ch);
}

namespace {
void Normalise(std::string& digits, std::size_t minDigits) {
    while (digits.size() > minDigits && digits[0] == '0') digits.erase(0, 1);
}
std::string NumericText(const EntryScreen::Field& f, const std::string& digits, bool negative) {
    if (digits.empty()) return negative ? "-" : "";
    std::string body = digits;
    if (f.fixedPoint()) {
        std::size_t frac = static_cast<std::size_t>(f.fraction());
        if (body.size() < f.minDigits()) body.insert(0, f.minDigits() - body.size(), '0');
        body = body.substr(0, body.size() - frac) + "." + body.substr(body.size() - frac);
    }
    return (negative ? "-" : "") + body;
}
}  // namespace

void EntryScreen::enterField(int i) {
    current_ = i;
    Field& f = *fields_[i];
    if (f.options.insertStart == InsertStart::Insert) insert_ = true;
    if (f.options.insertStart == InsertStart::Overtype) insert_ = false;
    content_ = f.load();
    touched_ = false;
    pos_ = 0;
    if (f.numeric()) {
        negative_ = !content_.empty() && content_[0] == '-';
        digits_.clear();
        for (char c : content_)
            if (IsDigit(static_cast<std::uint8_t>(c))) digits_ += c;
        Normalise(digits_, f.minDigits());
        content_ = NumericText(f, digits_, negative_);
    }
    editing_ = true;
    if (preEdit_) preEdit_(i);
    drawField(i, true);
}

void EntryScreen::placeCursor() {
    const Field& f = *fields_[current_];
    int len = static_cast<int>(content_.size());
    int off;
    if (f.numeric()) off = f.width - 1;
    else if (IsNumber(f.kind)) off = std::max(0, f.width - len) + pos_;
    else off = pos_;
    off = std::clamp(off, 0, f.width - 1);
    screen_.gotoXY(f.place.fieldCol + off, f.place.fieldRow);
    screen_.showCursor(true);
}

// Checks the current field and, when valid and changed, stores it. Redraws
// it in the field colour either way when it is left.
bool EntryScreen::leaveField(bool readOnly) {
    Field& f = *fields_[current_];
    if (!readOnly) {
        bool ok;
        if (!touched_) {
            // Nothing typed: the variable stays exactly as it was; only the
            // value's range and a required field's emptiness are checked,
            // unless untouched fields pass.
            ok = untouchedFieldsPass_ || (f.storedOk() && !(f.options.required && Trim(f.load()).empty()));
        } else {
            ok = !(f.options.required && Trim(content_).empty());
            for (int k = 0; ok && k < static_cast<int>(content_.size()); ++k) {
                auto c = static_cast<std::uint8_t>(content_[k]);
                if (f.numeric()) break;                        // built from checked keystrokes
                if (f.kind == Kind::Text && c < 32) continue;  // kept from the file
                std::uint8_t probe = c;
                ok = acceptsChar(f, k, probe) && probe == c;
            }
            if (ok && f.kind == Kind::Char && content_.empty()) {
                std::uint8_t blank = ' ';
                ok = acceptsChar(f, 0, blank);
            }
            ok = ok && f.parse(content_, false);
            if (ok) f.parse(content_, true);
        }
        if (!ok) return false;
    }
    editing_ = false;
    drawField(current_, false);
    return true;
}

bool EntryScreen::checkFinish() {
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = *fields_[i];
        bool ok = !(f.options.required && Trim(f.load()).empty());
        if (ok && checkAllOnFinish_) ok = f.storedOk();
        if (!ok) {
            refuse();
            enterField(i);
            return false;
        }
    }
    return true;
}

bool EntryScreen::typeChar(std::uint8_t ch) {
    Field& f = *fields_[current_];
    if (f.numeric()) {
        std::string oldDigits = digits_;
        bool oldNegative = negative_;
        if (ch == '-') {
            // Only where the picture has a place for it ('#'): a signed field
            // pictured "9999" takes digits alone.
            std::uint8_t probe = ch;
            if (!f.isSigned || !acceptsChar(f, 0, probe)) return false;
            negative_ = !negative_;
        } else if (IsDigit(ch)) {
            digits_ += static_cast<char>(ch);
            Normalise(digits_, f.minDigits());
        } else {
            return false;
        }
        if (static_cast<int>(NumericText(f, digits_, negative_).size()) > f.width) {
            bool pushed = false;
            if (IsDigit(ch) && insert_ && f.options.insertPushes && !digits_.empty()) {
                digits_.erase(0, 1);
                Normalise(digits_, f.minDigits());
                pushed = static_cast<int>(NumericText(f, digits_, negative_).size()) <= f.width;
            }
            if (!pushed) {
                digits_ = oldDigits;
                negative_ = oldNegative;
                return false;
            }
        }
        content_ = NumericText(f, digits_, negative_);
        touched_ = true;
        return true;
    }
    if (!acceptsChar(f, pos_, ch)) return false;
    int len = static_cast<int>(content_.size());
    const bool text = !IsNumber(f.kind);
    if (insert_) {
        if (len >= f.width && !f.options.insertPushes) return false;
        content_.insert(static_cast<std::size_t>(pos_), 1, static_cast<char>(ch));
        if (static_cast<int>(content_.size()) > f.width) content_.resize(static_cast<std::size_t>(f.width));
    } else if (pos_ < len) {
        content_[static_cast<std::size_t>(pos_)] = static_cast<char>(ch);
    } else if (len < f.width) {
        content_ += static_cast<char>(ch);
    } else {
        return false;
    }
    ++pos_;
    int maxPos = text ? std::min(static_cast<int>(content_.size()), f.width - 1) : static_cast<int>(content_.size());
    pos_ = std::min(pos_, maxPos);
    touched_ = true;
    return true;
}

EntryCommand EntryScreen::edit(int firstField, bool readOnly) {
    auto readKey = [this] { return keyReader_ ? keyReader_() : screen_.waitKey(); };
    if (fields_.empty()) {
        for (;;) {
            KeyWord k = readKey();
            if (k == Key::Esc || k == Key::CtrlBreak) return EntryCommand::Quit;
            if (k == Key::F9 || k == Key::CtrlEnter) return EntryCommand::Done;
            if (k == Key::PgDn) return EntryCommand::PgDn;
            if (k == Key::PgUp) return EntryCommand::PgUp;
        }
    }
    const bool cursorWasVisible = screen_.cursorVisible();
    enterField(std::clamp(firstField, 0, fieldCount() - 1));
    bool ctrlK = false;
    auto finish = [&](EntryCommand c) -> std::optional<EntryCommand> {
        if (readOnly) {
            leaveField(true);
            return c;
        }
        if (!leaveField(false)) {
            refuse();
            return std::nullopt;
        }
        if (!checkFinish()) return std::nullopt;
        editing_ = false;
        drawField(current_, false);
        return c;
    };
    for (;;) {
        placeCursor();
        KeyWord k = readKey();
        // The mouse has no part in an entry screen: its events are no keys,
        // not even the second key of Ctrl-K D.
        if (IsMouse(k)) continue;
        // Terminals give plain characters for these keys; take them either way.
        switch (KeyChar(k)) {
            case 8: k = Key::BackSpace; break;
            case 9: k = Key::Tab; break;
            case 10: k = Key::CtrlEnter; break;
            case 13: k = Key::Enter; break;
            case 27: k = Key::Esc; break;
            default: break;
        }
        Field& f = *fields_[current_];
        const int len = static_cast<int>(content_.size());
        std::optional<EntryCommand> result;
        if (ctrlK && (KeyChar(k) >= 32 || KeyChar(k) == 4 || KeyChar(k) == 17)) {
            // The WordStar block keys: Ctrl-K D and Ctrl-K Q finish the screen;
            // the character after Ctrl-K is never typed. Other keys act as usual.
            ctrlK = false;
            std::uint8_t c = Upper(KeyChar(k));
            if (c == 'D' || c == 'Q' || c == 4 || c == 17) result = finish(EntryCommand::Done);
            if (result) {
                screen_.showCursor(cursorWasVisible);
                return *result;
            }
            continue;
        }
        ctrlK = false;
        int next = -1;
        bool changed = false, refused = false;
        const std::string contentBefore = content_;
        switch (k) {
            case Key::Esc:
            case Key::CtrlBreak:
                editing_ = false;
                drawField(current_, false);
                screen_.showCursor(cursorWasVisible);
                return EntryCommand::Quit;
            case Key::F9:
            case Key::CtrlEnter: result = finish(EntryCommand::Done); break;
            case Key::PgDn: result = finish(EntryCommand::PgDn); break;
            case Key::PgUp: result = finish(EntryCommand::PgUp); break;
            case Key::Tab:
            case Key::Enter:
            case Key::Down:
                if (current_ + 1 < fieldCount()) next = current_ + 1;
                break;
            case Key::ShiftTab:
            case Key::Up:
                if (current_ > 0) next = current_ - 1;
                break;
            case Key::PastedControl:
                if (!readOnly) refused = true;  // pasted text stays in its field
                break;
            case Key::F1:
                if (help_) help_(f.place.helpIndex);
                changed = true;
                break;
            case Key::Ins: insert_ = !insert_; break;
            case Key::Left:
                if (!f.numeric() && pos_ > 0) --pos_;
                break;
            case Key::Right:
                if (!f.numeric() && pos_ < len) ++pos_;
                break;
            case Key::Home: pos_ = 0; break;
            case Key::End: pos_ = len; break;
            case Key::CtrlLeft:
                while (pos_ > 0 && content_[pos_ - 1] == ' ') --pos_;
                while (pos_ > 0 && content_[pos_ - 1] != ' ') --pos_;
                break;
            case Key::CtrlRight:
                while (pos_ < len && content_[pos_] != ' ') ++pos_;
                while (pos_ < len && content_[pos_] == ' ') ++pos_;
                break;
            case Key::BackSpace:
            case Key::Del:
            case Key::F5:
            case Key::F6:
                if (readOnly) break;
                if (f.numeric()) {
                    if (k == Key::F5 || k == Key::F6) {
                        digits_.clear();
                        negative_ = false;
                    } else if (!digits_.empty()) {
                        digits_.pop_back();
                        if (!digits_.empty() && digits_.size() < f.minDigits())
                            digits_.insert(0, f.minDigits() - digits_.size(), '0');
                    }
                    content_ = NumericText(f, digits_, negative_);
                } else if (k == Key::BackSpace) {
                    if (pos_ > 0) content_.erase(static_cast<std::size_t>(--pos_), 1);
                } else if (k == Key::Del) {
                    if (pos_ < len) content_.erase(static_cast<std::size_t>(pos_), 1);
                } else if (k == Key::F5) {
                    content_.clear();
                    pos_ = 0;
                } else {
                    content_.resize(static_cast<std::size_t>(std::min(pos_, len)));
                }
                // A key that deleted nothing (BkSp at the start, Del at the
                // end) leaves the field untouched, so its variable stays exact.
                if (content_ != contentBefore) touched_ = true;
                changed = true;
                break;
            default: {
                std::uint8_t c = KeyChar(k);
                if (c < 32 || c == 127) {
                    if (c == 11) ctrlK = true;  // Ctrl-K
                    break;
                }
                if (readOnly) break;
                if (typeChar(c)) changed = true;
                else refused = true;
                break;
            }
        }
        if (result) {
            screen_.showCursor(cursorWasVisible);
            return *result;
        }
        if (!f.numeric()) {
            int maxPos = IsNumber(f.kind) ? static_cast<int>(content_.size())
                                          : std::min(static_cast<int>(content_.size()), f.width - 1);
            pos_ = std::clamp(pos_, 0, std::max(0, maxPos));
        }
        if (refused) refuse();
        if (next >= 0) {
            if (leaveField(readOnly)) enterField(next);
            else refuse();
        } else if (changed && editing_) {
            drawField(current_, true);
        }
    }
}

}  // namespace vosk
