#include "FileSystem.h"

#include "EInOutError.h"
#include "IoErrorCode.h"

namespace zentu {

namespace {

// The folder of path, or nothing where it is missing (a name in a folder that does not exist is
// no file either).
std::unique_ptr<Folder> folderIfThere(FileSystem &fileSystem, const std::string &path) {
    try {
        return fileSystem.holdFolderOf(path);
    } catch (const EInOutError &error) {
        if (error.code() == IoErrorCode::FileNotFound ||
            error.code() == IoErrorCode::InvalidFilename)
            return nullptr;
        throw;
    }
}

// What a question that never raises answers: call's answer, or otherwise where the folder
// cannot be held (or the question raises after all).
template <typename Call, typename Answer>
Answer answerOr(Call call, Answer otherwise) noexcept {
    try {
        return call();
    } catch (...) {
        return otherwise;
    }
}

} // namespace

bool FileSystem::fileExists(const std::string &path) {
    const std::unique_ptr<Folder> folder = folderIfThere(*this, path);
    return folder && folder->fileExists(path);
}

std::optional<FileIdentity> FileSystem::identityOf(const std::string &path) {
    const std::unique_ptr<Folder> folder = folderIfThere(*this, path);
    if (!folder)
        return std::nullopt;
    return folder->identityOf(path);
}

std::optional<FileIdentity> FileSystem::identityOfName(const std::string &path) {
    return answerOr([&] { return holdFolderOf(path)->identityOfName(path); },
                    std::optional<FileIdentity>());
}

bool FileSystem::isOwnRegularFile(const std::string &path) {
    return answerOr([&] { return holdFolderOf(path)->isOwnRegularFile(path); }, false);
}

bool FileSystem::mayRemove(const std::string &path) {
    return holdFolderOf(path)->mayRemove(path);
}

std::vector<std::string> FileSystem::pathsStartingWith(const std::string &prefix) {
    return answerOr([&] { return holdFolderOf(prefix)->pathsStartingWith(prefix); },
                    std::vector<std::string>());
}

bool FileSystem::isHeld(const std::string &path) {
    return answerOr([&] { return holdFolderOf(path)->isHeld(path); }, false);
}

bool FileSystem::remove(const std::string &path) {
    return answerOr([&] { return holdFolderOf(path)->remove(path); }, false);
}

void FileSystem::rename(const std::string &from, const std::string &to) {
    holdFolderOf(from)->rename(from, to);
}

void FileSystem::replace(const std::string &from, const std::string &to) {
    holdFolderOf(from)->replace(from, to);
}

void FileSystem::exchange(const std::string &a, const std::string &b) {
    holdFolderOf(a)->exchange(a, b);
}

void FileSystem::link(const std::string &from, const std::string &to) {
    holdFolderOf(from)->link(from, to);
}

void FileSystem::syncFolder(const std::string &path) {
    holdFolderOf(path)->sync();
}

std::unique_ptr<File> FileSystem::openLog(const std::string &path) {
    return holdFolderOf(path)->openLog(path);
}

std::unique_ptr<File> FileSystem::openForReading(const std::string &path) {
    return holdFolderOf(path)->openForReading(path);
}

std::unique_ptr<File> FileSystem::createNew(const std::string &path) {
    return holdFolderOf(path)->createNew(path);
}

std::unique_ptr<File> FileSystem::createUnnamed(const std::string &besidePath) {
    return holdFolderOf(besidePath)->createUnnamed();
}

} // namespace zentu
