#pragma once

#include "FileSystem.h"

namespace zentu {

// The Windows file system through its 8-bit (ANSI) calls, reporting the system's own codes.
class Win32FileSystem final : public FileSystem {
public:
    Win32FileSystem() = default;

    bool fileExists(const std::string &path) override;
    bool directoryExists(const std::string &path) override;
    bool remove(const std::string &path) override;
    void rename(const std::string &from, const std::string &to) override;
    std::unique_ptr<File> openExisting(const std::string &path) override;
    std::unique_ptr<File> openForReading(const std::string &path) override;
    std::unique_ptr<File> create(const std::string &path) override;
};

} // namespace zentu
