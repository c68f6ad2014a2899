/*
 * Passes calls on a file to the wrapped file through counted() of the file system that handed it
 * out, giving a name, a path, the real call and what to run in its place when the operation is due
 * to fail. Most replacements only throw through fail() and do not touch the wrapped file; those of
 * close() and endExclusive() do the real work first. changesOnDisk() looks the names up in its
 * set, so a name changed here must change there too.
 */
#include "FailingFile.h"

#include "FailingFileSystem.h"

#include <utility>

namespace zentu::test {

FailingFile::FailingFile(FailingFileSystem &fileSystem, std::unique_ptr<File> target)
    : ForwardingFile(std::move(target)), m_fileSystem(fileSystem) {}

void FailingFile::read(std::span<std::uint8_t> buffer) {
    m_fileSystem.counted(
        "read", path(), [&] { ForwardingFile::read(buffer); }, [&] { m_fileSystem.fail(); });
}

void FailingFile::write(std::span<const std::uint8_t> buffer) {
    m_fileSystem.counted(
        "write", path(), [&] { ForwardingFile::write(buffer); }, [&] { m_fileSystem.fail(); });
}

std::uint64_t FailingFile::position() {
    // The failing lambda states its return type because its body only throws: left to deduction,
    // the type would be void and not that of the real call.
    return m_fileSystem.counted(
        "position", path(), [&] { return ForwardingFile::position(); },
        [&]() -> std::uint64_t { m_fileSystem.fail(); });
}

std::uint64_t FailingFile::size() {
    return m_fileSystem.counted(
        "size", path(), [&] { return ForwardingFile::size(); },
        [&]() -> std::uint64_t { m_fileSystem.fail(); });
}

void FailingFile::flush() {
    m_fileSystem.counted(
        "flush", path(), [&] { ForwardingFile::flush(); }, [&] { m_fileSystem.fail(); });
}

void FailingFile::close() {
    m_fileSystem.counted(
        "close", path(), [&] { ForwardingFile::close(); },
        [&] {
            // A failed close still closes the file, as a real one does: a file left open could
            // keep the backup from being moved back on a system that locks open files.
            try {
                // An error of the real close is dropped, so the caller gets the error from fail()
                // either way.
                ForwardingFile::close();
            } catch (...) {
            }
            m_fileSystem.fail();
        });
}

FileIdentity FailingFile::identity() {
    return m_fileSystem.counted(
        "identity", path(), [&] { return ForwardingFile::identity(); },
        [&]() -> FileIdentity { m_fileSystem.fail(); });
}

FileAttributes FailingFile::attributes() {
    return m_fileSystem.counted(
        "attributes", path(), [&] { return ForwardingFile::attributes(); },
        [&]() -> FileAttributes { m_fileSystem.fail(); });
}

void FailingFile::setAttributes(const FileAttributes &attributes) {
    m_fileSystem.counted(
        "setAttributes", path(), [&] { ForwardingFile::setAttributes(attributes); },
        [&] { m_fileSystem.fail(); });
}

void FailingFile::moveTo(const std::string &path) {
    // The parameter path is the destination and hides the method of that name; this->path()
    // records the file's own path instead.
    m_fileSystem.counted(
        "moveTo", this->path(), [&] { ForwardingFile::moveTo(path); },
        [&] { m_fileSystem.fail(); });
}

FileStamp FailingFile::stamp() {
    return m_fileSystem.counted(
        "stamp", path(), [&] { return ForwardingFile::stamp(); },
        [&]() -> FileStamp { m_fileSystem.fail(); });
}

void FailingFile::linkTo(const std::string &path) {
    // As in moveTo(), the file's own path is recorded and the new one does not appear in the list.
    m_fileSystem.counted(
        "linkTo", this->path(), [&] { ForwardingFile::linkTo(path); },
        [&] { m_fileSystem.fail(); });
}

ExclusiveAccess FailingFile::beginExclusive() {
    // The replacement throws without asking the wrapped file, so a failure here leaves no
    // exclusive access to end.
    return m_fileSystem.counted(
        "beginExclusive", path(), [&] { return ForwardingFile::beginExclusive(); },
        [&]() -> ExclusiveAccess { m_fileSystem.fail(); });
}

bool FailingFile::endExclusive() {
    // Failed, the lease is still ended: the file must not stay closed to other programs.
    return m_fileSystem.counted(
        "endExclusive", path(), [&] { return ForwardingFile::endExclusive(); },
        [&] {
            ForwardingFile::endExclusive();
            // The failure shows as false, whatever the real call returned, and not as an
            // EInOutError from fail().
            return false;
        });
}

} // namespace zentu::test
