/*
 * Answers whether some other process has a given file open for writing by walking a /proc-style
 * tree: each numbered process folder, then each entry of its fd folder. An entry whose device and
 * inode match the file is checked against the flags in its fdinfo, and the first one that may
 * write ends the search. Whatever could not be read is remembered along the way, so that finding
 * no writer counts as an answer only after a complete look.
 */
#include "OtherWriters.h"

#include "DirectoryListing.h"
#include "RetryOnInterrupt.h"
#include "UniqueDescriptor.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zentu {

namespace {

bool isProcessNumber(const std::string &name) {
    return !name.empty() && std::all_of(name.begin(), name.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// A process that ended, or a descriptor it closed, while the listing was read has nothing open.
bool isGone(int error) {
    return error == ENOENT || error == ESRCH;
}

// False only when the descriptor's fdinfo (in the folder of descriptor fdinfo) says it was opened
// for reading alone.
bool mayWrite(int fdinfo, const std::string &descriptor) {
    const UniqueDescriptor info(retryOnInterrupt([&] {
        return ::openat(fdinfo, descriptor.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    }));
    if (!info.isOpen())
        return true;
    // One byte stays free for the terminator that strstr and strtoul rely on.
    char text[512];
    const ssize_t length =
        retryOnInterrupt([&] { return ::read(info.get(), text, sizeof text - 1); });
    if (length <= 0)
        return true;
    text[length] = '\0';
    // "flags:\t0100002": the open's flags, in octal.
    const char *flags = std::strstr(text, "flags:");
    if (flags == nullptr)
        return true;
    // Skips the six characters of "flags:"; strtoul passes over the tab itself. 0100002 masked
    // with O_ACCMODE leaves 2 (O_RDWR), so the descriptor may write; 0100000 leaves 0 (O_RDONLY),
    // so it does not.
    const unsigned long mode = std::strtoul(flags + 6, nullptr, 8);
    return (mode & O_ACCMODE) != O_RDONLY;
}

} // namespace

ExclusiveAccess otherWritersOf(const FileIdentity &file, const std::string &processes) {
    DirectoryListing listing(processes);
    if (!listing.isOpen())
        return ExclusiveAccess::NotSupported;
    const std::string self = std::to_string(::getpid());
    bool firstListed = false;
    // Once false it stays false: a single unreadable process rules out NoOtherOpenSeen, though a
    // writer found later is still reported.
    bool everyOneRead = true;
    while (const std::optional<std::string> process = listing.next()) {
        if (!isProcessNumber(*process))
            continue;
        firstListed = firstListed || *process == "1";
        if (*process == self)
            continue;
        DirectoryListing descriptors(*process + "/fd", listing.descriptor());
        const UniqueDescriptor fdinfo(retryOnInterrupt([&] {
            return ::openat(listing.descriptor(), (*process + "/fdinfo").c_str(),
                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }));
        if (!descriptors.isOpen()) {
            // A process that ended since it was listed does not spoil the answer; a refusal such
            // as EACCES does.
            everyOneRead = everyOneRead && isGone(descriptors.error());
            continue;
        }
        while (const std::optional<std::string> descriptor = descriptors.next()) {
            // Each entry leads to the open file itself, whatever its name is now.
            struct stat st {};
            if (retryOnInterrupt([&] {
                    return ::fstatat(descriptors.descriptor(), descriptor->c_str(), &st, 0);
                }) != 0) {
                everyOneRead = everyOneRead && isGone(errno);
                continue;
            }
            // An inode number is unique only within its device, so both must match.
            if (static_cast<std::uint64_t>(st.st_dev) == file.device &&
                static_cast<std::uint64_t>(st.st_ino) == file.file &&
                mayWrite(fdinfo.get(), *descriptor))
                return ExclusiveAccess::OpenElsewhere;
        }
        // The loop above also ends when reading the listing fails, which only error() tells from
        // its end.
        everyOneRead = everyOneRead && (descriptors.error() == 0 || isGone(descriptors.error()));
    }
    if (listing.error() != 0 || !firstListed || !everyOneRead)
        return ExclusiveAccess::NotSupported;
    return ExclusiveAccess::NoOtherOpenSeen;
}

} // namespace zentu
