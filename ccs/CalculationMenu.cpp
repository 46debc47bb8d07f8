#include "ccs/CalculationMenu.h"

#include "screen/PulldownMenu.h"

namespace vosk {

namespace {

PulldownMenu BuildCalculationMenu() {
    PulldownMenu m;
    m.header = "Select Calculation";
    m.left = 28;
    m.top = 12;
    m.width = 25;
    m.helpRow = 24;
    m.frame = DefaultFrame;
    m.colours = PulldownColours{0x1E, 0x1E, 0x17, 0x7F, 0x1E, 0x30, 0x19, 0x07};
    m.explode = true;
    m.stepDelayMs = 10;
    m.shadow = true;
    m.sound = false;
    int row = 1;
    for (const CalculationItem& item : CalculationItems)
        m.items.push_back(PulldownItem{item.text, row++, 1, item.key, item.description, true});
    return m;
}

}  // namespace

std::optional<SizingKind> ChooseCalculation(Screen& screen) {
    // Built afresh each time, the highlight on the first item.
    MenuChoice choice = RunPulldownMenu(screen, BuildCalculationMenu(), 1);
    if (choice.itemKey == 0 || choice.selectKey == MenuSelectEsc || choice.itemKey == CalculationExitItem)
        return std::nullopt;
    return static_cast<SizingKind>(choice.itemKey);
}

}  // namespace vosk
