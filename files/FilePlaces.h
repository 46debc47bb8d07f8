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

// The installed settings files (…/etc/vosk.conf), relative ones first,
// without repeats: under the program's prefix (PREFIX/bin/../etc), and for a
// prefix named usr first the /etc beside it, as a /usr install has it. They
// may not exist.
std::vector<std::string> InstalledSettingsFiles();

// The path of name in directory: name alone for "" and ".".
std::string InDirectory(const std::string& directory, const std::string& name);

}  // namespace vosk
