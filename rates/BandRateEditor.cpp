// The band type rate table editor's own part: its frame values, its four
// entry screens built from the pages of the band table's field table, bound
// to the record buffer, and the page loop. The shared run does the loading,
// stepping, saving and the bar.
#include "rates/BandRateEditor.h"

#include <array>
#include <cstddef>
#include <optional>

#include "rates/BandRateTable.h"
#include "rates/RateEditor.h"
#include "rates/RateFields.h"

namespace vosk {

namespace {

// No explosion: the window opens again after every page.
constexpr ProgramWindowSettings BandRateWindows{DoubleFrame, false, 200};
// Where the page number stands, light grey on black.
constexpr int PageMarkCol = 68, PageMarkRow = 3;

}  // namespace

const std::vector<std::string>& BandRateHelpLines() {
    static const std::vector<std::string> lines = TableHelpLines(BandRateFieldTable(), 1);
    return lines;
}

void runBandRateEditor(UtilityContext& ctx) {
    BandRateTable record;
    const RecordFile file(BandRatesFileName, BandRateTable::Size);

    const EditorFrameSettings settings = RateFrameSettings(1, 1, 79, 23, BandRateWindows, BandRateHelpLines());

    Screen& screen = ctx.screen;
    EntryScreen page1(screen), page2(screen), page3(screen), page4(screen);
    const std::array<EntryScreen*, BandRatePages> pages = {&page1, &page2, &page3, &page4};

    // The page loop of View (read-only), Edit and ADD: ends only with done or
    // quit; the window is opened again, empty, after every page.
    auto runPages = [&](EditorFrame& frame, bool readOnly) {
        int page = 1;
        for (;;) {
            EntryScreen& entry = *pages[static_cast<std::size_t>(page - 1)];
            entry.draw();
            screen.writeAt(PageMarkCol, PageMarkRow, "Page " + std::to_string(page), MakeAttr(7, 0));
            const EntryCommand command = entry.edit(0, readOnly);
            if (command == EntryCommand::PgDn && page < BandRatePages) ++page;
            if (command == EntryCommand::PgUp && page > 1) --page;
            frame.reopenWindow();
            if (command == EntryCommand::Done || command == EntryCommand::Quit) return command;
        }
    };

    RateEditorScreens screens;
    screens.prepare = [&](EditorFrame& f) {
        f.prepare(page1, settings.helpLines);
        f.prepare(page2, TableHelpLines(BandRateFieldTable(), 2));
        f.prepare(page3, TableHelpLines(BandRateFieldTable(), 3));
        f.prepare(page4, std::nullopt);
    };
    screens.addFields = [&] {
        for (int page = 1; page <= BandRatePages; ++page)
            AddTableFields(*pages[static_cast<std::size_t>(page - 1)], BandRateFieldTable(), page, record);
    };
    screens.edit = runPages;
    screens.draw = [&] { page1.draw(); };
    screens.drawBeforeBar = true;

    // The name is the table's first row: another name on disk is another table.
    screens.merge = MergerOf(BandRateFieldTable(), &BandRateFieldTable().front());
    RunRateEditor(ctx, settings, file, record.bytes, screens);
    for (EntryScreen* page : pages) page->releaseFields();
}

}  // namespace vosk
