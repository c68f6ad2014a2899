#pragma once

#include "FileSystem.h"

#include <cstddef>

namespace zentu {

// The Windows file system through its 8-bit (ANSI) calls, reporting the system's own codes.
// A conversion holds its log through its handle: opened with delete access and without sharing
// writing, it cannot be opened for writing by anybody else (a logger's open fails with a sharing
// violation until the conversion ends), nor opened so by a second conversion.
class Win32FileSystem final : public FileSystem {
public:
    // The longest path the 8-bit calls take (MAX_PATH less the terminating zero).
    static constexpr std::size_t MaxPathLength = 259;

    Win32FileSystem() = default;

    bool pathFits(const std::string &path) override;
    bool fileExists(const std::string &path) override;
    std::optional<FileIdentity> identityOf(const std::string &path) override;
    std::optional<FileIdentity> identityOfName(const std::string &path) override;
    std::vector<std::string> pathsStartingWith(const std::string &prefix) override;
    bool isHeld(const std::string &path) override;
    bool remove(const std::string &path) override;
    void rename(const std::string &from, const std::string &to) override;
    void replace(const std::string &from, const std::string &to) override;
    void link(const std::string &from, const std::string &to) override;
    bool replacesOpenFiles() override;
    void syncFolder(const std::string &path) override;
    std::unique_ptr<File> openLog(const std::string &path) override;
    std::unique_ptr<File> openForReading(const std::string &path) override;
    std::unique_ptr<File> createNew(const std::string &path) override;
    std::unique_ptr<File> createUnnamed(const std::string &besidePath) override;
};

} // namespace zentu
