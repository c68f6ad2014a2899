#pragma once

#include "ForwardingFileSystem.h"

namespace zentu::test {

// A file system over a real one whose process dies, with _exit and no clean-up of any kind,
// right after its Nth operation, as on a kill or a power cut. Every call counts, on the file
// system and on every file it handed out; a call that fails counts too.
class CrashingFileSystem final : public ForwardingFileSystem {
public:
    // The exit status of the process that died.
    static constexpr int CrashExitCode = 86;

    // crashAfter counts from 1; 0 never ends the process, for counting the operations of a
    // clean run.
    CrashingFileSystem(FileSystem &target, int crashAfter);

    bool pathFits(const std::string &path) override;
    bool fileExists(const std::string &path) override;
    std::optional<FileIdentity> identityOf(const std::string &path) override;
    bool isHeld(const std::string &path) override;
    bool remove(const std::string &path) override;
    void rename(const std::string &from, const std::string &to) override;
    void syncFolder(const std::string &path) override;
    std::unique_ptr<File> openLog(const std::string &path) override;
    std::unique_ptr<File> openForReading(const std::string &path) override;
    std::unique_ptr<File> createNew(const std::string &path) override;

    // Runs call as one operation, and ends the process after it when it is the one due.
    template <typename Call>
    auto counted(Call call) -> decltype(call()) {
        struct After {
            CrashingFileSystem &fileSystem;
            ~After() { fileSystem.afterOperation(); }
        } after{*this};
        return call();
    }

    int operationCount() const { return m_count; }

private:
    void afterOperation();
    std::unique_ptr<File> wrap(std::unique_ptr<File> file);

    int m_crashAfter;
    int m_count = 0;
};

} // namespace zentu::test
