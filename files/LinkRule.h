// The symlink rule of every site file we open by name, to read it or to
// write it, and the descriptor owner every such open uses.
//
// A symlink is followed only when the user made it, or the owner of the file
// it leads to did (for a file not made yet: the owner of the folder it would
// be made in), so a link that someone else planted never turns a read into
// showing, or a save into replacing, a file its owner did not choose. A link
// in a folder that everyone may write and that has the sticky bit (like
// /tmp) is moreover followed only when it is the user's own or that folder's
// owner's, as the kernel's protected-symlinks rule has it (which is off on
// many machines).
//
// FollowLinks walks a name's chain of symlinks to the name it ends in, which
// need not exist, reading each link through a handle on the link itself (so
// its owner and its text belong together) and holding the last folder open,
// so that what is checked and what is then opened, replaced or renamed is in
// the same folder whatever happens to the names on the way. The last name is
// then opened with O_NOFOLLOW in that folder: a link slipped in since the
// check is refused, not followed.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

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

// One symlink a name leads through: who made it and the folder it lies in.
struct LinkHop {
    uid_t owner = 0;
    struct stat folder {};
};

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
// missing or unusable folder, a loop (ELOOP) or a failed step.
bool FollowLinks(const std::string& path, LinkedName& t);

// Why a link on t's way may not be followed, or empty when every link may.
// who names the one refused, for the text: "a save" gives "it is a symlink
// made by another user (nobody) to a file that is not theirs; a save does not
// follow such a link".
std::string ForbiddenLink(const LinkedName& t, const char* who);

// Opens path for a writer that writes in place (a printed list appended to a
// plain file), following its symlinks by the rule above. flags and mode are
// open(2)'s; writer names who writes, for the refusal ("a print job").
// Returns the descriptor, or -1 with errno set and refusal saying why.
int OpenUnderLinkRule(const std::string& path, int flags, mode_t mode, const char* writer, std::string& refusal);

// A user by name where the system knows one, else "uid N".
std::string UserName(uid_t uid);

}  // namespace vosk
