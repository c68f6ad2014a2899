#include "PosixFileSystem.h"

#include "PosixErrorCode.h"
#include "PosixFolder.h"
#include "PosixRename.h"
#include "RetryOnInterrupt.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace zentu {

namespace {

int lstatRetrying(const std::string &path, struct stat &st) {
    return retryOnInterrupt([&] { return ::lstat(path.c_str(), &st); });
}

// As many links as the system itself follows in one path (Linux's MAXSYMLINKS).
constexpr int MaxLinksFollowed = 40;

// The target of the symbolic link at path, whose lstat said size; nothing when path is no link
// by now (it was replaced meanwhile).
std::optional<std::string> linkTarget(const std::string &path, off_t size) {
    // Some links (of /proc) say no size.
    std::string target(static_cast<std::size_t>(size > 0 ? size : 64) + 1, '\0');
    for (;;) {
        const ssize_t length = retryOnInterrupt(
            [&] { return ::readlink(path.c_str(), target.data(), target.size()); });
        if (length < 0) {
            if (errno == EINVAL || errno == ENOENT)
                return std::nullopt;
            throwErrno(errno);
        }
        // A target that fills the buffer may be longer: the link was changed meanwhile.
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

bool PosixFileSystem::pathFits(const std::string &path) {
    const auto slash = path.find_last_of('/');
    const std::size_t nameLength =
        slash == std::string::npos ? path.size() : path.size() - slash - 1;
    return path.size() < PATH_MAX && nameLength <= NAME_MAX;
}

std::string PosixFileSystem::followLinks(const std::string &path) {
    std::string at = path;
    for (int followed = 0;; ++followed) {
        struct stat st {};
        if (lstatRetrying(at, st) != 0) {
            // A loop in the folders on the way; anything else (nothing there, a folder that may
            // not be searched) ends the way here, for whoever uses the name to be told.
            if (errno == ELOOP)
                throwErrno(ELOOP);
            return at;
        }
        if (!S_ISLNK(st.st_mode))
            return at;
        if (followed == MaxLinksFollowed)
            throwErrno(ELOOP);
        const std::optional<std::string> target = linkTarget(at, st.st_size);
        if (!target)
            continue;
        if (target->starts_with('/')) {
            at = *target;
        } else {
            const auto slash = at.find_last_of('/');
            at = slash == std::string::npos ? *target : at.substr(0, slash + 1) + *target;
        }
    }
}

FileSystemCapabilities PosixFileSystem::capabilities() {
    FileSystemCapabilities capabilities;
#ifdef O_TMPFILE
    capabilities.unnamedFiles = true;
#endif
    capabilities.hardLinks = true;
    capabilities.exchange = hasExchangeOfNames();
    capabilities.replacesOpenFiles = true;
    capabilities.linkIdentities = true;
    return capabilities;
}

std::unique_ptr<Folder> PosixFileSystem::holdFolderOf(const std::string &path) {
    return std::make_unique<PosixFolder>(path);
}

} // namespace zentu
