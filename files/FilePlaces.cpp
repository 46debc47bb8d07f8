#include "files/FilePlaces.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

// The build passes these; the fallbacks are those of a default install.
#ifndef VOSK_VERSION
#define VOSK_VERSION "0.0.0"
#endif
#ifndef VOSK_DATADIR
#define VOSK_DATADIR "/usr/local/share/vosk"
#endif
#ifndef VOSK_DATADIR_FROM_BIN
#define VOSK_DATADIR_FROM_BIN "../share/vosk"
#endif
#ifndef VOSK_SETTINGS_FILE
#define VOSK_SETTINGS_FILE "/usr/local/etc/vosk.conf"
#endif
#ifndef VOSK_BINDIR_NAME
#define VOSK_BINDIR_NAME "bin"
#endif
#ifndef VOSK_SETTINGS_FILE_FROM_BIN
#define VOSK_SETTINGS_FILE_FROM_BIN "../etc/vosk.conf"
#endif
#ifndef VOSK_SETTINGS_FILE_FROM_USR_BIN
#define VOSK_SETTINGS_FILE_FROM_USR_BIN "../../etc/vosk.conf"
#endif
// The build tree the programs are built in; none by default.
#ifndef VOSK_BUILD_DIR
#define VOSK_BUILD_DIR ""
#endif

namespace vosk {

namespace {

// Relative (from the program's folder) then absolute, normalised, once each.
// The relative places count only for a program in an installed bin folder,
// not for one in a build tree; an empty one is none.
std::vector<std::string> Places(const std::vector<const char*>& fromProgram, const char* absolute) {
    std::vector<std::string> places;
    auto add = [&](const std::string& p) {
        if (std::find(places.begin(), places.end(), p) == places.end()) places.push_back(p);
    };
    const std::filesystem::path dir = ProgramDirectory();
    if (dir.filename() == VOSK_BINDIR_NAME)
        for (const char* rel : fromProgram)
            if (*rel) add((dir / rel).lexically_normal().string());
    add(std::filesystem::path(absolute).lexically_normal().string());
    return places;
}

}  // namespace

std::string ProgramVersion() { return VOSK_VERSION; }

std::string ProgramDirectory() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string p(buf, static_cast<std::size_t>(n));
    std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    return p.substr(0, slash == 0 ? 1 : slash);
}

std::vector<std::string> SharedDataDirectories() { return Places({VOSK_DATADIR_FROM_BIN}, VOSK_DATADIR); }

bool RunFromBuildTree() {
    const std::string dir = ProgramDirectory();
    return !dir.empty() && *VOSK_BUILD_DIR && dir == VOSK_BUILD_DIR;
}

std::vector<std::string> SettingsFilePlaces(const std::string& programDirectory, bool buildTree) {
    const std::string absolute = std::filesystem::path(VOSK_SETTINGS_FILE).lexically_normal().string();
    const std::filesystem::path dir = programDirectory;
    std::vector<std::string> files;
    auto add = [&](const std::string& f) {
        if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(f);
    };
    if (buildTree) {
        add(InDirectory(programDirectory, "vosk.conf"));
    } else if (dir.filename() == VOSK_BINDIR_NAME) {
        // A prefix named usr keeps the file in the /etc beside it (the
        // install rule of tools/SettingsDir.cmake), any other prefix in its
        // own etc.
        const std::filesystem::path prefix = dir.parent_path();
        std::vector<const char*> fromBin;
        if (prefix.filename() == "usr") fromBin.push_back(VOSK_SETTINGS_FILE_FROM_USR_BIN);
        if (prefix != "/usr") fromBin.push_back(VOSK_SETTINGS_FILE_FROM_BIN);
        for (const char* rel : fromBin)
            if (*rel) add((dir / rel).lexically_normal().string());
    }
    if (buildTree || files.empty()) add(absolute);
    return files;
}

std::string InDirectory(const std::string& directory, const std::string& name) {
    if (directory.empty() || directory == ".") return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

}  // namespace vosk
