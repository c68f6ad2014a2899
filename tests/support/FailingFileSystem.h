#pragma once

#include "ForwardingFileSystem.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zentu::test {

// A file system over a real one that fails its Nth operation. Every call counts, on the file
// system, on every folder it held and on every file it handed out, but for the questions of what
// the system can do and of what a name is (capabilities, isOwnRegularFile, followLinks,
// exclusiveWanted, isOpen), which pass through uncounted and never fail. A failing call does not reach the real file system
// (except close and endExclusive, which end what they end either way): the questions that never
// raise and remove() answer false or nothing, endExclusive answers false (another program wanted
// the file), every other call raises EInOutError with the given code; so does fileExists, as a
// look that the system cannot answer does.
// A function given may act after every operation, for a test that interrupts a conversion there.
class FailingFileSystem : public ForwardingFileSystem {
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

    // Runs right after an operation, one that failed or raised included, with its number
    // (from 1); it must not throw.
    using AfterOperation = std::function<void(int number)>;

    // failAt counts from 1; 0 never fails, for counting the operations of a clean run.
    FailingFileSystem(FileSystem &target, int failAt, int code, Mode mode,
                      AfterOperation afterOperation = {});

    bool pathFits(const std::string &path) override;
    // Holding a folder counts as one operation ("holdFolder"); every operation of the folder
    // counts and fails as the file system's do.
    std::unique_ptr<Folder> holdFolderOf(const std::string &path) override;

    // Runs call as one operation or, when it is due to fail, failed in its place; then the
    // function given to act after each operation.
    template <typename Call, typename Failed>
    auto counted(std::string_view name, const std::string &path, Call call, Failed failed)
        -> decltype(call()) {
        const bool fails = operationFails(name, path);
        struct After {
            FailingFileSystem &fileSystem;
            ~After() {
                if (fileSystem.m_afterOperation)
                    fileSystem.m_afterOperation(static_cast<int>(fileSystem.m_operations.size()));
            }
        } after{*this};
        if (fails)
            return failed();
        return call();
    }
    // Raises the failure of a failing operation.
    [[noreturn]] void fail() const;
    int code() const { return m_code; }

    // Every operation so far, in order.
    const std::vector<Operation> &operations() const { return m_operations; }

private:
    bool operationFails(std::string_view name, const std::string &path);
    friend class FailingFolder;
    std::unique_ptr<File> wrap(std::unique_ptr<File> file);

    int m_failAt;
    int m_code;
    Mode m_mode;
    AfterOperation m_afterOperation;
    std::vector<Operation> m_operations;
};

} // namespace zentu::test
