#include "files/LinkRule.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>

namespace vosk {

namespace {

bool StickyAndWorldWritable(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// The most symlinks one name may lead through, as the kernel counts them.
constexpr int MostLinks = 40;

// A name's parts in order, "." and empty ones (from "//") left out; a name
// that ends in "/" or "/." ends in "." (so "dir/" must be a folder), and one
// with no parts at all stands for its folder (the caller's ".").
void AddParts(const std::string& text, std::deque<std::string>& parts) {
    std::deque<std::string> added;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t slash = text.find('/', at);
        if (slash == std::string::npos) slash = text.size();
        std::string part = text.substr(at, slash - at);
        if (!part.empty() && part != ".") added.push_back(std::move(part));
        at = slash + 1;
    }
    const bool endsInFolder = (!text.empty() && text.back() == '/') || (text.size() >= 2 && text.ends_with("/."));
    if (!added.empty() && endsInFolder) added.push_back(".");
    parts.insert(parts.begin(), added.begin(), added.end());
}

// "sub" after "site" gives "site/sub"; after "/" gives "/sub".
std::string Join(const std::string& where, const std::string& part) {
    if (where.empty()) return part;
    return where.back() == '/' ? where + part : where + "/" + part;
}

// The walk of one name, folder by folder (see LinkRule.h).
class Walk {
public:
    explicit Walk(LinkedName& t) : t_(t) {}

    bool run(const std::string& path, FolderHold hold) {
        t_.links.clear();
        t_.exists = false;
        if (path.empty()) {
            errno = ENOENT;
            return false;
        }
        if (!fastStart(path, hold)) {
            if (!startAt(path[0] == '/')) return false;
            AddParts(path, parts_);
        }
        if (parts_.empty()) parts_.push_back(".");
        while (!parts_.empty()) {
            std::string part = std::move(parts_.front());
            parts_.pop_front();
            if (!(parts_.empty() ? lastName(part) : folderOnTheWay(part))) return false;
            if (done_) break;
        }
        return holdLastFolder(hold);
    }

private:
    bool startAt(bool root) {
        where_ = root ? "/" : "";
        folder_.reset(open(root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        readable_ = false;
        return bool(folder_);
    }

    // The usual name, whose folders hold no link at all, in one call: the
    // kernel walks them and refuses any link (ELOOP). Anything else, and a
    // kernel without openat2, takes the walk a folder at a time.
    // A folder a save needs readable is opened so at once.
    bool fastStart(const std::string& path, FolderHold hold) {
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0) return false;
        const std::string folder = path.substr(0, slash);
        open_how how{};
        how.flags = (hold == FolderHold::Readable ? O_RDONLY : O_PATH) | O_DIRECTORY | O_CLOEXEC;
        how.resolve = RESOLVE_NO_SYMLINKS;
        long fd = syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how);
        if (fd < 0 && errno == EACCES && hold == FolderHold::Readable) {
            how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
            fd = syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how);
        }
        if (fd < 0) return false;
        folder_.reset(static_cast<int>(fd));
        readable_ = (how.flags & O_PATH) == 0;
        where_ = folder;
        AddParts(path.substr(slash + 1), parts_);
        if (parts_.empty()) parts_.push_back(".");
        return true;
    }

