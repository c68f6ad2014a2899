#pragma once

#include "ForwardingFileSystem.h"

#include <string>
#include <string_view>
#include <vector>

namespace zentu::test {

// A file system over a real one that fails its Nth operation. Every call counts, on the file
// system and on every file it handed out. A failing call does not reach the real file system
// (except close, after which a file counts as closed either way): the questions and remove()
// answer false (identityOf: nothing), every other call raises EInOutError with the given code.
class FailingFileSystem final : public ForwardingFileSystem {
public:
    enum class Mode {
        Once,       // only operation N fails
        FromThenOn, // operation N and every one after it fail
    };

    struct Operation {
        std::string name;
        std::string path; // the path named, or the one the file was opened at
        bool failed;
    };

    // failAt counts from 1; 0 never fails, for counting the operations of a clean run.
    FailingFileSystem(FileSystem &target, int failAt, int code, Mode mode);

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

    // Counts an operation and tells whether it is to fail.
    bool operationFails(std::string_view name, const std::string &path);
    // Counts an operation and raises the failure when it is to fail.
    void checkOperation(std::string_view name, const std::string &path);
    int code() const { return m_code; }

    // Every operation so far, in order.
    const std::vector<Operation> &operations() const { return m_operations; }

private:
    std::unique_ptr<File> wrap(std::unique_ptr<File> file, const std::string &path);

    int m_failAt;
    int m_code;
    Mode m_mode;
    std::vector<Operation> m_operations;
};

} // namespace zentu::test
