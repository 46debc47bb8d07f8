// What a site data file holds, told by its name, by a word (--kind, a
// text's `kind` line) or by its size, and a file's bytes read piece by
// piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/Outcome.h"

namespace vosk {

enum class FileKind {
    Setup,       // sup.dat: one SetupRecord
    Comm,        // vcomm.dat: one CommRecord
    Rates,       // rates.dat: RateTable records
    BandRates,   // rates2.dat: BandRateTable records
    ActiveRate,  // Rate1.dat, Rate2.dat, Rate3.dat: one RateTable
    ActiveBand,  // Rate5.dat: one BandRateTable
};

// The word that names a kind (--kind, the text's `kind` line): "setup",
// "comm", "rates", "rates2", "rate", "rate5".
std::string KindWord(FileKind kind);
std::optional<FileKind> KindFromWord(std::string_view word);
// Every kind, in the order of the words above.
const std::vector<FileKind>& AllKinds();
// The names of the files of a kind, in lower case: {"rate1.dat",
// "rate2.dat", "rate3.dat"}.
std::vector<std::string> KindNames(FileKind kind);
// The kind a file name stands for, ignoring letter case and the folder:
// sup.dat, vcomm.dat, rates.dat, rates2.dat, Rate1.dat to Rate3.dat, Rate5.dat.
std::optional<FileKind> KindFromFileName(std::string_view path);
// "sup.dat", "Rate1.dat to Rate3.dat", ... for messages and --help.
std::string KindFileNames(FileKind kind);
std::size_t KindRecordSize(FileKind kind);
// Files that hold exactly one record (every kind but rates.dat and rates2.dat).
bool KindHoldsOneRecord(FileKind kind);
// How many whole records a file of that many bytes holds (at most one where
// the kind holds one); what follows them is its tail.
std::size_t WholeRecords(FileKind kind, std::size_t bytes);

using FileBytes = std::vector<std::uint8_t>;

// A file's bytes, read piece by piece: size bytes in all, read(offset, into)
// fills into from offset, or says why it could not.
struct FileSource {
    std::uint64_t size = 0;
    std::function<Outcome(std::uint64_t offset, std::span<std::uint8_t> into)> read;
};
// The source of bytes held in memory (they must outlive it).
FileSource MemorySource(std::span<const std::uint8_t> bytes);

// The kind of a file that its name does not tell, from its size: the one
// layout whose records it holds exactly (109 bytes a setup record, 48 a comm
// record, whole 267-byte standard tables, whole 1115-byte band tables; a
// file of one table is taken as rates or rates2, whose records a Rate file
// holds). None when no kind or more than one fits (an empty file fits all).
std::optional<FileKind> KindFromFileSize(std::uint64_t size);

}  // namespace vosk
