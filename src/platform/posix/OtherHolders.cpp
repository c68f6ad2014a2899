/*
 * Searches a process listing laid out like /proc for a descriptor that leads to a given file,
 * comparing device and inode instead of names. One listing walks the processes, and a second,
 * opened relative to the first, walks each one's fd folder. A match ends the search at once, while
 * an unreadable entry only rules out the answer that nobody has the file.
 */
#include "OtherHolders.h"

#include "DirectoryListing.h"
#include "RetryOnInterrupt.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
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

} // namespace

ExclusiveAccess otherHoldersOf(const FileIdentity &file, const std::string &processes) {
    DirectoryListing listing(processes);
    if (!listing.isOpen())
        return ExclusiveAccess::NotSupported;
    const std::string self = std::to_string(::getpid());
    bool firstListed = false;
    bool everyOneRead = true;
    while (const std::optional<std::string> process = listing.next()) {
        if (!isProcessNumber(*process))
            continue;
        // Noted before this process is skipped, since it may itself be process 1, as in a
        // container.
        firstListed = firstListed || *process == "1";
        if (*process == self)
            continue;
        DirectoryListing descriptors(*process + "/fd", listing.descriptor());
        if (!descriptors.isOpen()) {
            everyOneRead = everyOneRead && isGone(descriptors.error());
            continue;
        }
        while (const std::optional<std::string> descriptor = descriptors.next()) {
            // Each entry leads to the open file itself, whatever its name is now.
            struct stat st {};
            if (retryOnInterrupt([&] {
                    return ::fstatat(descriptors.descriptor(), descriptor->c_str(), &st, 0);
                }) != 0) {
                // A descriptor closed since it was listed (ENOENT) leaves the flag alone; EACCES
                // clears it for good, yet the search goes on, as a later match is still
                // conclusive.
                everyOneRead = everyOneRead && isGone(errno);
                continue;
            }
            if (static_cast<std::uint64_t>(st.st_dev) == file.device &&
                static_cast<std::uint64_t>(st.st_ino) == file.file)
                return ExclusiveAccess::OpenElsewhere;
        }
        everyOneRead = everyOneRead && (descriptors.error() == 0 || isGone(descriptors.error()));
    }
    // Finding nothing counts only if the listing was read to its end, showed process 1 and hid no
    // descriptors.
    if (listing.error() != 0 || !firstListed || !everyOneRead)
        return ExclusiveAccess::NotSupported;
    return ExclusiveAccess::NoOtherOpenSeen;
}

} // namespace zentu
