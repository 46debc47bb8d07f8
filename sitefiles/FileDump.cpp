#include "sitefiles/FileDump.h"

#include <algorithm>

#include "sitefiles/TextForm.h"

namespace vosk {

using namespace textform;

Outcome WriteFileText(FileKind kind, const FileSource& file, std::string_view source, bool showPasswords,
                      const TextSink& out) {
    const KindLayout& k = Layout(kind);
    const std::uint64_t records = std::min<std::uint64_t>(file.size / k.size, KindHoldsOneRecord(kind) ? 1 : ~0ull);
    const std::uint64_t rest = file.size - records * k.size;
    const Outcome stopped = Outcome::Fail("the text could not be written");
    // The heading names the file by its base name alone, so the same bytes
    // give the same text wherever the file lies (a git driver is handed a
    // temporary copy under that name).
    if (std::size_t slash = source.rfind('/'); slash != std::string_view::npos) source.remove_prefix(slash + 1);
    std::string text = "# " + std::string(source) + ": " + Counted(records, "record", "records") + " of " +
                       std::to_string(k.size) + " bytes";
    if (rest) text += ", then " + std::to_string(rest) + " bytes";
    text += "\nkind = " + KindWord(kind) + "\nrecords = " + HoldsText(records, rest) + "\n";
    if (!out(text)) return stopped;
    Image record(k.size);
    for (std::uint64_t n = 0; n < records; ++n) {
        if (Outcome why = file.read(n * k.size, record); !why.ok()) return why;
        const RecordDump d = DumpRecord(k, record, showPasswords);
        text = "record " + std::to_string(n + 1) + "\n";
        for (std::size_t fi = 0; fi < k.fields.size(); ++fi)
            text += k.fields[fi].name + " = " + LineText(k.fields[fi], d.values[fi]) + "\n";
        text += "raw = " + RawText(record, d.rawMask) + "\n";
        if (!out(text)) return stopped;
    }
    if (!rest) return Outcome::Done();
    if (MasksTrailing(kind, showPasswords))
        return out("trailing = " + std::string(PasswordMask) + "\n") ? Outcome::Done() : stopped;
    if (!out("trailing = ")) return stopped;
    FileBytes chunk;
    for (std::uint64_t at = records * k.size; at < file.size; at += chunk.size()) {
        chunk.resize(static_cast<std::size_t>(std::min<std::uint64_t>(ChunkBytes, file.size - at)));
        if (Outcome why = file.read(at, chunk); !why.ok()) return why;
        if (!out(Hex(chunk))) return stopped;
    }
    return out("\n") ? Outcome::Done() : stopped;
}

std::string DumpFileText(FileKind kind, std::span<const std::uint8_t> bytes, std::string_view source,
                         bool showPasswords) {
    std::string text;
    (void)WriteFileText(kind, MemorySource(bytes), source, showPasswords, [&](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

}  // namespace vosk
