#include "process/Settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "files/FilePlaces.h"
#include "files/InputFile.h"

namespace vosk {

namespace {

std::string_view Trim(std::string_view s) {
    const char* blanks = " \t\r\n\f\v";
    std::size_t first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

std::string Password(std::string_view value) { return std::string(value.substr(0, SettingsPasswordMax)); }

// The value of an environment variable, empty when unset.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

}  // namespace

InstallationSettings ParseInstallationSettings(std::string_view text, std::vector<SettingsProblem>* problems,
                                               std::string_view fileName) {
    InstallationSettings s;
    auto problem = [&](bool fatal, int lineNo, const std::string& what) {
        if (problems)
            problems->push_back({fatal, std::string(fileName) + " line " + std::to_string(lineNo) + ": " + what});
    };
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        std::size_t eq = line.find('=');
        std::string_view key = eq == std::string_view::npos ? std::string_view{} : Trim(line.substr(0, eq));
        if (key.empty()) {
            // The line itself is not repeated: it may hold a password.
            problem(false, lineNo, "not a 'key = value' line (ignored)");
            continue;
        }
        std::string_view value = Trim(line.substr(eq + 1));
        if (key == "printer") {
            s.printer = std::string(value);
        } else if (key == "initialSystemPassword" || key == "initialSwitchPassword") {
            if (value.size() > SettingsPasswordMax)
                problem(true, lineNo,
                        std::string(key) + " is " + std::to_string(value.size()) +
                            " characters long; a setup record holds at most " + std::to_string(SettingsPasswordMax));
            (key == "initialSystemPassword" ? s.initialSystemPassword : s.initialSwitchPassword) = Password(value);
        } else {
            problem(false, lineNo,
                    "unknown setting '" + std::string(key.substr(0, 40)) +
                        "' (ignored); the settings are printer, initialSystemPassword and initialSwitchPassword");
        }
    }
    return s;
}

std::vector<std::string> InstallationSettingsCandidates() {
    std::string conf = Env("VOSK_CONF");
    if (!conf.empty()) return {conf};
    return SettingsFilePlaces(ProgramDirectory(), RunFromBuildTree());
}

std::string InstallationSettingsPath() {
    const std::vector<std::string> files = InstallationSettingsCandidates();
    for (const std::string& f : files) {
        struct stat st;
        if (::lstat(f.c_str(), &st) == 0) return f;
    }
    return files.front();
}

std::vector<std::string> SettingsFileLines() {
    const bool named = !Env("VOSK_CONF").empty();
    const std::string path = InstallationSettingsPath();
    struct stat st;
    const bool found = ::lstat(path.c_str(), &st) == 0;
    std::string where = named ? "  named by VOSK_CONF" : "  looked for at ";
    if (!named) {
        const std::vector<std::string> files = InstallationSettingsCandidates();
        for (std::size_t i = 0; i < files.size(); ++i) where += (i ? ", " : "") + files[i];
    }
    std::string file = found ? path : named ? path + " (not found)" : std::string("not found");
    // A file that is there but unusable (the installed 0600 one, for a user
    // who is not its owner) is still the one in use: say so, and why.
    if (found && !(named && path == "/dev/null"))
        if (InputFileRead read = ReadInputFile(path, SettingsFileMaxBytes); !read.ok())
            file += ", which " + read.message;
    return {"settings file: " + file, where};
}

InstallationSettings LoadInstallationSettingsFrom(const std::string& path) {
    InputFileRead file = ReadInputFile(path, SettingsFileMaxBytes);
    return file.ok() ? ParseInstallationSettings(file.text) : InstallationSettings{};
}

InstallationSettings LoadInstallationSettings(std::vector<SettingsProblem>* problems) {
    const bool named = !Env("VOSK_CONF").empty();
    InstallationSettings s;
    const std::string path = InstallationSettingsPath();
    const std::vector<std::string> lookedFor = InstallationSettingsCandidates();
    struct stat st;
    if (named && path == "/dev/null") {
        s.file = path;  // asked for no settings
    } else if (!named && ::lstat(path.c_str(), &st) != 0) {
        // No settings file anywhere: the defaults, which the setup editor
        // points out when it needs a password.
    } else {
        InputFileRead file = ReadInputFile(path, SettingsFileMaxBytes);
        if (file.ok()) {
            s = ParseInstallationSettings(file.text, problems, path);
        } else {
            s.fileRead = file;
            if (problems)
                problems->push_back({named, named ? "VOSK_CONF names " + path + ", which " + file.message
                                                  : "the settings file " + path + " " + file.message +
                                                        "; every setting keeps its default"});
        }
        s.file = path;
    }
    s.lookedFor = lookedFor;
    std::string printer = Env("VOSK_PRINTER");
    if (!printer.empty()) s.printer = printer;
    return s;
}

int ReportSettingsProblems(std::string_view programName, const std::vector<SettingsProblem>& problems,
                           std::ostream& err) {
    bool fatal = false;
    for (const SettingsProblem& p : problems) {
        err << programName << ": " << (p.fatal ? "" : "warning: ") << p.message << '\n';
        fatal = fatal || p.fatal;
    }
    return fatal ? SettingsErrorExit : 0;
}

std::vector<std::string> UnsetPasswordsText(const InstallationSettings& settings) {
    const bool system = settings.initialSystemPassword.empty(), sw = settings.initialSwitchPassword.empty();
    if (!system && !sw) return {};
    std::vector<std::string> text;
    text.push_back(system && sw ? "The initial system and switch passwords are not set,"
                   : system     ? "The initial system password is not set,"
                                : "The initial switch password is not set,");
    text.push_back(system && sw ? "so this new record has empty passwords." : "so this new record has it empty.");
    if (settings.file.empty()) {
        text.push_back("No settings file was found; looked for:");
        for (const std::string& f : settings.lookedFor) text.push_back("  " + f);
    } else if (!settings.fileRead.ok()) {
        text.push_back("The settings file " + settings.file);
        text.push_back(settings.fileRead.message + ".");
    } else {
        text.push_back("The settings file " + settings.file);
        text.push_back(std::string("sets no ") + (system && sw ? "initialSystemPassword or initialSwitchPassword."
                                                  : system     ? "initialSystemPassword."
                                                               : "initialSwitchPassword."));
    }
    return text;
}

}  // namespace vosk
