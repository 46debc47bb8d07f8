#include "sitefiles/FileDiff.h"

#include <algorithm>

#include "sitefiles/TextForm.h"

namespace vosk {

using namespace textform;

namespace {

// The lines of one record that differs, each ended by a newline.
std::string RecordDiff(const KindLayout& k, std::uint64_t n, const Image& ra, const Image& rb, bool showPasswords) {
    const std::string at = "record " + std::to_string(n + 1) + ": ";
    const RecordDump da = DumpRecord(k, ra, showPasswords), db = DumpRecord(k, rb, showPasswords);
    std::string lines;
    for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
        const Field& f = k.fields[fi];
        if (f.kind == ValueKind::Password && !showPasswords) {
            const auto& region = k.regions[fi][0];
            if (std::any_of(region.begin(), region.end(), [&](std::size_t p) { return ra[p] != rb[p]; }))
                lines += at + f.name + " differs\n";
            continue;
        }
        const std::string va = LineText(f, da.values[fi]), vb = LineText(f, db.values[fi]);
        if (va != vb) lines += at + f.name + ": " + va + " -> " + vb + "\n";
    }
    const std::string rawA = RawText(ra, da.rawMask), rawB = RawText(rb, db.rawMask);
    if (rawA != rawB) lines += at + "raw: " + rawA + " -> " + rawB + "\n";
    return lines;
}

}  // namespace

DiffOutcome WriteFileDiff(FileKind kind, const FileSource& a, const FileSource& b, bool showPasswords,
                          const TextSink& out) {
    const KindLayout& k = Layout(kind);
    const std::uint64_t recordsA = WholeRecords(kind, static_cast<std::size_t>(a.size));
    const std::uint64_t recordsB = WholeRecords(kind, static_cast<std::size_t>(b.size));
    DiffOutcome outcome;
    auto write = [&](std::string_view piece) {
        outcome.differs = true;
        if (!out(piece)) static_cast<Outcome&>(outcome) = Outcome::Fail("the differences could not be written");
        return outcome.ok();
    };
    auto stop = [&](Outcome why) {
        static_cast<Outcome&>(outcome) = std::move(why);
        return outcome;
    };
    Image ra(k.size), rb(k.size);
    for (std::uint64_t n = 0; n < std::max(recordsA, recordsB); ++n) {
        if (n >= recordsA || n >= recordsB) {
            const std::string only = n >= recordsA ? "only in the second file" : "only in the first file";
            if (!write("record " + std::to_string(n + 1) + ": " + only + "\n")) return outcome;
            continue;
        }
        if (Outcome why = a.read(n * k.size, ra); !why.ok()) return stop(why);
        if (Outcome why = b.read(n * k.size, rb); !why.ok()) return stop(why);
        if (ra == rb) continue;
        if (!write(RecordDiff(k, n, ra, rb, showPasswords))) return outcome;
    }
    // The trailing bytes, compared and written a piece at a time.
    const std::uint64_t fromA = recordsA * k.size, fromB = recordsB * k.size;
    const std::uint64_t tailA = a.size - fromA, tailB = b.size - fromB;
    bool same = tailA == tailB;
    Image pa, pb;
    for (std::uint64_t at = 0; same && at < tailA; at += pa.size()) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, tailA - at));
        pa.resize(n);
        pb.resize(n);
        if (Outcome why = a.read(fromA + at, pa); !why.ok()) return stop(why);
        if (Outcome why = b.read(fromB + at, pb); !why.ok()) return stop(why);
        same = pa == pb;
    }
    if (same) return outcome;
    if (MasksTrailing(kind, showPasswords)) {
        write("trailing bytes differ\n");
        return outcome;
    }
    auto tail = [&](const FileSource& f, std::uint64_t from, std::uint64_t size) {
        if (!size) return write("none");
        if (!write(std::to_string(size) + " bytes ")) return false;
        for (std::uint64_t at = 0; at < size; at += pa.size()) {
            pa.resize(static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, size - at)));
            if (Outcome why = f.read(from + at, pa); !why.ok()) {
                static_cast<Outcome&>(outcome) = std::move(why);
                return false;
            }
            if (!write(Hex(pa))) return false;
        }
        return true;
    };
    if (write("trailing: ") && tail(a, fromA, tailA) && write(" -> ") && tail(b, fromB, tailB)) write("\n");
    return outcome;
}

std::vector<std::string> DiffFiles(FileKind kind, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                   bool showPasswords) {
    std::string text;
    (void)WriteFileDiff(kind, MemorySource(a), MemorySource(b), showPasswords, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

}  // namespace vosk
