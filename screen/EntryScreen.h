// Entry screens: an ordered list of typed, validated fields that the editors
// of voskutil and the input screens of ccscalc are built from. An owner sets
// colours and options, adds fields (each bound to its variable through a
// get/set pair), draws the screen and edits it as often as it likes.
//
// Invariants:
// - Fields are numbered from 0 in the order of adding; that is the order Tab,
//   Enter and Down follow. Colours and options are copied into a field when it
//   is added, so changing them later affects only fields added afterwards.
// - A field's variable is written only when the field is left with a valid
//   value that the user changed, never in read-only mode and never by quit.
//   A field left untouched keeps its variable exactly (no reformatting drift).
// - Every keystroke redraws only the current field; draw() redraws them all
//   from their variables.
// - Positions are 1-based (column, row), like the rest of the screen layer;
//   note that the field tables of the editors list (row, column).
//
// Display rules:
// - Text, character and yes/no fields are left-aligned; the pad character
//   fills the unused positions. A masked text shows one '*' per character.
// - Number fields are right-aligned, pad filling the unused positions on the
//   left (a minus sign goes before a '0' pad). An emptied number field shows
//   only pad.
// - A real shows fixed decimals: those after the '.' of its picture, or
//   otherwise its own decimal places reduced until the text fits the width.
//   The units digit is shown ("0.50") unless the picture has no position for
//   it: a picture that begins with '.' shows 0.07 as ".07". A value whose text
//   cannot fit the field shows '*' in every position.
// - Numeric (calculator-style) entry keeps the cursor at the right end:
//   digits enter there and shift left, BkSp and Del take the last digit off,
//   "-" toggles the sign of a signed field whose picture takes a minus
//   (a '#' position), a '.' of the picture stays fixed
//   in place, F5 and F6 both clear. It applies to number fields only.
//
// Monochrome: colours set on a monochrome display are mapped as a
// monochrome adapter shows them (MonochromeAttr).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen/Keys.h"
#include "screen/Screen.h"

namespace vosk {

// What ended an edit. Quit means abandon; every other command accepts.
enum class EntryCommand { Done, Quit, PgUp, PgDn };

// How a field reaches its variable. The editors keep records as byte images,
// so a field is bound through a get/set pair; a plain reference binds
// directly (the variable must outlive the field).
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(T)> set;

    Binding(T& ref) : get([&ref] { return ref; }), set([&ref](T v) { ref = v; }) {}
    Binding(std::function<T()> g, std::function<void(T)> s) : get(std::move(g)), set(std::move(s)) {}
};

struct EntryColours {
    std::uint8_t prompt = 0x0F;
    std::uint8_t field = 0x70;
    std::uint8_t editing = 0x70;  // the field being edited
    std::uint8_t control = 0x70;  // control characters (codes below 32) inside a field
};

// The insert state a field starts in; Keep leaves the screen's current state.
enum class InsertStart { Keep, Insert, Overtype };

struct EntryOptions {
    char pad = ' ';             // ' ' or '0': fills a field's unused positions
    bool numeric = false;       // calculator-style entry (number fields only)
    bool insertPushes = false;  // insert into a full field drops its last character
    InsertStart insertStart = InsertStart::Keep;
    bool required = false;  // an emptied field cannot be left
};

// Where a field and its prompt stand, and how it is typed. An empty prompt
// draws nothing. Picture characters: 'X' any character; '9' a digit or blank;
// '#' a digit, blank, '-' or '.'; 'Y' Y or N, upper-cased; '.' the decimal
// point; '1'..'8' the owner's classes. Other characters accept anything.
struct FieldPlace {
    std::string prompt;
    int promptCol = 0, promptRow = 0;
    std::string picture;
    int fieldCol = 0, fieldRow = 0;
    int helpIndex = 0;
};

// The monochrome equivalent of a colour attribute: a coloured background is
// reverse video (0x70), a bright foreground on black stays bright (0x0F),
// blue on black is underline (0x01), anything else normal (0x07).
std::uint8_t MonochromeAttr(std::uint8_t attr);

class EntryScreen {
public:
    explicit EntryScreen(Screen& screen);
    ~EntryScreen();
    EntryScreen(const EntryScreen&) = delete;
    EntryScreen& operator=(const EntryScreen&) = delete;

