#pragma once

#include "File.h"
#include "FolderHandle.h"
#include "ScopedHandle.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zentu {

// A Win32 file handle with the File operations, each one system call with no buffering of its
// own (but for the few calls a held log needs to let a look at its other handles through). It
// moves and links within the folder it was opened in.
//
// What other programs may do with a file while this process has it open is the handle's
// sharing; see Win32FileSystem for each kind of file. For a held log:
//  - Its handle shares no writing: from openLog until it is closed, no other program may open
//    it for writing (its open fails with a sharing violation), exclusive or not, and openLog
//    itself fails while another program has it open for writing.
//  - Readers may open it at any time, exclusive or not, as long as they share reading, writing
//    and deletion, as openForReading and most viewers that share everything do: the held
//    handle writes (FlushFileBuffers asks it) and deletes (the log is moved by it), and Windows
//    lets in no open that does not share what another handle does. A viewer that shares
//    reading alone is refused, with a sharing violation, for as long as the log is held.
//  - beginExclusive looks at whether another program has the file open right now, reading or
//    writing, whatever it shares: Windows replaces no name of a file that is open, so a reader
//    that keeps the log open would keep its name from going to the corrected log. A reader that
//    comes once the look is done gets in; if it still has the log open when the log's name is
//    to go, that move waits for it a moment (see Win32Folder::replace), and fails with a sharing
//    violation if it stays.
//  - A program that holds the file for its attributes alone (a shell's property handler, a
//    scanner) is seen by no look, for its handle takes part in no sharing; it keeps a name of
//    the file from being replaced all the same, which Win32Folder::replace tells as a sharing
//    violation.
class Win32File final : public File {
public:
    // What the handle is for.
    enum class Use {
        Plain,   // read and written through the handle
        HeldLog, // held by a conversion: see Win32Folder::openLog
    };

    // Takes ownership of handle, opened at path in folder, where it moves and links. A held
    // log's handle is opened with HoldAccess and shares reading only.
    Win32File(ScopedHandle handle, std::string path, std::shared_ptr<const FolderHandle> folder,
              Use use = Use::Plain);

    // The access of a held log's handle: writing (for FlushFileBuffers), deletion (to move it by
    // the handle) and its attributes, but no reading, so that a look that shares no reading
    // finds every other program's handle and none of this one's. A held log is read through a
    // second handle of its own, which is closed while the look runs.
    static const unsigned long HoldAccess;
    // The flags of a held log's handle: write-through, so that a move by the handle is on the
    // disk when it returns, as a move by name with MOVEFILE_WRITE_THROUGH is.
    static const unsigned long HoldFlags;

    void read(std::span<std::uint8_t> buffer) override;
    void write(std::span<const std::uint8_t> buffer) override;
    std::uint64_t position() override;
    std::uint64_t size() override;
    FileStamp stamp() override;
    void flush() override;
    void close() override;
    bool isOpen() const override { return m_handle.valid(); }
    const std::string &path() const override { return m_path; }
    FileIdentity identity() override;
    FileAttributes attributes() override;
    void setAttributes(const FileAttributes &attributes) override;
    // Through the handle (SetFileInformationByHandle), the new name relative to the folder's
    // handle.
    void moveTo(const std::string &path) override;
    // A held log gets delete sharing first (see shareDeletion).
    void linkTo(const std::string &path) override;
    // A held log only: looks once at the file, sharing nothing but writing and deletion (what
    // the held handle itself has), with the log's reading handle closed. That open fails while
    // any other program has the file open to read or write it, whatever it shares: then the
    // answer is OpenElsewhere, as it is when the path leads to another file by now. Once it
    // succeeds it is closed again: the held handle keeps writers out until the log is closed,
    // and readers may come. Other files answer NotSupported.
    ExclusiveAccess beginExclusive() override;
    // False: no other program can be waiting to write the file, as none may open it for
    // writing while it is held.
    bool exclusiveWanted() override;
    // True: no other program can have opened the file for writing while it was held, and a
    // refused open leaves no trace to tell of.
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
    std::shared_ptr<const FolderHandle> m_folder;
    Use m_use;
    bool m_sharesDeletion = false;
    // A held log's reading handle and, while it is closed, its position.
    ScopedHandle m_reader;
    std::uint64_t m_position = 0;
    // Granted by beginExclusive(), until endExclusive().
    bool m_exclusive = false;
};

} // namespace zentu
