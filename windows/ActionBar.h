// The action bar at the foot of every record editor: one row of choice
// labels with the current choice highlighted, and under it the description of
// that choice. A run of the bar returns what ended it; RunChoiceLoop runs the
// bar again after every choice with the highlight where the user left it, and
// does what the choice's row of the caller's table says.
//
// Invariants: at most 12 choices; a label is at most 13 characters, a
// description at most 80 and the letters at most 3 (longer texts are cut when
// a choice is added). The bar reads keys through Screen::waitKey only, so
// nothing (the status clock included) ticks while it waits.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "screen/Screen.h"

namespace vosk {

inline constexpr int ActionBarMaxChoices = 12;
inline constexpr int ActionLabelMax = 13;
inline constexpr int ActionDescriptionMax = 80;
inline constexpr int ActionLettersMax = 3;

struct ActionChoice {
    std::string label;
    std::string description;
    std::string letters;  // the upper-case letters that take the choice at once
};

struct ActionBar {
    std::array<ActionChoice, ActionBarMaxChoices> choices{};  // choices[0] is choice 1
    std::uint8_t background = Colour::Blue;
    std::uint8_t foreground = Colour::LightGrey;
    std::int16_t count = 0;

    // Adds a choice after the last, cutting its texts to their maximum
    // lengths; false (and nothing added) when the bar is full.
    bool addChoice(std::string_view label, std::string_view description, std::string_view letters);
    std::uint8_t attr() const { return MakeAttr(foreground, background); }
};

// The highlighted label's colours: blue on light grey.
inline constexpr std::uint8_t ActionHighlightAttr = MakeAttr(Colour::Blue, Colour::LightGrey);

// Draws the bar on `row` with choice `current` (from 1) highlighted and its
// description on the row below. A bar line longer than 80 runs on into the
// next row (dropped past row 25), where the description then overwrites it.
void DrawActionBar(Screen& screen, const ActionBar& bar, int row, std::uint8_t current);

// What ended a run of the bar: a choice taken (from 1) or Esc, with the
// choice highlighted last.
struct ActionBarEnd {
    std::uint8_t choice = 1;
    bool escaped = false;
};

// Runs the bar: draws it on `row` with `current` highlighted (a current choice
// outside 1..count starts on 1), waits for keys and returns the chosen choice,
// or escaped after Esc with the one highlighted last. A bar without choices
// returns at once, escaped, with `current` as given. The cursor is hidden
// while the bar waits; only a choice taken by its letter shows it again.
ActionBarEnd RunActionBar(Screen& screen, const ActionBar& bar, int row, std::uint8_t current);

// What one choice does, found by the first of the choice's letters.
struct BarChoice {
    char letter;
    std::function<void()> run{};  // done, then the bar runs again
    bool ends = false;            // the choice ends the loop (Quit) instead
};

// Runs the bar on `row` from choice 1 until Esc or a choice that ends it;
// before each showing of the bar, beforeBar (when given). A choice that no
// row names does nothing and the bar runs again.
void RunChoiceLoop(Screen& screen, const ActionBar& bar, int row, const std::vector<BarChoice>& choices,
                   const std::function<void()>& beforeBar = {});

// The choice set of the setup and comm editors: View, Edit, List, Quit.
ActionBar EditorActionBar();
// The choice set of the two rate table editors: View, Edit, Next, Previous,
// Quit, ADD.
ActionBar RateActionBar();

}  // namespace vosk
