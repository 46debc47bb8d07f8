// Where the programs look for what they need, in a build tree and in an
// installed tree alike: their own folder, and the folders `cmake --install`
// fills (the share folder with V.HLP and CCS.DAT, the folder of vosk.conf).
//
// The installed folders are compiled in twice: as the absolute paths of the
// install prefix, and as paths relative to the installed program's folder,
// so a tree installed under a staging folder (DESTDIR) or moved whole finds
// its own files. Relative first; the two are one path in a normal install.
#pragma once

#include <string>
#include <vector>

namespace vosk {

// The version of every program and tool of the project, e.g. "1.0.0".
std::string ProgramVersion();

// The folder this program was started from (/proc/self/exe's); empty when
// the system will not say.
std::string ProgramDirectory();

// The installed share folders (…/share/vosk), relative one first, without
// repeats. They may not exist.
std::vector<std::string> SharedDataDirectories();

// True when this program runs from the build tree it was built in, not from
// an installed copy.
bool RunFromBuildTree();

// The settings files a program in programDirectory looks for, in order,
// none of which need exist. From its build tree (buildTree): vosk.conf beside
// it, then the file of the prefix it was built for. Installed, the settings
// folder's file only: in an installed bin folder the one under its prefix
// (PREFIX/bin/../etc), and /etc/vosk.conf for /usr/bin; a tree staged or
// installed under a folder named usr (X/usr/bin) may have it in X/etc (the
// /usr rule under DESTDIR) or in X/usr/etc (--prefix X/usr), so both, in
// that order. A program moved out of a bin folder looks for the one of the
// prefix it was built for.
std::vector<std::string> SettingsFilePlaces(const std::string& programDirectory, bool buildTree);

// The path of name in directory: name alone for "" and ".".
std::string InDirectory(const std::string& directory, const std::string& name);

}  // namespace vosk
