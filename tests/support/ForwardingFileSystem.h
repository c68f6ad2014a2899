/*
 * Declares a pass-through layer over a FileSystem. As the layer is a FileSystem itself, layers can
 * be stacked, one being the target of the next. FailingFileSystem derives from it and overrides
 * the calls it counts.
 */
#pragma once

#include "FileSystem.h"

namespace zentu::test {

// A FileSystem that passes every call on to another one, so that a test can override only the
// calls it wants to change.
class ForwardingFileSystem : public FileSystem {
public:
    explicit ForwardingFileSystem(FileSystem &target);

    bool pathFits(const std::string &path) override;
    bool fileExists(const std::string &path) override;
    std::optional<FileIdentity> identityOf(const std::string &path) override;
    std::optional<FileIdentity> identityOfName(const std::string &path) override;
    // FailingFileSystem does not override this, mayRemove, followLinks or capabilities, so through
    // it they go straight to the target and leave its list of operations as it was.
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

private:
    // Not owned, and bound for the whole life of the object; being a reference, it also rules out
    // assigning one layer to another.
    FileSystem &m_target;
};

} // namespace zentu::test
