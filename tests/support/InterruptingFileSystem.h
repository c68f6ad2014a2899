#pragma once

#include "ForwardingFileSystem.h"

#include <functional>
#include <string>
#include <vector>

namespace zentu::test {

// A file system over a real one that interrupts its caller right after its Nth operation. By
// default the process dies there, with _Exit and no clean-up of any kind, as on a kill or a
// power cut; a test may interrupt otherwise (ask for a stop, start a second conversion). Every
// call counts, on the file system and on every file it handed out; a call that fails counts too.
class InterruptingFileSystem final : public ForwardingFileSystem {
public:
    // The exit status of a process that died.
    static constexpr int CrashExitCode = 86;

    // interruptAfter counts from 1; 0 never interrupts, for counting the operations of a clean
    // run. interruption runs after the operation, even one that failed, and must not throw;
    // none ends the process.
    InterruptingFileSystem(FileSystem &target, int interruptAfter,
                           std::function<void()> interruption = {});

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

    // Runs call as one operation, and interrupts after it when it is the one due.
    template <typename Call>
    auto counted(const char *name, Call call) -> decltype(call()) {
        m_operations.emplace_back(name);
        struct After {
            InterruptingFileSystem &fileSystem;
            ~After() { fileSystem.afterOperation(); }
        } after{*this};
        return call();
    }

    // The names of the operations so far, in order, the one under way included.
    const std::vector<std::string> &operations() const { return m_operations; }

private:
    void afterOperation();
    std::unique_ptr<File> wrap(std::unique_ptr<File> file);

    int m_interruptAfter;
    std::function<void()> m_interruption;
    std::vector<std::string> m_operations;
};

} // namespace zentu::test
