#pragma once

#include "FileSystem.h"

#include <cstddef>

namespace zentu {

// The Windows file system through its 8-bit (ANSI) calls, reporting the system's own codes. Its
// folders (Win32Folder) hold the folder by a handle and do every name operation there.
//
// What other programs may do with a file while the tool has it open is the handle's sharing:
//  - A held log (Folder::openLog) shares reading only. Others may read it if they share
//    reading, writing and deletion (a viewer that shares less is refused: see Win32File); they
//    may not open it to write, delete, move or replace it (their open fails with a sharing
//    violation, a move onto it with "access denied"), and a second conversion's openLog fails
//    with code 32. Once the log has a second name (File::linkTo, or a log with more than one
//    name to begin with) it shares deletion too, for Windows moves or removes no name of a file
//    whose handles do not all share deletion: from then on others may delete or move it, which
//    a conversion finds by looking at which file its names lead to.
//  - While the held log is exclusive (File::beginExclusive to File::endExclusive), that stays
//    so: readers may still open it; nobody may open it for writing.
//  - A file read by openForReading shares everything: it never stands in a conversion's way,
//    but Windows replaces no file that is open, so a reader that has a log open when its name
//    is to go to the corrected log makes that move wait, and fail with code 32 if it stays.
//  - A new file (createNew) shares reading and deletion: others may read it and move it, not
//    write it.
//
// A DOS device's name (CON, NUL, COM1.txt: see namesDevice) is refused as a log, a file to
// read or a new file with code 5, before it is opened. Windows has no step that swaps two names:
// exchange raises code 50. followLinks leaves a path as it is: a Windows log is converted at the
// name it is given, whatever reparse point it is.
class Win32FileSystem final : public FileSystem {
public:
    // The longest path the 8-bit calls take (MAX_PATH less the terminating zero).
    static constexpr std::size_t MaxPathLength = 259;

    Win32FileSystem() = default;

    bool pathFits(const std::string &path) override;
    std::string followLinks(const std::string &path) override;
    FileSystemCapabilities capabilities() override;
    std::unique_ptr<Folder> holdFolderOf(const std::string &path) override;
};

} // namespace zentu
