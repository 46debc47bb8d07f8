#include "files/LinkRule.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vosk {

namespace {

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool StickyAndWorldWritable(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
}

// Opens a folder: for reading where it may (a save locks, lists and flushes
// it), else only as a place.
bool OpenFolder(const std::string& dir, Fd& fd, bool& readable) {
    fd.reset(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    readable = bool(fd);
    if (!fd && errno == EACCES) fd.reset(open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    return bool(fd);
}

}  // namespace

void Fd::reset(int fd) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
}

std::string UserName(uid_t uid) {
    if (const passwd* pw = getpwuid(uid)) return pw->pw_name;
    return "uid " + std::to_string(uid);
}

bool FollowLinks(const std::string& path, LinkedName& t) {
    t.links.clear();
    std::string current = path;
    for (int hops = 0; hops <= 40; ++hops) {
        t.folderName = DirectoryOf(current);
        t.name = BaseOf(current);
        if (!OpenFolder(t.folderName, t.folder, t.folderReadable)) return false;
        struct stat st;
        if (fstatat(t.folder.get(), t.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return false;
            t.exists = false;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            t.exists = true;
            t.file = st;
            return true;
        }
        Fd link(openat(t.folder.get(), t.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        LinkHop hop;
        if (!link || fstat(link.get(), &st) != 0 || fstat(t.folder.get(), &hop.folder) != 0) return false;
        hop.owner = st.st_uid;
        std::string text(PATH_MAX + 1, '\0');
        ssize_t n = readlinkat(link.get(), "", text.data(), text.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) >= text.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        text.resize(static_cast<std::size_t>(n));
        t.links.push_back(hop);
        current = !text.empty() && text[0] == '/' ? text : t.folderName + "/" + text;
    }
    errno = ELOOP;
    return false;
}

std::string ForbiddenLink(const LinkedName& t, const char* who) {
    uid_t me = geteuid();
    uid_t targetOwner = t.file.st_uid;
    if (!t.exists) {
        struct stat folder;
        targetOwner = fstat(t.folder.get(), &folder) == 0 ? folder.st_uid : me;
    }
    for (const LinkHop& hop : t.links) {
        if (hop.owner == me) continue;
        std::string made = "is a symlink made by another user (" + UserName(hop.owner) + ")";
        if (hop.owner != targetOwner)
            return made + " to a file that is not theirs; " + who + " does not follow such a link";
        if (StickyAndWorldWritable(hop.folder) && hop.owner != hop.folder.st_uid)
            return made + " in a folder that everyone may write; " + who + " does not follow such a link";
    }
    return "";
}

int OpenUnderLinkRule(const std::string& path, int flags, mode_t mode, const char* writer, std::string& refusal) {
    refusal.clear();
    LinkedName target;
    if (!FollowLinks(path, target)) {
        refusal = std::strerror(errno);
        return -1;
    }
    refusal = ForbiddenLink(target, writer);
    if (!refusal.empty()) {
        refusal = "it " + refusal;
        errno = EPERM;
        return -1;
    }
    // The name in the folder the links led to, itself never followed: a link
    // slipped in since the check is refused (ELOOP), not written through.
    int fd;
    do fd = openat(target.folder.get(), target.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) refusal = std::strerror(errno);
    return fd;
}

}  // namespace vosk
