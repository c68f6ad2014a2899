#pragma once

#include "ForwardingFolder.h"

namespace zentu::test {

class FailingFileSystem;

// A folder held through FailingFileSystem: each of its calls counts as one operation of that
// file system and fails when it is due, as FailingFileSystem says. A sync or a new file without a
// name counts with the folder's path.
class FailingFolder final : public ForwardingFolder {
public:
    FailingFolder(FailingFileSystem &fileSystem, std::unique_ptr<Folder> target);

    bool fileExists(const std::string &path) override;
    std::optional<FileIdentity> identityOf(const std::string &path) override;
    std::optional<FileIdentity> identityOfName(const std::string &path) override;
    bool mayRemove(const std::string &path) override;
    void checkChangeable() override;
    std::vector<std::string> pathsStartingWith(const std::string &prefix) override;
    bool isHeld(const std::string &path) override;
    bool remove(const std::string &path) override;
    void rename(const std::string &from, const std::string &to) override;
    void replace(const std::string &from, const std::string &to) override;
    void exchange(const std::string &a, const std::string &b) override;
    void link(const std::string &from, const std::string &to) override;
    void sync() override;
    std::unique_ptr<File> openLog(const std::string &path) override;
    std::unique_ptr<File> openForReading(const std::string &path) override;
    std::unique_ptr<File> createNew(const std::string &path) override;
    std::unique_ptr<File> createUnnamed() override;

private:
    FailingFileSystem &m_fileSystem;
};

} // namespace zentu::test
