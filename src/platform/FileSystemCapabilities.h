#pragma once

namespace zentu {

// What a file system can do with a folder's names and a file's handles, as far as a conversion
// needs to know: the facts a conversion's plan of name changes is chosen from. The back end
// answers for its system; where the answer depends on the file system under a path (FAT has no
// hard links, ntfs-3g no exchange, sshfs no one identity for two links), it says what the system
// may do, and the conversion learns the rest from what its steps find.
struct FileSystemCapabilities {
    // FileSystem::createUnnamed may give a file without a name (Linux O_TMPFILE).
    bool unnamedFiles = false;
    // FileSystem::link and File::linkTo may give a file a second name.
    bool hardLinks = false;
    // FileSystem::exchange may swap two names in one step.
    bool exchange = false;
    // FileSystem::replace may replace a name of a file this process has open; where it may not
    // (Windows), every handle of that file must be closed first.
    bool replacesOpenFiles = false;
    // Two hard links of one file show one identity (Folder::identityOf), so that a check can tell
    // a second name of a file from another file. Where they do not (sshfs numbers each name on
    // its own), a name can be checked only against the identity it showed when it was made.
    bool linkIdentities = false;

    friend bool operator==(const FileSystemCapabilities &,
                           const FileSystemCapabilities &) = default;
};

} // namespace zentu
