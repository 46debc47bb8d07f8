// Saving one record that another program may have saved since the editor
// read it. The editor keeps the bytes it read (its base). Its save takes the
// file's writer's lock, reads the record on disk again and compares it with
// the base: the same bytes, and the editor's record is saved as it is;
// others, and the three are merged field by field through the record's
// field table, as version control merges lines: a field only the editor
// changed takes the editor's value, a field only the other program changed
// keeps the disk's, and every byte no field covers keeps the disk's. A field
// both changed to different values, or an identity field (a rate table's
// name: another table now stands at that place) changed on disk, is a
// conflict: nothing is saved, the editor keeps its own values of the fields
// in conflict and takes the disk's changes of the others (all its own
// values, when the identity changed: another record is not merged into),
// and the disk's record becomes the base, so the next save, once the user
// has been told, writes the editor's values over those it was told of and
// no others.
//
// Invariants: the lock is held from the read of the disk's record until
// the new file is in place (the save's own lock shares it) and is let go
// before the caller shows anything; values are compared and stored only
// through the table's accessors, so a field's setter touches its own bytes
// alone and a merge changes no byte of the disk's record outside the fields
// the editor changed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "files/AtomicFile.h"
#include "records/FieldTable.h"

namespace vosk {

enum class MergeStatus {
    Unchanged,  // the disk holds the base: the editor's record as it is
    Merged,     // the other program's changes and the editor's, together
    Conflict,   // the same field changed both ways, or the identity on disk
};

template <class Rec>
struct RecordMerge {
    MergeStatus status = MergeStatus::Unchanged;
    // What to save: the editor's record, or the merge. On Conflict, what the
    // editor goes on with: the merge with the editor's values where both
    // changed, or the editor's record when the identity changed on disk.
    Rec record{};
    // The names of the fields in conflict, in the table's order.
    std::vector<std::string> conflicts;
};

namespace recordmerge {

// A record's byte image: its bytes, or what toBytes() gives (the comm record
// of four port blocks).
template <class Rec>
std::vector<std::uint8_t> ImageOf(const Rec& r) {
    if constexpr (requires { r.bytes; }) return {r.bytes.begin(), r.bytes.end()};
    else {
        const auto b = r.toBytes();
        return {b.begin(), b.end()};
    }
}

template <class Rec>
Rec FromImage(std::span<const std::uint8_t> image) {
    if constexpr (requires(Rec r) { r.bytes; }) {
        Rec r;
        std::copy_n(image.begin(), std::min(image.size(), r.bytes.size()), r.bytes.begin());
        return r;
    } else {
        decltype(Rec{}.toBytes()) b{};
        std::copy_n(image.begin(), std::min(image.size(), b.size()), b.begin());
        return Rec::fromBytes(b);
    }
}

}  // namespace recordmerge

// The three-way merge of one record (see above). identity, when given, is
// the row of the table that says which record this is.
template <class Rec, class Amounts>
RecordMerge<Rec> MergeRecords(const std::vector<RecordField<Rec, Amounts>>& table, const Rec& base, const Rec& mine,
                              const Rec& disk, const RecordField<Rec, Amounts>* identity = nullptr) {
    RecordMerge<Rec> out;
    out.record = mine;
    if (recordmerge::ImageOf(disk) == recordmerge::ImageOf(base)) return out;

    // On a conflict in fields, the merge keeps the editor's values of the
    // fields in conflict: the record the editor goes on with, so that the
    // next save, over the disk's record, drops only the values the user
    // was told of. Another record at the identity's place is not merged into.
    Rec merged = disk;
    bool otherRecord = false;
    for (const auto& row : table) {
        bool conflict = false;
        std::visit(
            [&](const auto& a) {
                for (std::size_t i = 0; i < row.count; ++i) {
                    const auto was = a.get(base, i), now = a.get(mine, i), there = a.get(disk, i);
                    if (&row == identity && there != was && there != now) conflict = otherRecord = true;
                    if (now == was || there == now) continue;
                    if (there != was) conflict = true;
                    a.set(merged, i, now);
                }
            },
            row.access);
        if (conflict) out.conflicts.push_back(row.name);
    }
    if (!out.conflicts.empty()) {
        out.status = MergeStatus::Conflict;
        if (!otherRecord) out.record = std::move(merged);
        return out;
    }
    out.status = MergeStatus::Merged;
    out.record = std::move(merged);
    return out;
}

// The merge of records held as byte images, as a rate editor's buffer is.
struct ImageMerge {
    MergeStatus status = MergeStatus::Unchanged;
    std::vector<std::uint8_t> image;  // as RecordMerge::record
    std::vector<std::string> conflicts;
};
using ImageMerger = std::function<ImageMerge(std::span<const std::uint8_t> base, std::span<const std::uint8_t> mine,
                                             std::span<const std::uint8_t> disk)>;

// MergeRecords over a table, for images of its record. The table (and the
// identity row) must outlive the merger.
template <class Rec, class Amounts>
ImageMerger MergerOf(const std::vector<RecordField<Rec, Amounts>>& table,
                     const RecordField<Rec, Amounts>* identity = nullptr) {
    return [&table, identity](std::span<const std::uint8_t> base, std::span<const std::uint8_t> mine,
                              std::span<const std::uint8_t> disk) {
        using recordmerge::FromImage;
        RecordMerge<Rec> m =
            MergeRecords(table, FromImage<Rec>(base), FromImage<Rec>(mine), FromImage<Rec>(disk), identity);
        return ImageMerge{m.status, recordmerge::ImageOf(m.record), std::move(m.conflicts)};
    };
}

// How a save over the base ended: the save's own outcome when it was
// tried (saved, or failed saying why), else Conflict (not saved: `conflicts`
// names the fields; the disk's record is the base) or Refused (not saved:
// the editor's check refused the record, merged when `merged`), both with no
// message: the editor says it in its window.
template <class Refusal>
struct BaseSave : Outcome {
    // The editor's record now holds the other program's changes too: the
    // editor shows it again.
    bool merged = false;
    std::vector<std::string> conflicts;
    std::optional<Refusal> refusal;

