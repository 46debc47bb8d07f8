// The installation settings: the few things an installer sets for a site
// rather than for a run. They live in one small text file, vosk.conf, in the
// settings folder of the install (beside the program in its build tree;
// VOSK_CONF names another file).
// Lines are `key = value`, `#` starts a comment line, blank lines are skipped
// and a value keeps its inner spaces. A missing file is not an error: every
// setting then keeps its default.
//
// Nothing about the settings goes wrong quietly: a file VOSK_CONF names that
// cannot be read, an unknown key, a line that is no setting, a password too
// long for the record are each a SettingsProblem, which the programs report
// in one line on standard error before the screen opens; the fatal ones stop
// the program with SettingsErrorExit.
//
// The two passwords are secrets: they exist only in the settings file (there
// is no compiled-in copy; a missing key leaves an empty text) and are never
// printed, shown or logged by this module, nor in its messages.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "files/Outcome.h"

namespace vosk {

// Longest password a setup record can hold.
inline constexpr std::size_t SettingsPasswordMax = 10;

struct InstallationSettings {
    // Where printed lists and reports go: a path (device or plain file) or a
    // spooler command introduced by "|". Empty: the printer's own default.
    std::string printer;
    // The passwords of a new setup record; at most SettingsPasswordMax
    // characters (a longer value is cut to that length, and is a fatal
    // problem).
    std::string initialSystemPassword;
    std::string initialSwitchPassword;

    // Where they came from, for messages: the file read (or the one that
    // could not be read); empty when none was found.
    std::string file = {};
    // How reading file went: not ok when it gave nothing, the message saying
    // why after the file's name, e.g. "could not be read (Permission denied)".
    Outcome fileRead = {};
    // Every file looked for, in order.
    std::vector<std::string> lookedFor = {};
};

// One thing wrong with the settings, in words that name the file and line
// (never a value).
struct SettingsProblem {
    bool fatal = false;
    std::string message;
    bool operator==(const SettingsProblem&) const = default;
};

// The exit code of a program stopped by its settings (a configuration error).
inline constexpr int SettingsErrorExit = 78;

// Reads settings from the text of a settings file; problems (when given)
// gets what is wrong in it, named after fileName.
InstallationSettings ParseInstallationSettings(std::string_view text, std::vector<SettingsProblem>* problems = nullptr,
                                               std::string_view fileName = "vosk.conf");

// The settings files looked for, in order: $VOSK_CONF alone when it is set and
// non-empty; else, for a program run from its build tree, vosk.conf beside
// it, then the installed settings file (files/FilePlaces.h), which is the
// only one an installed program looks for.
std::vector<std::string> InstallationSettingsCandidates();

// The settings file to read: the first candidate that exists (as any kind of
// file, so that one that cannot be read is reported rather than passed
// over), else the first candidate.
std::string InstallationSettingsPath();

// The lines --help and --version give: "settings file: PATH" (the file read,
// "not found" when there is none; "PATH, which could not be read (...)" for
// one that is there but cannot be read), then where it was looked for.
std::vector<std::string> SettingsFileLines();

// The largest settings file taken: a few lines of `key = value`.
inline constexpr std::size_t SettingsFileMaxBytes = 64 * 1024;

// Reads the file at path. A file that is missing, unreadable, not a regular
// file (a FIFO or a device is never waited on) or larger than
// SettingsFileMaxBytes gives the defaults.
InstallationSettings LoadInstallationSettingsFrom(const std::string& path);

// The settings of this run: the file of InstallationSettingsPath(), then
// $VOSK_PRINTER (when set and non-empty) in place of the printer setting.
// problems (when given) gets what is wrong: a file VOSK_CONF names that
// cannot be read is fatal (VOSK_CONF=/dev/null reads no settings and is
// fine), one found in the build tree or installed that cannot be read is
// not; then those of the file's text (ParseInstallationSettings).
InstallationSettings LoadInstallationSettings(std::vector<SettingsProblem>* problems = nullptr);

// Writes each problem as one line "NAME: MESSAGE" ("NAME: warning: MESSAGE"
// for one that is not fatal) to err; SettingsErrorExit when one was fatal,
// else 0.
int ReportSettingsProblems(std::string_view programName, const std::vector<SettingsProblem>& problems,
                           std::ostream& err);

// What the setup editor says before it offers a new record when an initial
// password is not set: lines naming which, and the settings file looked for
// and what became of it. Empty when both are set.
std::vector<std::string> UnsetPasswordsText(const InstallationSettings& settings);

}  // namespace vosk
