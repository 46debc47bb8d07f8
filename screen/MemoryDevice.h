// The in-memory device for tests: a script of keys to type, and a record of
// everything the program showed, beeped and paused. Nothing sleeps.
//
// The script holds key words, mouse clicks, idle steps and window resizes. A
// timed key wait takes an idle step (the fake clock moves on by the timeout
// and the wait times out); a resize step changes the terminal's size and the
// wait goes on; a key wait that finds the script empty throws
// ScriptExhausted, so a test that forgot a key fails instead of hanging.
//
// Like a real terminal, the device keeps what it shows: a show changes only
// the cells that differ from the previous show, so text that something else
// wrote there (scribble) stays until a redraw.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "screen/Device.h"

namespace vosk {

struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("MemoryDevice: the key script is empty") {}
};

class MemoryDevice : public Device {
public:
    explicit MemoryDevice(bool monochrome = false) : mono_(monochrome) {}

    // --- the script
    void type(KeyWord k) { script_.push_back({k, false}); }
    void type(std::initializer_list<KeyWord> keys) {
        for (KeyWord k : keys) type(k);
    }
    // Each character as the key word a PC keyboard gives for it.
    void typeText(const std::string& text);
    // Keys typed ahead, during a pause: dropTypedKeys() throws away those at
    // the front of the script; any other wait reads them as typed.
    void typeAhead(const std::string& text);
    // One idle step: a timed wait times out once.
    void idle(int count = 1) {
        for (int i = 0; i < count; ++i) script_.push_back({0, true});
    }
    // A left click at a 1-based position.
    void click(int col, int row) { script_.push_back({Key::MouseLeft, false, col, row}); }
    // The terminal window changes to cols x rows when this step is reached.
    void resize(int cols, int rows) { script_.push_back({0, false, cols, rows, true}); }
    std::size_t pending() const { return script_.size(); }

    // --- what was shown
    const CellGrid& cells() const { return shown_; }
    Cell cell(int col, int row) const { return shown_[(row - 1) * ScreenCols + (col - 1)]; }
    // The characters of one row (CP437 bytes), or a part of it.
    std::string text(int row, int col = 1, int width = ScreenCols) const;
    std::uint8_t attr(int col, int row) const { return cell(col, row).attr; }
    CursorState cursor() const { return cursor_; }
    int showCount() const { return shows_; }
    // Text written on the terminal behind the program's back (another
    // process, `wall`), from (col, row).
    void scribble(int col, int row, const std::string& text);
    int redrawCount() const { return redraws_; }
    int suspendCount() const { return suspends_; }

    // --- sounds, pauses and time
    struct Beep {
        int hz, ms;
    };
    const std::vector<Beep>& beeps() const { return beeps_; }
    const std::vector<int>& pauses() const { return pauses_; }
    void setTime(std::time_t t) { now_ = t; }

    // Device
    void show(const CellGrid& cells, CursorState cursor) override;
    std::optional<KeyWord> readKey(int timeoutMs) override;
    MousePosition mousePosition() const override { return mouse_; }
    bool canShowScreen() const override { return cols_ >= ScreenCols && rows_ >= ScreenRows; }
    void redraw() override {
        shown_ = last_;
        ++redraws_;
    }
    void suspend() override {
        ++suspends_;
        redraw();
    }
    bool keyWaiting() override { return !script_.empty() && !script_.front().idle && !script_.front().resize; }
    void beep(int hz, int ms) override { beeps_.push_back({hz, ms}); }
    void pause(int ms) override { pauses_.push_back(ms); }
    void dropTypedKeys() override;
    int droppedKeys() const { return dropped_; }
    std::time_t now() override { return now_; }
    int msToNextSecond() override { return 1000; }
    bool monochrome() const override { return mono_; }

private:
    struct Step {
        KeyWord key;
        bool idle;
        int col = 0, row = 0;  // a click's position, or a resize's size
        bool resize = false;
        bool ahead = false;  // typed ahead, during a pause
    };
    std::deque<Step> script_;
    CellGrid shown_{};  // what the terminal shows
    CellGrid last_{};   // the cells of the latest show
    CursorState cursor_{};
    int shows_ = 0;
    int redraws_ = 0;
    int suspends_ = 0;
    int dropped_ = 0;
    int cols_ = ScreenCols, rows_ = ScreenRows;
    MousePosition mouse_;
    std::vector<Beep> beeps_;
    std::vector<int> pauses_;
    std::time_t now_ = 0;
    bool mono_;
};

}  // namespace vosk
