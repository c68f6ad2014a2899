/*
 * Wraps each folder the target hands out, and the files that folder opens as a log or creates, so
 * that linking by name, linking through a file and creating an unnamed file throw EInOutError with
 * NotSupported. Calls not overridden here are left to the Forwarding base classes.
 */
#include "NoLinksFileSystem.h"

#include "EInOutError.h"
#include "ForwardingFile.h"
#include "ForwardingFolder.h"
#include "IoErrorCode.h"

#include <utility>

namespace zentu::test {

namespace {

class Unlinkable final : public ForwardingFile {
public:
    explicit Unlinkable(std::unique_ptr<File> file) : ForwardingFile(std::move(file)) {}
    void linkTo(const std::string &) override {
        throw EInOutError::ofCode(IoErrorCode::NotSupported);
    }
};

class NoLinksFolder final : public ForwardingFolder {
public:
    explicit NoLinksFolder(std::unique_ptr<Folder> folder) : ForwardingFolder(std::move(folder)) {}

    void link(const std::string &, const std::string &) override {
        throw EInOutError::ofCode(IoErrorCode::NotSupported);
    }
    std::unique_ptr<File> createUnnamed() override {
        throw EInOutError::ofCode(IoErrorCode::NotSupported);
    }
    // The file is wrapped as well because it can be linked through its own linkTo, which never
    // passes through this folder's link.
    std::unique_ptr<File> openLog(const std::string &path) override {
        return std::make_unique<Unlinkable>(ForwardingFolder::openLog(path));
    }
    std::unique_ptr<File> createNew(const std::string &path) override {
        return std::make_unique<Unlinkable>(ForwardingFolder::createNew(path));
    }
};

} // namespace

NoLinksFileSystem::NoLinksFileSystem(FileSystem &target) : ForwardingFileSystem(target) {}

std::unique_ptr<Folder> NoLinksFileSystem::holdFolderOf(const std::string &path) {
    return std::make_unique<NoLinksFolder>(ForwardingFileSystem::holdFolderOf(path));
}

} // namespace zentu::test
