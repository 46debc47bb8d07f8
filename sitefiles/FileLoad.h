// A text form read back into a site data file's bytes, line by line and
// record by record: vosktool load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/Outcome.h"
#include "sitefiles/FileKind.h"

namespace vosk {

// Where a text is read from: fills into and sets got to how many bytes it
// put there, 0 at the end of the text; or fails, saying why.
using TextSource = std::function<Outcome(std::span<char> into, std::size_t& got)>;

// A text in memory as a source; the text must outlive it.
TextSource MemoryText(std::string_view text);

// Where a loaded file's bytes go, in order; false stops the load.
using ByteSink = std::function<bool(std::span<const std::uint8_t>)>;

// The bytes build gives its sink, kept in memory, with existing (none when
// there is no such file) as the file they replace; none when build fails.
// The in-memory loaders are the streaming ones run through it.
std::optional<FileBytes> BuildInMemory(
    const FileBytes* existing, const std::function<bool(const FileSource* existing, const ByteSink& out)>& build);

// No line of a dump is longer than this (the longest, a band record's raw
// line, is under 5 KB); a longer line is refused where it starts, except a
// comment, which is skipped, and the trailing line, which is read in pieces.
inline constexpr std::size_t MaxTextLineBytes = 64 * 1024;

// Reads a text line by line and gives the file's bytes record by record, so
// that a text of any size costs one record and one line of memory and a
// hostile text is refused at its first bad line. The text must hold a
// record, and what its records line says it holds; a text without that line
// (from an older vosktool) may not make the file it replaces shorter. A
// last line without its newline is refused as a text cut off there.
class FileTextLoader {
public:
    // kind is what the file holds when its name or --kind tells; otherwise
    // the text's `kind` line does.
    FileTextLoader(std::optional<FileKind> kind, TextSource text);
    ~FileTextLoader();
    FileTextLoader(const FileTextLoader&) = delete;
    FileTextLoader& operator=(const FileTextLoader&) = delete;

    // Reads the text up to its first record: comments, the `kind` and
    // `records` lines. False when the text is refused, one that holds no
    // record among them; then nothing needs writing.
    bool readHead();
    // The kind, once readHead has read the `kind` line; none when neither
    // the caller nor the text tells.
    std::optional<FileKind> kind() const;
    // Reads the records and gives each one's bytes to out as it is built,
    // then the trailing bytes. existing is the file the text will replace
    // (none when there is no such file): a masked password takes its
    // password from the record of the same number there. False when the text
    // is refused (refusal and line say why and where) or out said stop (then
    // refusal is Done: nothing was refused).
    bool readRecords(const FileSource* existing, const ByteSink& out);

    // Why the text was refused: Malformed for a text that is no file's text,
    // Refused for a value or record the editors would not take, or the
    // status and error number of a read of the text or of the file being
    // replaced that failed. Done while nothing is refused.
    const Outcome& refusal() const;
    // The line of the refusal (1-based; 0 for the text as a whole).
    int line() const;

private:
    struct State;
    std::unique_ptr<State> s_;
};

// A text turned back into a file's bytes (only when ok), or the loader's
// refusal and its line (1-based, 0 for the text as a whole).
struct TextLoad : Outcome {
    std::optional<FileBytes> bytes;
    int line = 0;
};

// The loader over a whole text in memory. A text whose `kind` line names
// another kind is refused.
TextLoad LoadFileText(FileKind kind, std::string_view text, const FileBytes* existing);

}  // namespace vosk
