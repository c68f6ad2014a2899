#pragma once

#include "ExclusiveAccess.h"
#include "FileAttributes.h"
#include "FileIdentity.h"
#include "FileStamp.h"

#include <cstdint>
#include <span>
#include <string>

namespace zentu {

// An open file of the file layer. Every failing call raises EInOutError.
class File {
public:
    virtual ~File() = default;

    // Reads exactly buffer.size() bytes at the current position; fewer raise code 100.
    virtual void read(std::span<std::uint8_t> buffer) = 0;
    // Writes all of buffer at the current position; fewer bytes taken raise code 101.
    virtual void write(std::span<const std::uint8_t> buffer) = 0;
    // Current position in bytes.
    virtual std::uint64_t position() = 0;
    // Current size in bytes.
    virtual std::uint64_t size() = 0;
    // The size and the modification and change times, to tell later whether anybody wrote it.
    virtual FileStamp stamp() = 0;
    // Puts the file's data on stable storage (not its folder entry: see FileSystem::syncFolder).
    virtual void flush() = 0;
    // Closes the file; a failure raises code 1. The file counts as closed either way, and closing
    // a closed file does nothing. Destroying an open file closes it without reporting.
    virtual void close() = 0;

    // False once the file is closed.
    virtual bool isOpen() const = 0;
    // The path the file was opened at, or moved to by moveTo().
    virtual const std::string &path() const = 0;
    // Which file this is, whatever name it goes by.
    virtual FileIdentity identity() = 0;
    // The file's permission bits, owner, group and extended attributes.
    virtual FileAttributes attributes() = 0;
    // Gives the file the owner and group of attributes where the process may, their extended
    // attributes where it may (an ACL always, a security label or a trusted attribute only as
    // far as the system lets it), and their permission bits; a set-ID bit only where the file
    // then has that owner or group. What it may not give is left out silently; another failure
    // raises.
    virtual void setAttributes(const FileAttributes &attributes) = 0;
    // Moves the open file to path, in the folder it was opened in (see Folder), refusing a
    // target that exists with code 183; the file stays open and held.
    virtual void moveTo(const std::string &path) = 0;
    // Gives the open file one more name, path, in the folder it was opened in, whatever its own
    // name is now (a file without a name gets its first). Refuses a name that exists with code
    // 183; where the file system has no hard links for this file, raises code 50 (not
    // supported), and where the system refuses a link of this file alone, code 5 or 1142.
    virtual void linkTo(const std::string &path) = 0;

    // Asks that no other program may open the file for writing until endExclusive(), which the
    // call grants only while no other program has it open for writing (on Linux a read lease; on
    // Windows an open that shares no writing). Readers are no other program's writing: they may
    // open the file, and keep it open, at any time. An open for writing by another program
    // meanwhile waits, or fails with a sharing violation, until the exclusive access ends. Where
    // none can be granted (on Linux, a file of another user, or a file system without leases),
    // the answer says whether another program that the system shows has the file open for
    // writing now, or that it cannot tell.
    virtual ExclusiveAccess beginExclusive() = 0;
    // True while the access granted by beginExclusive() holds and another program is waiting to
    // open the file for writing (on Linux, a lease being broken), so that what was done may be put back
    // before that program gets in. False where none was granted, or where the system cannot tell
    // without ending the access (Windows: endExclusive says so then).
    virtual bool exclusiveWanted() = 0;
    // Ends the access granted by beginExclusive(); false when another program tried to open the
    // file for writing meanwhile, as far as the system can tell (on Linux it is waiting to open it now; on
    // Windows, where a refused open leaves no trace, it has the file open by now). Does nothing
    // and answers true when none was granted.
    virtual bool endExclusive() = 0;

protected:
    File() = default;
    File(const File &) = delete;
    File &operator=(const File &) = delete;
};

} // namespace zentu
