#pragma once

#include "File.h"
#include "ScopedHandle.h"

#include <cstdint>
#include <string>

namespace zentu {

// A Win32 file handle with the File operations, each one system call with no buffering of its
// own (but for the few calls a held log needs to let a look at its other handles through).
//
// What other programs may do with a file while this process has it open is the handle's
// sharing; see Win32FileSystem for each kind of file.
class Win32File final : public File {
public:
    // What the handle is for.
    enum class Use {
        Plain,   // read and written through the handle
        HeldLog, // held by a conversion: see Win32FileSystem::openLog
    };

    // Takes ownership of handle, opened at path. A held log's handle is opened with HoldAccess
    // and shares reading only.
    Win32File(ScopedHandle handle, std::string path, Use use = Use::Plain);

    // The access of a held log's handle: writing (for FlushFileBuffers), deletion (to move it by
    // the handle) and its attributes, but no reading, so that a probe that shares no reading
    // finds every other program's handle and none of this one's. A held log is read through a
    // second handle of its own, open only while no probe runs.
    static const unsigned long HoldAccess;

    void read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> buffer) override;
    std::uint64_t position() override;
    std::uint64_t size() override;
    FileStamp stamp() override;
    void flush() override;
    void close() override;
    const std::string &path() const override { return m_path; }
    FileIdentity identity() override;
    FileAttributes attributes() override;
    void setAttributes(const FileAttributes &attributes) override;
    void moveTo(const std::string &path) override;
    // A held log gets delete sharing first (see shareDeletion).
    void linkTo(const std::string &path) override;
    // A held log only: closes its reading handle and opens the file once more, sharing nothing
    // but writing and deletion (what the held handle itself has). That open fails while any
    // other program has the file open, whatever it shares; once it succeeds, it stays open
    // until endExclusive(), so that no other program may open the file meanwhile but to delete
    // or move it (which the held handle refuses unless it shares deletion). Other files answer
    // NotSupported.
    ExclusiveAccess beginExclusive() override;
    // False: Windows tells of another program that wants the file only once the exclusive
    // access ends (see endExclusive).
    bool exclusiveWanted() override;
    // Closes the open of beginExclusive() and looks again: false when another program has the
    // file open by now. An open that was refused meanwhile leaves no trace to see: that program
    // was told of a sharing violation, and should try again.
    bool endExclusive() override;

    // A held log only: from now on, until it is closed, it shares deletion too. Windows moves
    // or removes no name of a file that is open without delete sharing, whichever name the
    // handle was opened by: a held log with a second name needs it, so that the conversion can
    // move or remove that name. Windows cannot widen a handle's sharing, so the file is opened
    // anew by its path; when that path meanwhile leads to another file, or another program
    // opened it for writing in that instant, this raises code 32 and the file counts as closed.
    void shareDeletion();
    bool sharesDeletion() const noexcept { return m_sharesDeletion; }

    // The identity of an open handle.
    static FileIdentity identityOf(void *handle);

private:
    // The handle to read through: a held log's reading handle, opened when first needed.
    void *readHandle();
    // Sets where the next read or write of a held log begins.
    void setPosition(std::uint64_t position);
    // Closes a held log's reading handle, keeping its position.
    void closeReader();

    ScopedHandle m_handle;
    std::string m_path;
    Use m_use;
    bool m_sharesDeletion = false;
    // A held log's reading handle and, while it is closed, its position.
    ScopedHandle m_reader;
    std::uint64_t m_position = 0;
    // The open of beginExclusive(), until endExclusive().
    ScopedHandle m_exclusive;
};

} // namespace zentu
