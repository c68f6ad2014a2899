#pragma once

#include "FileSystem.h"

#include <cstddef>

namespace zentu {

// The Windows file system through its 8-bit (ANSI) calls, reporting the system's own codes.
//
// What other programs may do with a file while the tool has it open is the handle's sharing:
//  - A held log (openLog) shares reading only. Others may read it; they may not open it to
//    write, delete, move or replace it (their open fails with a sharing violation, a move onto
//    it with "access denied"), and a second conversion's openLog fails with code 32. Once the
//    log has a second name (File::linkTo, or a log with more than one name to begin with) it
//    shares deletion too, for Windows moves or removes no name of a file whose handles do not
//    all share deletion: from then on others may delete or move it, which a conversion finds
//    by looking at which file its names lead to.
//  - While the held log is exclusive (File::beginExclusive to File::endExclusive), nobody may
//    open it for reading either: the look that found no other handle stays open, sharing no
//    reading.
//  - A file read by openForReading shares everything: it never stands in a conversion's way,
//    but Windows replaces no file that is open, so a reader that has a log open when its name
//    is to go to the corrected log makes that move fail, with code 32.
//  - A new file (createNew) shares reading and deletion: others may read it and move it, not
//    write it.
//
// Windows has no step that swaps two names: exchange raises code 50. followLinks leaves a path
// as it is: a Windows log is converted at the name it is given, whatever reparse point it is.
class Win32FileSystem final : public FileSystem {
public:
    // The longest path the 8-bit calls take (MAX_PATH less the terminating zero).
    static constexpr std::size_t MaxPathLength = 259;

    Win32FileSystem() = default;

    bool pathFits(const std::string &path) override;
    bool fileExists(const std::string &path) override;
    std::optional<FileIdentity> identityOf(const std::string &path) override;
    std::optional<FileIdentity> identityOfName(const std::string &path) override;
    bool isOwnRegularFile(const std::string &path) override;
    bool mayRemove(const std::string &path) override;
    std::string followLinks(const std::string &path) override;
    std::vector<std::string> pathsStartingWith(const std::string &prefix) override;
    bool isHeld(const std::string &path) override;
    bool remove(const std::string &path) override;
    void rename(const std::string &from, const std::string &to) override;
    void replace(const std::string &from, const std::string &to) override;
    void exchange(const std::string &a, const std::string &b) override;
    FileSystemCapabilities capabilities() override;
    void link(const std::string &from, const std::string &to) override;
    void syncFolder(const std::string &path) override;
    std::unique_ptr<File> openLog(const std::string &path) override;
    std::unique_ptr<File> openForReading(const std::string &path) override;
    std::unique_ptr<File> createNew(const std::string &path) override;
    std::unique_ptr<File> createUnnamed(const std::string &besidePath) override;
};

} // namespace zentu
