// The terminal device: shows the cell array through ncursesw and turns
// terminal input into key words. The only code that includes curses headers
// (its library alone links ncursesw).
//
// Characters: CP437 to Unicode in a UTF-8 locale, else the ACS set or plain
// ASCII. Colours: the 16 PC colours as colour pairs (bright foregrounds where
// the terminal has 16 colours, bold otherwise); monochrome when the terminal
// has no colours or NO_COLOR is set. A terminal smaller than 80 x 25 shows a
// one-line request for a larger window until it is resized.
// INT, TERM, HUP and QUIT end the program cleanly with the terminal restored.
#pragma once

#include <memory>
#include <string>

#include "screen/Device.h"

namespace vosk {

class NcursesDevice : public Device {
public:
    // Starts curses on the controlling terminal (stdin/stdout). On failure
    // returns null and says why in error (no terminal, unknown TERM, no cursor
    // addressing). Installs the terminal restore of screen/Exit.h.
    static std::unique_ptr<NcursesDevice> open(std::string& error);
    ~NcursesDevice() override;  // restores the terminal

    void show(const CellGrid& cells, CursorState cursor) override;
    std::optional<KeyWord> readKey(int timeoutMs) override;
    bool keyWaiting() override;
    void beep(int hz, int ms) override;
    void pause(int ms) override;
    std::time_t now() override;
    bool monochrome() const override;

    // Leave curses mode (endwin); safe to call twice.
    void restore();

    struct Impl;

private:
    explicit NcursesDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vosk
