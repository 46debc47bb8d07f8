#include "help/HelpFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>

#include "files/InputFile.h"

namespace vosk {

namespace {

std::string JoinPath(std::string_view dir, std::string_view name) {
    std::string p(dir);
    if (!p.empty() && p.back() != '/') p += '/';
    p += name;
    return p;
}

// What can keep a help file from opening, each with its line; the DOS
// numbers of the first four are the ones the line has always stood for.
enum class HelpProblem {
    None,
    NotFound,
    ShortHeader,
    BadSignature,
    NoMemory,
    NotRegular,
    LinkRefused,
    TooLarge,
    System
};

HelpFileOpen Opened(HelpProblem problem, std::string path, int systemError = 0) {
    HelpFileOpen r;
    r.path = std::move(path);
    r.systemError = systemError;
    const std::string file = r.path;
    switch (problem) {
        case HelpProblem::None: r.status = Status::Ok, r.message.clear(); break;
        case HelpProblem::NotFound: r.status = Status::Missing, r.message = "Help file V.HLP not found"; break;
        case HelpProblem::ShortHeader:
            r.status = Status::Malformed, r.message = "Unexpected end of file reading V.HLP";
            break;
        case HelpProblem::BadSignature: r.status = Status::Malformed, r.message = "Help file has invalid format"; break;
        case HelpProblem::NoMemory: r.status = Status::Failed, r.message = "Insufficient heap space available"; break;
        case HelpProblem::NotRegular:
            r.status = Status::NotRegular, r.message = "Help file " + file + " is not a regular file";
            break;
        case HelpProblem::LinkRefused:
            r.status = Status::LinkRefused;
            r.message = "Help file " + file + " is a symlink made by another user; it is not followed";
            break;
        case HelpProblem::TooLarge:
            r.status = Status::TooLarge,
            r.message = "Help file " + file + " is larger than " + SizeText(HelpFileMaxBytes);
            break;
        case HelpProblem::System:
            r.status = Status::Unreadable, r.message = "Help initialization error " + std::to_string(systemError);
            break;
    }
    return r;
}

// What a read of the help file gave.
HelpFileOpen ReadOutcome(const InputFileRead& file, std::string path) {
    switch (file.status) {
        case Status::Ok: return Opened(HelpProblem::None, std::move(path));
        case Status::Missing: return Opened(HelpProblem::NotFound, std::move(path));
        case Status::Directory:
        case Status::NotRegular: return Opened(HelpProblem::NotRegular, std::move(path));
        case Status::LinkRefused: return Opened(HelpProblem::LinkRefused, std::move(path));
        case Status::TooLarge: return Opened(HelpProblem::TooLarge, std::move(path));
        default: return Opened(HelpProblem::System, std::move(path), file.systemError != 0 ? file.systemError : EIO);
    }
}

}  // namespace

HelpFileOpen HelpFile::open(std::string_view name) {
    close();
    const char* path = std::getenv("PATH");
    std::optional<std::string> found =
        FindHelpFile(name, ProgramDirectory(), path ? path : "", SharedDataDirectories());
    if (!found) return Opened(HelpProblem::NotFound, std::string(name));
    InputFileRead file = ReadInputFile(*found, HelpFileMaxBytes);
    if (!file.ok()) return ReadOutcome(file, *found);
    HelpFileOpen loaded = load(std::vector<std::uint8_t>(file.text.begin(), file.text.end()));
    loaded.path = *found;
    return loaded;
}

HelpFileOpen HelpFile::load(std::vector<std::uint8_t> bytes) {
    close();
    HelpHeader h;
    switch (ParseHelpHeader(bytes, h)) {
        case HelpHeaderStatus::Ok: break;
        case HelpHeaderStatus::Short: return Opened(HelpProblem::ShortHeader, "");
        case HelpHeaderStatus::BadSignature: return Opened(HelpProblem::BadSignature, "");
    }
    // The text buffer: the file says how big its largest topic is.
    std::unique_ptr<std::uint8_t[]> probe(new (std::nothrow) std::uint8_t[std::size_t{h.bufferSize} + 1]);
    if (!probe) return Opened(HelpProblem::NoMemory, "");
    header_ = h;
    bytes_ = std::move(bytes);
    open_ = true;
    return Opened(HelpProblem::None, "");
}

void HelpFile::close() {
    open_ = false;
    bytes_.clear();
    bytes_.shrink_to_fit();
    header_ = HelpHeader{};
}

std::string HelpFile::topicName(int topic) const {
    return open_ ? HelpTopicName(bytes(), header_, topic) : std::string();
}

bool HelpFile::hasText(int topic) const { return open_ && HelpTopicEntry(bytes(), header_, topic).has_value(); }

std::optional<std::vector<std::uint8_t>> HelpFile::topicText(int topic) const {
    if (!open_) return std::nullopt;
    return HelpTopicText(bytes(), header_, topic);
}

std::vector<int> HelpFile::indexList() const { return open_ ? HelpIndexList(bytes(), header_) : std::vector<int>(); }

std::vector<HelpPage> HelpFile::topicPages(int topic, int linesPerPage) const {
    std::optional<std::vector<std::uint8_t>> text = topicText(topic);
    if (!text) return {};
    return SplitHelpPages(*text, linesPerPage, HelpLineWidth(header_));
}

namespace {

// The search of FindHelpFile; without tryGiven it leaves out the name as
// given, that is the current folder.
std::optional<std::string> FindHelpFileFrom(bool tryGiven, std::string_view name, std::string_view programDir,
                                            std::string_view pathList, const std::vector<std::string>& dataDirs) {
    if (name.empty()) return std::nullopt;
    std::optional<std::string> firstDirectory;
    auto isTheFile = [&](const std::string& p) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) return false;
        if (!S_ISDIR(st.st_mode)) return true;
        if (!firstDirectory) firstDirectory = p;
        return false;
    };
    std::string given(name);
    if (tryGiven && isTheFile(given)) return given;
    if (given.find('/') != std::string::npos) return firstDirectory;
    if (!programDir.empty()) {
        std::string p = JoinPath(programDir, name);
        if (isTheFile(p)) return p;
    }
    std::size_t start = 0;
    while (start <= pathList.size()) {
        std::size_t end = pathList.find(':', start);
        if (end == std::string_view::npos) end = pathList.size();
        std::string_view dir = pathList.substr(start, end - start);
        // An empty entry of PATH means the current directory, tried already.
        if (!dir.empty()) {
            std::string p = JoinPath(dir, name);
            if (isTheFile(p)) return p;
        }
        start = end + 1;
    }
    for (const std::string& dir : dataDirs) {
        std::string p = JoinPath(dir, name);
        if (isTheFile(p)) return p;
    }
    // Only a directory of that name: it is what the user will look at.
    return firstDirectory;
}

}  // namespace

std::optional<std::string> FindHelpFile(std::string_view name, std::string_view programDir, std::string_view pathList,
                                        const std::vector<std::string>& dataDirs) {
    return FindHelpFileFrom(true, name, programDir, pathList, dataDirs);
}

std::optional<std::string> FindHelpFileBeyondCurrentFolder(std::string_view name, std::string_view programDir,
                                                           std::string_view pathList,
                                                           const std::vector<std::string>& dataDirs) {
    return FindHelpFileFrom(false, name, programDir, pathList, dataDirs);
}

std::vector<std::string> HelpFileLines(std::string_view name) {
    const char* path = std::getenv("PATH");
    const std::vector<std::string> dataDirs = SharedDataDirectories();
    std::optional<std::string> found = FindHelpFile(name, ProgramDirectory(), path ? path : "", dataDirs);
    std::string where = "  looked for in the current folder, " + ProgramDirectory() + ", each folder of PATH";
    for (const std::string& d : dataDirs) where += ", " + d;
    return {"help file " + std::string(name) + ": " + (found ? *found : std::string("not found")), where};
}

}  // namespace vosk
