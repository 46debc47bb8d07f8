// The help file V.HLP: finding it, reading it whole and holding it for the
// viewer. Its layout and everything read from its bytes are the format's
// (help/HelpFormat); this adds the file search and the results of opening.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/FilePlaces.h"
#include "files/Outcome.h"
#include "help/HelpFormat.h"

namespace vosk {

// The largest help file read: far more than every topic a 16-bit topic count
// and the utility's screens can use, and still quick to read whole.
inline constexpr std::size_t HelpFileMaxBytes = 16u * 1024u * 1024u;

// What opening or loading a help file gave (files/Outcome), with the one
// line an editor writes before it ends as its message: Missing ("Help file
// V.HLP not found"), NotRegular (a directory, FIFO or device, never waited
// on), LinkRefused (a symlink another user planted, never followed),
// TooLarge (larger than any help file), Malformed (too short for its
// header, or a foreign signature), Failed (no memory for its text buffer),
// or Unreadable with the system's error number ("Help initialization error
// 13").
struct HelpFileOpen : Outcome {
    HelpFileOpen() : Outcome{Status::Missing, "Help file V.HLP not found", 0} {}

    std::string path;  // the file found (read or refused); the name as given when none was
};

// An open help file: the whole file in memory (help files are small) and its
// header.
class HelpFile {
public:
    // Searches for `name` (see FindHelpFile), reads it and loads it.
    HelpFileOpen open(std::string_view name);
    // Loads a file already read: Ok, Malformed or Failed (no memory).
    HelpFileOpen load(std::vector<std::uint8_t> bytes);
    void close();
    bool isOpen() const { return open_; }

    const HelpHeader& header() const { return header_; }
    int topicCount() const { return header_.topicCount; }
    int width() const { return header_.width; }

    // The topic's name; empty when there are no names or no such topic.
    std::string topicName(int topic) const;
    // True when the topic exists and has a text.
    bool hasText(int topic) const;
    // The unpacked text, or nothing for topic 0, a topic above N or one
    // without text.
    std::optional<std::vector<std::uint8_t>> topicText(int topic) const;
    // The topic index list: its valid topic numbers, in order.
    std::vector<int> indexList() const;
    // The topic split into pages of linesPerPage lines of this file's width.
    std::vector<HelpPage> topicPages(int topic, int linesPerPage) const;

private:
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    bool open_ = false;
    std::vector<std::uint8_t> bytes_;
    HelpHeader header_;
};

// The file's place: the name as given (relative to the current directory),
// then the same name in programDir, then in each directory of pathList
// (colon-separated) in order, then in each of dataDirs (the installed share
// folders). A name with a slash is only tried as given.
// The first name there that is not a directory is the file, whatever it is
// (opening refuses what is not a regular file); a directory of that name is
// passed over, and is the answer only when nothing else is there, so that
// it is refused for what it is; nothing when the name is nowhere.
std::optional<std::string> FindHelpFile(std::string_view name, std::string_view programDir, std::string_view pathList,
                                        const std::vector<std::string>& dataDirs = {});
// The same search without the current folder: where a program run in some
// other folder would find the file after looking in that folder itself.
std::optional<std::string> FindHelpFileBeyondCurrentFolder(std::string_view name, std::string_view programDir,
                                                           std::string_view pathList,
                                                           const std::vector<std::string>& dataDirs = {});

// The lines --help and --version give about the help file name: where it
// was found (or that it was not), and where it is looked for.
std::vector<std::string> HelpFileLines(std::string_view name);

}  // namespace vosk
