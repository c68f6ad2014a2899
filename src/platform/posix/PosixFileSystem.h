#pragma once

#include "FileSystem.h"

namespace zentu {

// The file system of a POSIX system, reporting its failures with the codes a Windows user knows.
class PosixFileSystem final : public FileSystem {
public:
    PosixFileSystem() = default;

    bool fileExists(const std::string &path) override;
    bool directoryExists(const std::string &path) override;
    bool remove(const std::string &path) override;
    void rename(const std::string &from, const std::string &to) override;
    std::unique_ptr<File> openExisting(const std::string &path) override;
    std::unique_ptr<File> openForReading(const std::string &path) override;
    std::unique_ptr<File> create(const std::string &path) override;
};

} // namespace zentu
