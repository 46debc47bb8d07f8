#include "rates/RateFileMaker.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <optional>
#include <vector>

#include "files/AtomicFile.h"
#include "files/InputFile.h"
#include "rates/BandRateTable.h"
#include "rates/RateRecord.h"
#include "rates/RateTable.h"
#include "rates/RecordFile.h"
#include "screen/PickList.h"
#include "screen/Screen.h"
#include "text/Padding.h"
#include "windows/Notice.h"
#include "windows/RefusalWindow.h"
#include "windows/RuntimeError.h"

namespace vosk {

std::string RateListLine(std::string_view name, std::string_view description) {
    std::string line = PadRight(name, RateListNameWidth);
    line += description;
    return line;
}

RateTableList::RateTableList(std::string file, std::size_t recordSize)
    : file_(std::move(file)), recordSize_(recordSize) {
    // Past 2^31 - 1 records (a sparse file of half a terabyte) the list
    // stops: a pick list counts its lines in an int.
    const auto count = RecordFile(file_, recordSize_).count(&opened_);
    size_ = static_cast<int>(std::min<decltype(count)>(count, std::numeric_limits<int>::max()));
}

std::string RateTableList::line(int n) const {
    if (auto k = kept_.find(n); k != kept_.end()) return k->second;
    if (kept_.size() >= LinesKept) kept_.clear();
    // Both kinds of table begin with the same head.
    std::vector<std::uint8_t> buffer(recordSize_, 0);
    std::string text;
    if (RecordFile(file_, recordSize_).read(static_cast<std::uint32_t>(n), buffer).ok()) {
        RateRecord<RateHead::Size> head;
        std::copy_n(buffer.begin(), head.bytes.size(), head.bytes.begin());
        text = RateListLine(head.name(), head.description());
    }
    return kept_[n] = text;
}

std::string RateFileBusyNotice(std::string_view fileName) {
    return std::string(fileName) + " is being saved by another program; not made";
}

std::string RateFileMaker::run(Screen& screen) {
    // The screen: blue text background, the pattern over all 25 rows, the
    // three lines from the top left corner in the current text colour.
    screen.setTextAttr(static_cast<std::uint8_t>((screen.textAttr() & 0x0F) | (Colour::Blue << 4)));
    screen.clear(screen.textAttr());
    screen.fillRect(1, 1, ScreenCols, ScreenRows, 176, MakeAttr(Colour::White, Colour::Black));
    screen.gotoXY(1, 1);
    for (std::string_view line : RateFileMakerLines) screen.writeLine(line);
    screen.writeLine();
    screen.writeLine();

    const RateTableList standard(StandardRatesFileName, RateTable::Size);
    const RateTableList band(BandRatesFileName, BandRateTable::Size);
    for (const RateFileQuestion& q : RateFileQuestions) {
        // The band question always starts on its first line.
        if (q.band) lastPick_ = 0;
        const RateTableList& list = q.band ? band : standard;
        // Before the first question of a source that is there but could
        // not be read: why its questions are skipped.
        if (list.unreadable() && (q.band || q.target == RateFileQuestions[0].target))
            ShowRefusalWindow(screen,
                              WarningWindow({list.file() + " exists but could not be read:", list.opened().message,
                                             "Its tables are not listed; its rate files are unchanged."}));
        ask(screen, list, q);
    }
    // An empty list is skipped without a word on this screen, which the menu
    // covers at once: the menu says it (an unreadable one has had its window).
    const bool noStandard = standard.size() == 0 && !standard.unreadable();
    const bool noBand = band.size() == 0 && !band.unreadable();
    if (noStandard && noBand) return std::string(NoRateTablesNotice);
    if (noStandard) return std::string(NoStandardTablesNotice);
    if (noBand) return std::string(NoBandTablesNotice);
    return {};
}

void RateFileMaker::ask(Screen& screen, const RateTableList& list, const RateFileQuestion& question) {
    if (list.size() == 0) {
        lastPick_ = 0;
        return;
    }
    PickList pick;  // columns 5 to 75, rows 5 to 20, in the maker's six colours
    pick.header = std::string(question.header);
    pick.itemCount = list.size();
    pick.itemText = [&list](int n) { return list.line(n); };
    pick.start = lastPick_;  // outside the list: line 1
    const PickResult chosen = PickFromList(screen, pick);
    lastPick_ = chosen.escaped ? 0 : chosen.item;
    if (lastPick_ != 0) copyTable(screen, list, lastPick_, question.target);
}

void RateFileMaker::copyTable(Screen& screen, const RateTableList& list, int line, std::string_view target) {
    const std::string name(target);
    const RateCopyResult copy =
        CopyRateTable(list.file(), list.recordSize(), static_cast<std::uint32_t>(line), name, RateCopy::Always);
    if (!copy.read.ok()) {
        // The source changed after the list was made: it cannot be opened any
        // more, or the table is no longer in it (a read past the end, which
        // DOS reports as a disk read error), or the read failed.
        EndWithRuntimeError(screen, NoFile(copy.read) ? IoError::FileNotFound : IoError::DiskRead, copy.read.message);
    }
    const Outcome& saved = copy.saved;
    if (saved.lockRefused()) {
        // Nothing was copied and the file is as it was, as after Esc: the
        // user is told, and the next question follows.
        if (saved.status == Status::Busy) ShowNotice(screen, RateFileNoticePlace, RateFileBusyNotice(name));
        else if (saved.status == Status::Ending)
            ShowNotice(screen, RateFileNoticePlace, name + " was not made: the program is ending");
        else ShowRefusalWindow(screen, WarningWindow({saved.message, name + " was not made; it is unchanged."}));
        return;
    }
    if (!saved.ok()) EndWithRuntimeError(screen, IoErrorNumber(saved.systemError, IoDirection::Writing), saved.message);
    // Until the next key: "Saved Rate1.dat", or that it is in place but not
    // yet confirmed on disk.
    ShowNotice(screen, RateFileNoticePlace, saved.status == Status::Ok ? SavedNotice(name) : saved.message);
}

RateCopyResult CopyRateTable(const std::string& source, std::size_t recordSize, std::uint32_t number,
                             const std::string& target, RateCopy how) {
    RateCopyResult result;
    result.table.assign(recordSize, 0);
    result.read = RecordFile(source, recordSize).read(number, result.table);
    if (!result.read.ok()) return result;
    if (how == RateCopy::Always) {
        result.saved = SaveFileAtomically(target, result.table, NewFileAccess::Shared);
        return result;
    }
    // The lock is held from before target is read until the save is done,
    // so no editor's save falls between the comparison and the rename.
    std::optional<SaveLock> lock;
    if (how == RateCopy::WhenDifferent) {
        lock.emplace(LockForSaving(target));
        if (!lock->ok()) {
            result.saved = lock->failure;
            return result;
        }
    }
    // One byte more than a table, to tell a longer file.
    const InputFileRead held = ReadInputFile(target, recordSize + 1);
    if (!held.ok() && held.status != Status::Missing && held.status != Status::TooLarge) {
        result.compared = Outcome::With(held.status, target + " " + held.message, held.systemError);
        return result;
    }
    result.unchanged =
        held.ok() && std::equal(held.text.begin(), held.text.end(), result.table.begin(), result.table.end(),
                                [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    if (result.unchanged || how == RateCopy::CheckOnly) return result;
    result.saved = SaveFileAtomically(target, result.table, NewFileAccess::Shared);
    return result;
}

NamedTables RateTablesNamed(const std::string& source, std::size_t recordSize, std::string_view name) {
    const RecordFile file(source, recordSize);
    NamedTables found;
    const std::uint32_t count = file.count(&found);
    std::vector<std::uint8_t> buffer(recordSize, 0);
    // Both kinds of table begin with the same head.
    for (std::uint32_t n = 1; n <= count; ++n) {
        if (!file.read(n, buffer).ok()) break;
        RateRecord<RateHead::Size> head;
        std::copy_n(buffer.begin(), head.bytes.size(), head.bytes.begin());
        if (head.name() == name) found.numbers.push_back(n);
    }
    return found;
}

}  // namespace vosk
