#include "files/AtomicFile.h"

#include "files/LinkRule.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

namespace vosk {

namespace {

std::string ErrorText(int err) { return std::strerror(err); }

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Where a save lands once its name's symlinks are followed (files/LinkRule).
using SaveTarget = LinkedName;

// Whether the file in place may be replaced, and why not. The new file
// takes the old one's place, so a save needs what changing the old file in
// place would need: the user may read it (its contents are never lost
// unseen) and write it. The mode bits count even for root, who passes every
// permission check: a file that nobody may write is left alone. A refusal
// carries the system error that stands for it.
Outcome ReplaceRefusal(const SaveTarget& t) {
    const struct stat& st = t.file;
    if (S_ISDIR(st.st_mode)) return Outcome::Fail(ErrorText(EISDIR), EISDIR);
    // A device, FIFO or socket under the name (often through a symlink) is
    // never replaced by a plain file.
    if (!S_ISREG(st.st_mode)) return Outcome::Fail("not a regular file", EPERM);
    std::string about = "mode " + ModeText(st.st_mode);
    if (st.st_uid != geteuid()) about += ", owner " + UserName(st.st_uid);
    if (faccessat(t.folder.get(), t.name.c_str(), R_OK, AT_EACCESS) != 0) {
        const int err = errno;
        return Outcome::Fail("it exists but could not be read (" + ErrorText(err) + "; " + about +
                                 "), so its contents would be lost: rename it to start a new one",
                             err);
    }
    if ((st.st_mode & 0222) == 0) return Outcome::Fail("it is read-only (" + about + ")", EACCES);
    if (faccessat(t.folder.get(), t.name.c_str(), W_OK, AT_EACCESS) != 0) {
        const int err = errno;
        if (err == EACCES || err == EPERM) return Outcome::Fail("you may not write it (" + about + ")", err);
        return Outcome::Fail(ErrorText(err), err);
    }
    return Outcome::Done();
}

// The names our temporaries get: ".sup.dat.tmp" and six letters or digits.
std::string TempPrefix(const std::string& name) { return "." + name + ".tmp"; }

bool IsOurTemp(const std::string& entry, const std::string& prefix) {
    if (entry.size() != prefix.size() + 6 || entry.compare(0, prefix.size(), prefix) != 0) return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string RandomTempName(const std::string& prefix) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char noise[6];
    if (getrandom(noise, sizeof noise, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof noise)) {
        auto seed = static_cast<unsigned long>(getpid()) ^ static_cast<unsigned long>(time(nullptr)) ^
                    reinterpret_cast<std::uintptr_t>(&noise);
        for (unsigned char& b : noise) b = static_cast<unsigned char>(seed >>= 5);
    }
    std::string name = prefix;
    for (unsigned char b : noise) name += letters[b % (sizeof letters - 1)];
    return name;
}

// Removes the temporaries that saves of this name left when they were
// killed between giving the new file a name and renaming it (or, where
// unnamed temporaries are not available, while writing it). Only while the
// folder is locked: every save holds that lock for as long as its temporary
// has a name, so what is found here belongs to no running save. Only plain
// files with one name go that the user owns, or that the target's owner
// owns (a temporary takes the old file's owner before it is named, as when
// root saves an installer's file); a name is all that is removed.
void RemoveStaleTemps(const SaveTarget& t) {
    int listing = dup(t.folder.get());
    if (listing < 0) return;
    DIR* d = fdopendir(listing);
    if (!d) {
        close(listing);
        return;
    }
    std::string prefix = TempPrefix(t.name);
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (!IsOurTemp(entry, prefix)) continue;
        struct stat st;
        if (fstatat(t.folder.get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        bool ours = st.st_uid == geteuid() || (t.exists && st.st_uid == t.file.st_uid);
        if (S_ISREG(st.st_mode) && ours && st.st_nlink == 1) unlinkat(t.folder.get(), entry.c_str(), 0);
    }
    closedir(d);
}

// Unnamed temporaries need the kernel's O_TMPFILE and /proc to name them.
bool CanNameUnnamedFiles() { return access("/proc/self/fd", X_OK) == 0; }

// The new file while it is written: unnamed (nothing to leave behind if the
// program dies) where the file system allows, else under a temporary name.
struct TempFile {
    int dir = -1;
    Fd fd;
    bool unnamed = false;
    std::string name;  // once it has one

    ~TempFile() {
        if (!name.empty()) unlinkat(dir, name.c_str(), 0);
    }

    bool create() {
        if (CanNameUnnamedFiles()) {
            fd.reset(openat(dir, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
            if (fd) {
                unnamed = true;
                return true;
            }
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return false;
        }
        return createNamed();
    }

    bool createNamed() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = RandomTempName(prefix);
            fd.reset(openat(dir, candidate.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (fd) {
                name = candidate;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    // Gives an unnamed file its temporary name, just before the rename.
    bool giveName() {
        if (!unnamed) return true;
        std::string self = "/proc/self/fd/" + std::to_string(fd.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = RandomTempName(prefix);
            if (linkat(AT_FDCWD, self.c_str(), dir, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                name = candidate;
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }

    // The temporary has become the target: nothing left to remove.
    void renamed() { name.clear(); }

    std::string prefix;
};

// "the current folder" reads better than "." in a message.
std::string FolderText(const std::string& folder) { return folder == "." ? "the current folder" : folder; }

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // no progress and no reason given
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

Outcome Failure(std::string message, int err) { return Outcome::Fail(std::move(message), err); }

// A failure of the system call just made: what failed, and errno's reason.
Outcome SystemFailure(const std::string& what) {
    const int err = errno;
    return Failure(what + ": " + ErrorText(err), err);
}

// The mode of a file that a save creates.
mode_t NewFileMode(NewFileAccess access) {
    if (access == NewFileAccess::OwnerOnly) return 0600;
    // The umask can only be read by setting it; the programs are single-threaded.
    const mode_t mask = umask(022);
    umask(mask);
    return 0666 & ~mask;
}

bool SameFolder(const SaveTarget& a, const SaveTarget& b) {
    struct stat sa, sb;
    return fstat(a.folder.get(), &sa) == 0 && fstat(b.folder.get(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

Outcome LinkRefusal(const std::string& path, const SaveTarget& t) {
    const Outcome links = CheckLinks(t, "a save");
    if (links.ok()) return {};
    return Failure("could not save " + path + ": it " + links.message, EPERM);
}

// Finds the file a save of path replaces and takes its writer's lock (in
// the folder its links lead to, and only when the symlink rule lets a save
// follow them, so that no lock file is made through a planted link). Then
// finds it again: while this writer waited, another may have replaced the
// file or the links on the way. A folder that takes no new file is not
// locked; the save fails there when it makes its temporary, saying why.
Outcome LockTarget(const std::string& path, SaveTarget& target, WriterLock& lock) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        SaveTarget first;
        if (!FollowLinks(path, first)) return SystemFailure("could not save " + path);
        if (Outcome refused = LinkRefusal(path, first); !refused.ok()) return refused;
        lock = LockForWriting(first.folder.get(), first.name);
        const Outcome& taken = lock.taken();
        if (taken.status == Status::Busy)
            return Outcome::With(Status::Busy, path + " is being saved by another program; not saved", EBUSY);
        if (taken.status == Status::Ending)
            return Outcome::With(Status::Ending, path + " was not saved: the program is ending", ECANCELED);
        if (taken.status == Status::LockFailed)
            return Outcome::With(Status::LockFailed, "could not save " + path + ": " + taken.message,
                                 taken.systemError);
        if (!FollowLinks(path, target)) return SystemFailure("could not save " + path);
        if (SameFolder(first, target) && first.name == target.name) return LinkRefusal(path, target);
        lock.release();
    }
    return Failure("could not save " + path + ": its links kept changing while it was saved", EAGAIN);
}

}  // namespace

SaveLock LockForSaving(const std::string& path) {
    SaveLock held;
    SaveTarget target;
    held.failure = LockTarget(path, target, held.lock);
    return held;
}

bool SaveSink::write(std::span<const std::uint8_t> bytes) {
    if (failed()) return false;
    if (bytes.empty()) return true;
    if (!WriteAll(fd_, bytes.data(), bytes.size())) error_ = errno != 0 ? errno : EIO;
    end_ += bytes.size();
    endsInHole_ = false;
    return !failed();
}

bool SaveSink::skip(std::uint64_t length) {
    if (failed()) return false;
    if (length == 0) return true;
    if (length > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - end_ ||
        lseek(fd_, static_cast<off_t>(length), SEEK_CUR) < 0) {
        error_ = errno != 0 ? errno : EFBIG;
        return false;
    }
    end_ += length;
    endsInHole_ = true;
    return true;
}

bool SaveSink::finish() {
    if (!failed() && endsInHole_ && ftruncate(fd_, static_cast<off_t>(end_)) != 0) error_ = errno;
    return !failed();
}

Outcome SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, NewFileAccess access) {
    return SaveFileAtomically(
        path,
        [bytes](SaveSink& sink) {
            sink.write(bytes);
            return Outcome::Done();
        },
        access);
}

Outcome SaveFileAtomically(const std::string& path, const SaveWriter& writer, NewFileAccess access) {
    // Held until the new file is in place (or the save has failed), so that
    // the old file the writer copies is still the one the rename replaces.
    SaveTarget target;
    WriterLock lock;
    if (Outcome locked = LockTarget(path, target, lock); !locked.ok()) return locked;
    if (target.exists)
        if (const Outcome refused = ReplaceRefusal(target); !refused.ok())
            return Failure("could not save " + path + ": " + refused.message, refused.systemError);

    // The folder stays locked until this save's temporary is gone (the lock
    // goes with target.folder), so that a save removing stale temporaries
    // never takes a live one. A folder that cannot be locked (unreadable, or
    // locked by someone else) is saved in all the same, without the clean-up.
    if (target.folderReadable && flock(target.folder.get(), LOCK_EX | LOCK_NB) == 0) RemoveStaleTemps(target);

    TempFile temp;
    temp.dir = target.folder.get();
    temp.prefix = TempPrefix(target.name);
    if (!temp.create()) {
        int err = errno;
        std::string where = "no new file can be made in " + FolderText(target.folderName) + ": " + ErrorText(err);
        return Failure(
            target.exists ? "could not replace " + path + ": " + where : "could not create " + path + ": " + where,
            err);
    }
    int fd = temp.fd.get();

    if (target.exists) {
        const struct stat& old = target.file;
        if (old.st_uid != geteuid() || old.st_gid != getegid()) {
            // Keeps the owner and group where we may (root may); a plain
            // user keeps at least the group when he belongs to it.
            if (fchown(fd, old.st_uid, old.st_gid) != 0) {
                [[maybe_unused]] int ignored = fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            }
        }
        if (fchmod(fd, old.st_mode & 07777) != 0) return SystemFailure("could not set the mode of " + path);
    } else if (fchmod(fd, NewFileMode(access)) != 0) {
        return SystemFailure("could not set the mode of " + path);
    }

    SaveSink sink(fd);
    const Outcome written = writer(sink);
    sink.finish();
    if (sink.failed()) return Failure("could not write " + path + ": " + ErrorText(sink.error()), sink.error());
    if (!written.ok()) return Failure(written.message, written.systemError != 0 ? written.systemError : EIO);
    if (fsync(fd) != 0) return SystemFailure("could not flush " + path + " to disk");
    // A named temporary is closed before the rename (a close can still
    // report a write error); an unnamed one must stay open until it has its
    // name, and is renamed at once, so that the name it needs for that
    // moment is there for two system calls only.
    if (!temp.unnamed && close(temp.fd.release()) != 0) return SystemFailure("could not close " + path);
    if (!temp.giveName()) return SystemFailure("could not name the new " + path);
    if (renameat(target.folder.get(), temp.name.c_str(), target.folder.get(), target.name.c_str()) != 0)
        return SystemFailure("could not replace " + path);
    temp.renamed();
    temp.fd.reset();  // written and flushed: nothing more to hear from it

    // The new file is in place; only its directory entry may not be on disk yet.
    if (!target.folderReadable)
        return Outcome::With(Status::Unconfirmed, path + " saved, but not confirmed on disk: " + ErrorText(EACCES));
    if (fsync(target.folder.get()) != 0)
        return Outcome::With(Status::Unconfirmed, path + " saved, but not confirmed on disk: " + ErrorText(errno));
    return {};
}

}  // namespace vosk