    // --- settings taken by fields added afterwards
    void setColours(const EntryColours& colours);  // mapped on a monochrome display
    const EntryColours& colours() const { return colours_; }
    void setOptions(const EntryOptions& options) { options_ = options; }
    EntryOptions& options() { return options_; }
    // Picture class '1'..'8': the accepted characters; with upperCase a typed
    // letter is turned to upper case before it is checked. Read when typing.
    void definePictureClass(char id, std::string accepted, bool upperCase = true);

    // --- the owner's routines
    // Called before each field is edited with its number (0-based).
    void setPreEdit(std::function<void(int field)> preEdit) { preEdit_ = std::move(preEdit); }
    // Called on F1 with the current field's help index; none: F1 does nothing.
    void setHelp(std::function<void(int helpIndex)> help) { help_ = std::move(help); }
    // Reads every key; none: Screen::waitKey.
    void setKeyReader(std::function<KeyWord()> reader) { keyReader_ = std::move(reader); }
    // A refused keystroke or value beeps 700 Hz for 100 ms (on by default).
    void setBeepOnRefusal(bool on) { beepOnRefusal_ = on; }
    // Finishing (done, PgUp, PgDn) also checks every field's range, so that a
    // field never visited cannot finish with a value out of range.
    void setCheckAllOnFinish(bool on) { checkAllOnFinish_ = on; }
    // A field the user has not changed can always be left, by any key that
    // leaves or finishes, and keeps its variable: what it holds came from a
    // record, and a value the file holds validly (one wider than its
    // picture, or outside the range typing is held to) goes back untouched.
    // Off (the default), an untouched field is still checked against its
    // range when left, as the calculator's initial zeros need.
    void setUntouchedFieldsPass(bool on) { untouchedFieldsPass_ = on; }

    // --- fields; each returns its number. Equal bounds mean: no range of its
    // own (the type's whole range; for a real +-1.5e38; for a character no check).
    int addText(const FieldPlace& place, Binding<std::string> var, int width, bool masked = false);
    int addChar(const FieldPlace& place, Binding<char> var, char lowest = 0, char highest = 0);
    int addYesNo(const FieldPlace& place, Binding<bool> var);
    int addWord(const FieldPlace& place, Binding<std::uint16_t> var, std::uint16_t lowest = 0,
                std::uint16_t highest = 0);
    int addInteger(const FieldPlace& place, Binding<std::int16_t> var, std::int16_t lowest = 0,
                   std::int16_t highest = 0);
    int addByte(const FieldPlace& place, Binding<std::uint8_t> var, std::uint8_t lowest = 0, std::uint8_t highest = 0);
    // A '.' in the picture sets the decimal places instead of `decimals`.
    int addReal(const FieldPlace& place, Binding<double> var, double lowest, double highest, int decimals);

    // Releases every field (an editor adds them again after an accepted edit).
    void releaseFields();
    int fieldCount() const;

    // Draws every prompt and every field from its variable.
    void draw();

    // Edits from firstField until a finishing key. Read-only ignores typing
    // and deleting keys and checks and writes nothing.
    EntryCommand edit(int firstField = 0, bool readOnly = false);

    // The field being (or last) edited.
    int currentField() const { return current_; }

    // The text a field shows now (pad included, masked as on screen).
    std::string shownText(int field) const;

    struct Field;  // defined in EntryScreen.cpp

private:
    int add(std::unique_ptr<Field> f);
    void drawField(int i, bool editing);
    void enterField(int i);
    bool leaveField(bool readOnly);
    bool checkFinish();
    void refuse();
    void placeCursor();
    bool typeChar(std::uint8_t ch);
    bool acceptsChar(const Field& f, int pos, std::uint8_t& ch) const;

    Screen& screen_;
    EntryColours colours_;
    EntryOptions options_;
    struct PictureClass {
        std::string accepted;
        bool upperCase = true;
        bool defined = false;
    };
    std::array<PictureClass, 8> classes_{};
    std::function<void(int)> preEdit_;
    std::function<void(int)> help_;
    std::function<KeyWord()> keyReader_;
    bool beepOnRefusal_ = true;
    bool checkAllOnFinish_ = false;
    bool untouchedFieldsPass_ = false;
    std::vector<std::unique_ptr<Field>> fields_;
    int current_ = 0;
    bool insert_ = true;  // kept across fields unless a field forces a state

    // The field being edited. content_ is its text without pad; in numeric
    // entry it is derived from digits_ and negative_. touched_ says the user
    // changed it, so leaving it writes the variable.
    std::string content_;
    int pos_ = 0;
    std::string digits_;
    bool negative_ = false;
    bool touched_ = false;
    bool editing_ = false;  // content_ belongs to current_
};

}  // namespace vosk
