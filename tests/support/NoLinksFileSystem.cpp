#include "NoLinksFileSystem.h"

#include "EInOutError.h"
#include "ForwardingFile.h"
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

} // namespace

NoLinksFileSystem::NoLinksFileSystem(FileSystem &target) : ForwardingFileSystem(target) {}

void NoLinksFileSystem::link(const std::string &, const std::string &) {
    throw EInOutError::ofCode(IoErrorCode::NotSupported);
}

std::unique_ptr<File> NoLinksFileSystem::createUnnamed(const std::string &) {
    throw EInOutError::ofCode(IoErrorCode::NotSupported);
}

std::unique_ptr<File> NoLinksFileSystem::openLog(const std::string &path) {
    return std::make_unique<Unlinkable>(ForwardingFileSystem::openLog(path));
}

std::unique_ptr<File> NoLinksFileSystem::createNew(const std::string &path) {
    return std::make_unique<Unlinkable>(ForwardingFileSystem::createNew(path));
}

} // namespace zentu::test