    // The record was written, or its save failed.
    bool tried() const { return status != Status::Conflict && status != Status::Refused; }
};

// What a save over the base is given. The record being edited is `mine`,
// an image the caller's check and write read (and its fields show).
template <class Refusal>
struct BaseSaveSteps {
    std::string path;  // the file whose writer's lock is held
    ImageMerger merge;
    // Reads the record on disk into the span; false when it is not there
    // whole (no file, no such record, unreadable): then the save goes on as
    // if nothing had changed, and the write says why it cannot, if it cannot.
    std::function<bool(std::span<std::uint8_t>)> readDisk;
    // The check of the record about to be written; may be empty.
    std::function<std::optional<Refusal>()> check;
    // Writes `mine` (files/AtomicFile, which shares the lock).
    std::function<Outcome()> write;
};

// The save of an editor's record under its file's writer's lock (see
// above). base and mine are the editor's two images, of one size; both
// change as the outcome says: a merge lands in mine and the disk's record
// in base; a save that went through makes mine the base.
template <class Refusal>
BaseSave<Refusal> SaveOverBase(const BaseSaveSteps<Refusal>& steps, std::vector<std::uint8_t>& base,
                               std::span<std::uint8_t> mine) {
    BaseSave<Refusal> out;
    SaveLock lock = LockForSaving(steps.path);
    if (!lock.ok()) {
        static_cast<Outcome&>(out) = lock.failure;
        return out;
    }
    std::vector<std::uint8_t> disk(mine.size());
    if (steps.merge && steps.readDisk && steps.readDisk(disk) && disk != base) {
        ImageMerge m = steps.merge(base, mine, disk);
        base = disk;
        if (m.status != MergeStatus::Unchanged && !std::equal(m.image.begin(), m.image.end(), mine.begin())) {
            std::copy(m.image.begin(), m.image.end(), mine.begin());
            out.merged = true;
        }
        if (m.status == MergeStatus::Conflict) {
            out.status = Status::Conflict;
            out.conflicts = std::move(m.conflicts);
            return out;
        }
    }
    if (steps.check) {
        out.refusal = steps.check();
        if (out.refusal) {
            out.status = Status::Refused;
            return out;
        }
    }
    static_cast<Outcome&>(out) = steps.write();
    if (out.ok()) base.assign(mine.begin(), mine.end());
    return out;
}

}  // namespace vosk
