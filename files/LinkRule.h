// The symlink rule of every site file we open by name, to read it or to
// write it, the hard-link rule of every file we read, and the descriptor
// owner every such open uses.
//
// A symlink is followed only when the user or root made it, or the owner of what it
// leads to did (for a file not made yet: the owner of the folder it would
// be made in), so a link that someone else planted never turns a read into
// showing, or a save into replacing, a file its owner did not choose. A link
// in a folder that everyone may write and that has the sticky bit (like
// /tmp) is moreover followed only when it is the user's own or that folder's
// owner's, as the kernel's protected-symlinks rule has it (which is off on
// many machines). The rule holds for every link on the way, not only the
// last name's: "sub/rates.dat" with sub a link another user made to a
// folder of root's is refused as "rates.dat" would be.
//
// A hard link is another name of the same file, which anyone may make of a
// file they cannot read where the kernel's protected-hardlinks rule is off
// (its own default). So a file read by name that has more than one name is
// refused in a folder of another user when it is not that user's own file,
// and in a sticky folder that everyone may write whoever owns it.
//
// FollowLinks walks the name one folder at a time, each opened as a handle
// on the folder itself (O_PATH, O_NOFOLLOW) inside the one before, so what
// is checked is what is used whatever happens to the names meanwhile. Each
// symlink met is read through a handle on the link itself (so its owner and
// its text belong together) and its text walked in turn; ".." goes to the
// parent of the folder reached, as the kernel has it. The last folder stays
// open, and the last name is then opened with O_NOFOLLOW in it: a link
// slipped in since the check is refused, not followed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "files/Outcome.h"

namespace vosk {

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset(int fd = -1);
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// One symlink a name leads through: who made it, the folder it lies in and
// what it leads to once every link after it is followed (for the last name's
// links when no file is there yet: the folder the file would be made in).
struct LinkHop {
    uid_t owner = 0;
    struct stat folder {};
    struct stat target {};
    bool onTheWay = false;  // a folder's link on the way, not the last name's
    std::string name;       // the link as the walk reached it, for the messages
};

// How the last folder is held: open for reading, so that a save can lock,
// list and flush it (where the user may read it), or only as a place to open
// names in, which is all a reader needs and costs the least.
enum class FolderHold { Readable, PlaceOnly };

// Where a name leads once its symlinks are followed: the folder, held open,
// and the name inside it.
struct LinkedName {
    Fd folder;
    bool folderReadable = false;  // opened for reading: it can be locked, listed and flushed
    std::string folderName;       // as the messages show it
    std::string name;
    bool exists = false;
    struct stat file {};  // what the name is, when it exists (never a link)
    std::vector<LinkHop> links;
};

// Follows path's symlinks (see above) into t. Returns false with errno on a
// missing or unusable folder (ENOENT, ENOTDIR), more than 40 links (ELOOP)
// or a failed step.
bool FollowLinks(const std::string& path, LinkedName& t, FolderHold hold = FolderHold::Readable);

// Done when every link on t's way may be followed; else LinkRefused, saying
// why. who names the one refused, for the text: "a save" gives "is a symlink
// made by another user (nobody) to a file that is not theirs; a save does not
// follow such a link", and for a folder's link on the way "is reached
// through the symlink /tmp/x/sub, made by another user (nobody), to a folder
// that is not theirs; a save does not follow such a link".
Outcome CheckLinks(const LinkedName& t, const char* who);

// Done when a file read by name, as fstat gave it once open in folder, may
// be read for its other names (see above); else LinkRefused, saying why: "is a hard
// link, in a folder of another user (nobody), to a file that is not theirs;
// a read does not follow such a link". A file with one name costs nothing
// more.
Outcome CheckHardLink(const struct stat& file, int folder, const char* who);

// Done when the file the kernel opened as fd, by path with every link
// followed (as a FIFO's name or a shell's /dev/fd/N needs), may be read by
// the rules above; else why not (LinkRefused, Directory, or Failed when it
// could not be looked at or changed meanwhile). A pipe or socket is no one's file and
// may; a folder may not; a file or device only when path's own walk reaches
// that very one through links that may be followed, and a file only when it
// is no planted hard link.
Outcome CheckOpenedFile(const std::string& path, int fd, const char* who);

// Opens path for a writer that writes in place (a printed list appended to a
// plain file), following its symlinks by the rule above. flags and mode are
// open(2)'s; writer names who writes, for the refusal ("a print job").
// The descriptor when ok; else LinkRefused ("it is a symlink made by
// another user ...") or Failed with the system's words and errno.
struct OpenedForWriting : Outcome {
    int fd = -1;
};
OpenedForWriting OpenUnderLinkRule(const std::string& path, int flags, mode_t mode, const char* writer);

// A user by name where the system knows one, else "uid N".
std::string UserName(uid_t uid);

}  // namespace vosk