    // A folder on the way: entered when it is one, followed when a link.
    bool folderOnTheWay(const std::string& part) {
        // A plain folder in one call; anything else is looked at.
        Fd next(openat(folder_.get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next) {
            folder_.reset(next.release());
            readable_ = false;
            where_ = Join(where_, part);
            resolve();
            return true;
        }
        if (errno != ENOTDIR && errno != ELOOP) return false;
        Fd link(openat(folder_.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st;
        if (!link || fstat(link.get(), &st) != 0) return false;
        if (!S_ISLNK(st.st_mode)) {
            errno = ENOTDIR;
            return false;
        }
        return follow(link, st, part, true);
    }

    // The last name: what it is, unless it is a link, which is followed.
    bool lastName(const std::string& part) {
        struct stat st;
        if (fstatat(folder_.get(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return false;
            // Not made yet: the folder it would be made in answers for it.
            t_.name = part;
            t_.exists = false;
            struct stat folder;
            if (fstat(folder_.get(), &folder) != 0) return false;
            resolveLast(folder);
            done_ = true;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            t_.name = part;
            t_.exists = true;
            t_.file = st;
            resolveLast(st);
            done_ = true;
            return true;
        }
        Fd link(openat(folder_.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!link || fstat(link.get(), &st) != 0) return false;
        if (!S_ISLNK(st.st_mode)) {
            errno = EAGAIN;  // it changed under the look: the caller's step failed
            return false;
        }
        return follow(link, st, part, false);
    }

    // Reads the link and walks its text next, from the root for an absolute
    // one, else from the folder it lies in.
    bool follow(const Fd& link, const struct stat& st, const std::string& part, bool onTheWay) {
        if (++hops_ > MostLinks) {
            errno = ELOOP;
            return false;
        }
        LinkHop hop;
        hop.owner = st.st_uid;
        hop.onTheWay = onTheWay;
        hop.name = Join(where_, part);
        if (fstat(folder_.get(), &hop.folder) != 0) return false;
        std::string text(PATH_MAX + 1, '\0');
        ssize_t n = readlinkat(link.get(), "", text.data(), text.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) >= text.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        text.resize(static_cast<std::size_t>(n));
        if (text.empty()) {
            errno = ENOENT;
            return false;
        }
        t_.links.push_back(std::move(hop));
        // The link stands for its text, in front of the parts after it; once
        // the walk is back to those parts, the link has been followed.
        pending_.push_back({t_.links.size() - 1, parts_.size()});
        if (text[0] == '/' && !startAt(true)) return false;
        AddParts(text, parts_);
        // A link to its own folder or the root names a folder already there.
        if (parts_.size() == pending_.back().rest) {
            if (parts_.empty()) parts_.push_back(".");
            else resolve();
        }
        return true;
    }

    // The links followed to the folder just reached: it is what they lead to.
    void resolve() {
        while (!pending_.empty() && pending_.back().rest == parts_.size() && !parts_.empty()) {
            struct stat here;
            if (fstat(folder_.get(), &here) == 0) t_.links[pending_.back().hop].target = here;
            pending_.pop_back();
        }
    }

    // The last name's links lead to what the last name is.
    void resolveLast(const struct stat& st) {
        for (const Pending& p : pending_) t_.links[p.hop].target = st;
        pending_.clear();
    }

    bool holdLastFolder(FolderHold hold) {
        t_.folderName = where_.empty() ? "." : where_;
        t_.folderReadable = false;
        if (readable_) {
            t_.folder.reset(folder_.release());
            t_.folderReadable = true;
            return true;
        }
        if (hold == FolderHold::Readable) {
            Fd readable(openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (readable) {
                t_.folder.reset(readable.release());
                t_.folderReadable = true;
                return true;
            }
            if (errno != EACCES) return false;
        }
        t_.folder.reset(folder_.release());
        return true;
    }

    struct Pending {
        std::size_t hop;   // in t_.links
        std::size_t rest;  // the parts left after the link
    };

    LinkedName& t_;
    Fd folder_;
    std::string where_;  // the folder reached, as the messages name it
    std::deque<std::string> parts_;
    std::vector<Pending> pending_;
    int hops_ = 0;
    bool done_ = false;
    bool readable_ = false;  // folder_ is open for reading already
};

}  // namespace

void Fd::reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
}

std::string UserName(uid_t uid) {
    if (const passwd* pw = getpwuid(uid)) return pw->pw_name;
    return "uid " + std::to_string(uid);
}

bool FollowLinks(const std::string& path, LinkedName& t, FolderHold hold) { return Walk(t).run(path, hold); }

Outcome CheckLinks(const LinkedName& t, const char* who) {
    if (t.links.empty()) return Outcome::Done();
    const uid_t me = geteuid();
    for (const LinkHop& hop : t.links) {
        // Root's links are the administrator's layout (homes moved to
        // another disk), never a plant: only root can make them, and what
        // they lead to is still read with the reader's own rights.
        if (hop.owner == me || hop.owner == 0) continue;
        const std::string user = "another user (" + UserName(hop.owner) + ")";
        const bool sticky = StickyAndWorldWritable(hop.folder) && hop.owner != hop.folder.st_uid;
        if (hop.owner != hop.target.st_uid || sticky) {
            const std::string why =
                hop.owner != hop.target.st_uid
                    ? std::string(hop.onTheWay ? "to a folder" : "to a file") + " that is not theirs"
                    : "in a folder that everyone may write";
            const std::string made = hop.onTheWay ? "is reached through the symlink " + hop.name + ", made by " + user +
                                                        (sticky && hop.owner == hop.target.st_uid ? " " : ", ")
                                                  : "is a symlink made by " + user + " ";
            return Outcome::With(Status::LinkRefused, made + why + "; " + who + " does not follow such a link");
        }
    }
    return Outcome::Done();
}

Outcome CheckHardLink(const struct stat& file, int folder, const char* who) {
    if (file.st_nlink <= 1 || S_ISDIR(file.st_mode)) return Outcome::Done();
    auto refused = [&](const std::string& what) {
        return Outcome::With(Status::LinkRefused, what + "; " + who + " does not follow such a link");
    };
    struct stat dir;
    if (fstat(folder, &dir) != 0) return refused("is a hard link in a folder that could not be looked at");
    if (StickyAndWorldWritable(dir)) return refused("is a hard link in a folder that everyone may write");
    if (dir.st_uid != geteuid() && file.st_uid != dir.st_uid)
        return refused("is a hard link, in a folder of another user (" + UserName(dir.st_uid) +
                       "), to a file that is not theirs");
    return Outcome::Done();
}

Outcome CheckOpenedFile(const std::string& path, int fd, const char* who) {
    auto unseen = [] {
        const int err = errno;
        return Outcome::Fail(std::string("could not be looked at (") + std::strerror(err) + ")", err);
    };
    struct stat st;
    if (fstat(fd, &st) != 0) return unseen();
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return Outcome::Done();
    if (S_ISDIR(st.st_mode)) return Outcome::With(Status::Directory, "is a directory");
    LinkedName t;
    if (!FollowLinks(path, t, FolderHold::PlaceOnly)) return unseen();
    if (!t.exists || t.file.st_dev != st.st_dev || t.file.st_ino != st.st_ino)
        return Outcome::Fail("changed while it was opened");
    if (Outcome links = CheckLinks(t, who); !links.ok()) return links;
    return S_ISREG(st.st_mode) ? CheckHardLink(st, t.folder.get(), who) : Outcome::Done();
}

OpenedForWriting OpenUnderLinkRule(const std::string& path, int flags, mode_t mode, const char* writer) {
    OpenedForWriting opened;
    auto failed = [&](Status status, std::string why, int err) {
        static_cast<Outcome&>(opened) = Outcome::With(status, std::move(why), err);
        return opened;
    };
    auto systemFailed = [&] {
        const int err = errno;
        return failed(Status::Failed, std::strerror(err), err);
    };
    LinkedName target;
    if (!FollowLinks(path, target)) return systemFailed();
    if (const Outcome links = CheckLinks(target, writer); !links.ok())
        return failed(Status::LinkRefused, "it " + links.message, EPERM);
    // The name in the folder the links led to, itself never followed: a link
    // slipped in since the check is refused (ELOOP), not written through.
    int fd;
    do fd = openat(target.folder.get(), target.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return systemFailed();
    opened.fd = fd;
    return opened;
}

}  // namespace vosk
