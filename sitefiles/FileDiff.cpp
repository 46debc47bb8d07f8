#include "sitefiles/FileDiff.h"

#include <algorithm>

#include "sitefiles/TextForm.h"

namespace vosk {

using namespace textform;

std::vector<std::string> DiffFiles(FileKind kind, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                   bool showPasswords) {
    const KindLayout& k = Layout(kind);
    const std::size_t recordsA = WholeRecords(kind, a.size()), recordsB = WholeRecords(kind, b.size());
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < std::max(recordsA, recordsB); ++n) {
        const std::string at = "record " + std::to_string(n + 1) + ": ";
        if (n >= recordsA || n >= recordsB) {
            lines.push_back(at + (n >= recordsA ? "only in the second file" : "only in the first file"));
            continue;
        }
        const Image ra = RecordAt(a, k.size, n), rb = RecordAt(b, k.size, n);
        if (ra == rb) continue;
        const RecordDump da = DumpRecord(k, ra, showPasswords), db = DumpRecord(k, rb, showPasswords);
        for (std::size_t fi = 0; fi < k.fields.size(); ++fi) {
            const Field& f = k.fields[fi];
            if (f.kind == ValueKind::Password && !showPasswords) {
                const auto& region = k.regions[fi][0];
                if (std::any_of(region.begin(), region.end(), [&](std::size_t p) { return ra[p] != rb[p]; }))
                    lines.push_back(at + f.name + " differs");
                continue;
            }
            const std::string va = LineText(f, da.values[fi]), vb = LineText(f, db.values[fi]);
            if (va != vb) lines.push_back(at + f.name + ": " + va + " -> " + vb);
        }
        const std::string rawA = RawText(ra, da.rawMask), rawB = RawText(rb, db.rawMask);
        if (rawA != rawB) lines.push_back(at + "raw: " + rawA + " -> " + rawB);
    }
    const auto ta = a.subspan(recordsA * k.size), tb = b.subspan(recordsB * k.size);
    auto bytes = [](std::span<const std::uint8_t> t) {
        return t.empty() ? std::string("none") : std::to_string(t.size()) + " bytes " + Hex(t);
    };
    if (!std::equal(ta.begin(), ta.end(), tb.begin(), tb.end()))
        lines.push_back(MasksTrailing(kind, showPasswords) ? std::string("trailing bytes differ")
                                                           : "trailing: " + bytes(ta) + " -> " + bytes(tb));
    return lines;
}

}  // namespace vosk
