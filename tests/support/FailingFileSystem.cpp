/*
 * Numbers each counted operation, decides whether it is due to fail and records it, and hands out
 * folders and files that report back here, so that one count runs through them all.
 */
#include "FailingFileSystem.h"

#include "EInOutError.h"
#include "FailingFile.h"
#include "FailingFolder.h"

#include <utility>

namespace zentu::test {

FailingFileSystem::FailingFileSystem(FileSystem &target, int failAt, int code, Mode mode,
                                     AfterOperation afterOperation)
    : ForwardingFileSystem(target), m_failAt(failAt), m_code(code), m_mode(mode),
      m_afterOperation(std::move(afterOperation)) {}

// Recorded before the operation runs, so the list's size is already its number when the function
// given to act afterwards is called. With m_failAt 3, Once fails number 3 alone, FromThenOn 3, 4
// and so on.
bool FailingFileSystem::operationFails(std::string_view name, const std::string &path) {
    const int number = static_cast<int>(m_operations.size()) + 1;
    const bool fails =
        m_failAt > 0 && (m_mode == Mode::Once ? number == m_failAt : number >= m_failAt);
    m_operations.push_back({std::string(name), path, fails});
    return fails;
}

void FailingFileSystem::fail() const {
    throw EInOutError::ofCode(m_code);
}

bool FailingFileSystem::pathFits(const std::string &path) {
    return counted(
        "pathFits", path, [&] { return ForwardingFileSystem::pathFits(path); },
        [] { return false; });
}

// The folder keeps a reference to this file system, which must outlive it.
std::unique_ptr<Folder> FailingFileSystem::holdFolderOf(const std::string &path) {
    return counted(
        "holdFolder", path,
        [&]() -> std::unique_ptr<Folder> {
            return std::make_unique<FailingFolder>(*this, ForwardingFileSystem::holdFolderOf(path));
        },
        [&]() -> std::unique_ptr<Folder> { fail(); });
}

std::unique_ptr<File> FailingFileSystem::wrap(std::unique_ptr<File> file) {
    return std::make_unique<FailingFile>(*this, std::move(file));
}

} // namespace zentu::test
