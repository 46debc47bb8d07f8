#include "sitefiles/FileKind.h"

#include <algorithm>
#include <cctype>

#include "rates/BandRateTable.h"
#include "rates/RateTable.h"
#include "setup/CommRecord.h"
#include "setup/SetupRecord.h"

namespace vosk {

std::string KindWord(FileKind kind) {
    switch (kind) {
        case FileKind::Setup: return "setup";
        case FileKind::Comm: return "comm";
        case FileKind::Rates: return "rates";
        case FileKind::BandRates: return "rates2";
        case FileKind::ActiveRate: return "rate";
        case FileKind::ActiveBand: return "rate5";
    }
    return "";
}

const std::vector<FileKind>& AllKinds() {
    static const std::vector<FileKind> kinds{FileKind::Setup,     FileKind::Comm,       FileKind::Rates,
                                             FileKind::BandRates, FileKind::ActiveRate, FileKind::ActiveBand};
    return kinds;
}

std::optional<FileKind> KindFromWord(std::string_view word) {
    for (FileKind k : AllKinds())
        if (KindWord(k) == word) return k;
    return std::nullopt;
}

std::vector<std::string> KindNames(FileKind kind) {
    switch (kind) {
        case FileKind::Setup: return {SetupFileName};
        case FileKind::Comm: return {CommFileName};
        case FileKind::Rates: return {StandardRatesFileName};
        case FileKind::BandRates: return {BandRatesFileName};
        case FileKind::ActiveRate: return {"rate1.dat", "rate2.dat", "rate3.dat"};
        case FileKind::ActiveBand: return {"rate5.dat"};
    }
    return {};
}

std::optional<FileKind> KindFromFileName(std::string_view path) {
    if (std::size_t slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    std::string name(path);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (FileKind k : AllKinds()) {
        const std::vector<std::string> names = KindNames(k);
        if (std::find(names.begin(), names.end(), name) != names.end()) return k;
    }
    return std::nullopt;
}

std::string KindFileNames(FileKind kind) {
    switch (kind) {
        case FileKind::Setup: return SetupFileName;
        case FileKind::Comm: return CommFileName;
        case FileKind::Rates: return StandardRatesFileName;
        case FileKind::BandRates: return BandRatesFileName;
        case FileKind::ActiveRate: return "Rate1.dat to Rate3.dat";
        case FileKind::ActiveBand: return "Rate5.dat";
    }
    return "";
}

std::size_t KindRecordSize(FileKind kind) {
    switch (kind) {
        case FileKind::Setup: return SetupRecord::Size;
        case FileKind::Comm: return CommRecord::Size;
        case FileKind::Rates:
        case FileKind::ActiveRate: return RateTable::Size;
        case FileKind::BandRates:
        case FileKind::ActiveBand: return BandRateTable::Size;
    }
    return SetupRecord::Size;
}

bool KindHoldsOneRecord(FileKind kind) { return kind != FileKind::Rates && kind != FileKind::BandRates; }

std::size_t WholeRecords(FileKind kind, std::size_t bytes) {
    std::size_t n = bytes / KindRecordSize(kind);
    if (KindHoldsOneRecord(kind)) n = std::min<std::size_t>(n, 1);
    return n;
}
std::optional<FileKind> KindFromFileSize(std::uint64_t size) {
    std::optional<FileKind> fits;
    int count = 0;
    auto fit = [&](FileKind kind) {
        fits = kind;
        ++count;
    };
    if (size == SetupRecord::Size) fit(FileKind::Setup);
    if (size == CommRecord::Size) fit(FileKind::Comm);
    if (size % RateTable::Size == 0) fit(FileKind::Rates);
    if (size % BandRateTable::Size == 0) fit(FileKind::BandRates);
    if (count != 1) return std::nullopt;
    return fits;
}

FileSource MemorySource(std::span<const std::uint8_t> bytes) {
    FileSource s;
    s.size = bytes.size();
    s.read = [bytes](std::uint64_t offset, std::span<std::uint8_t> into) {
        if (offset > bytes.size() || into.size() > bytes.size() - offset)
            return Outcome::With(Status::NoRecord, "the file ends before that");
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), into.size(), into.begin());
        return Outcome::Done();
    };
    return s;
}

}  // namespace vosk
