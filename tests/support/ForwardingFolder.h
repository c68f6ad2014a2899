/*
 * Declares a pass-through base for folders in which tests change single calls. It owns the wrapped
 * folder, and an override reaches the real action by calling the base method by its qualified
 * name, as in ForwardingFolder::rename, since an unqualified call would come back to the override.
 */
#pragma once

#include "Folder.h"

#include <memory>

namespace zentu::test {

// A Folder that passes every call on to another one, so that a test can override only the calls
// it wants to change.
class ForwardingFolder : public Folder {
public:
    // The target is destroyed together with this object.
    explicit ForwardingFolder(std::unique_ptr<Folder> target);

    const std::string &path() const override;
    bool fileExists(const std::string &path) override;
    std::optional<FileIdentity> identityOf(const std::string &path) override;
    std::optional<FileIdentity> identityOfName(const std::string &path) override;
    bool isOwnRegularFile(const std::string &path) override;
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
    // Private, so derived classes reach the target only through the forwarding methods. It is set
    // once by the constructor and not replaced afterwards.
    std::unique_ptr<Folder> m_target;
};

} // namespace zentu::test
