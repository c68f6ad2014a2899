/*
 * Wraps a real file system so that chosen abilities are refused or identities differ by name.
 * Folders and the files they open are wrapped in turn, and a refusal is thrown before the target
 * is touched. Identities made for links live in one map in the LimitedFileSystem, keyed by path,
 * which folders and files update after each link, move, exchange or removal that succeeded. Files
 * refer to their folder, and folders to the file system, so each must be gone before what it
 * refers to.
 */
#include "LimitedFileSystem.h"

#include "EInOutError.h"
#include "ForwardingFile.h"
#include "ForwardingFolder.h"
#include "IoErrorCode.h"

#include <utility>

namespace zentu::test {

namespace {

class LimitedFolder;

// A file of a limited folder: linked and moved as the folder links and moves names.
class LimitedFile final : public ForwardingFile {
public:
    // Defined further down, because the body calls LimitedFolder, which is still incomplete here.
    LimitedFile(std::unique_ptr<File> file, LimitedFolder &folder, const Limits &limits);
    FileIdentity identity() override;
    void moveTo(const std::string &path) override;
    void linkTo(const std::string &path) override;

private:
    LimitedFolder &m_folder;
    const Limits &m_limits;
    // Set when the file had a path as it was wrapped. Only its presence is used later; identity()
    // looks the value up afresh.
    std::optional<FileIdentity> m_shown;
};

class LimitedFolder final : public ForwardingFolder {
public:
    LimitedFolder(std::unique_ptr<Folder> folder, LimitedFileSystem &fileSystem,
                  const Limits &limits)
        : ForwardingFolder(std::move(folder)), m_fileSystem(fileSystem), m_limits(limits) {}

    // What path shows: its own identity where a link gave it one and it still is that entry.
    std::optional<FileIdentity> shown(const std::string &path,
                                      const std::optional<FileIdentity> &entry) {
        // Drops a record that has gone stale: if the name now leads to another entry than the one
        // linked, the real identity shows again. An engaged entry gives an engaged result, which
        // LimitedFile::identity() relies on.
        auto &shownAs = m_fileSystem.shownAs();
        const auto at = shownAs.find(path);
        if (at == shownAs.end() || !entry)
            return entry;
        if (ForwardingFolder::identityOfName(path) != at->second.entry) {
            shownAs.erase(at);
            return entry;
        }
        return at->second.shown;
    }
    // Called after a link was made. Only the new name gets an identity of its own; the old name
    // keeps showing what it showed.
    void linked(const std::string &to) {
        if (!m_limits.splitIdentities)
            return;
        if (const auto entry = ForwardingFolder::identityOfName(to))
            m_fileSystem.shownAs()[to] = {m_fileSystem.newIdentity(*entry), *entry};
    }
    // Carries the record of from over to to. What to showed before is dropped even where from has
    // no record, since to now names another entry.
    void moved(const std::string &from, const std::string &to) {
        auto &shownAs = m_fileSystem.shownAs();
        const auto at = shownAs.find(from);
        shownAs.erase(to);
        if (at == shownAs.end())
            return;
        // Copied, because erasing ends the iterator's validity.
        const LimitedFileSystem::ShownAs moving = at->second;
        shownAs.erase(at);
        shownAs[to] = moving;
    }

    std::optional<FileIdentity> identityOf(const std::string &path) override {
        const std::optional<FileIdentity> entry = ForwardingFolder::identityOf(path);
        return shown(path, entry);
    }
    std::optional<FileIdentity> identityOfName(const std::string &path) override {
        return shown(path, ForwardingFolder::identityOfName(path));
    }
    bool remove(const std::string &path) override {
        // The record goes only when something was removed; after false or an exception the map
        // stays as it was.
        const bool removed = ForwardingFolder::remove(path);
        if (removed)
            m_fileSystem.shownAs().erase(path);
        return removed;
    }
    void rename(const std::string &from, const std::string &to) override {
        // The real rename comes first, so that one that throws leaves the records alone.
        ForwardingFolder::rename(from, to);
        moved(from, to);
    }
    void replace(const std::string &from, const std::string &to) override {
        ForwardingFolder::replace(from, to);
        moved(from, to);
    }
    void exchange(const std::string &a, const std::string &b) override {
        if (m_limits.noExchange)
            throw EInOutError::ofCode(IoErrorCode::NotSupported);
        ForwardingFolder::exchange(a, b);
        auto &shownAs = m_fileSystem.shownAs();
        const auto atA = shownAs.find(a);
        const auto atB = shownAs.find(b);
        // Both records are copied out before either is erased, as each may be absent. With a
        // record for a only, b ends up with it and a with none.
        std::optional<LimitedFileSystem::ShownAs> fromA, fromB;
        if (atA != shownAs.end())
            fromA = atA->second;
        if (atB != shownAs.end())
            fromB = atB->second;
        shownAs.erase(a);
        shownAs.erase(b);
        if (fromA)
            shownAs[b] = *fromA;
        if (fromB)
            shownAs[a] = *fromB;
    }
    void link(const std::string &from, const std::string &to) override {
        if (m_limits.noHardLinks)
            throw EInOutError::ofCode(IoErrorCode::NotSupported);
        // Tested after noHardLinks, so with both limits set a name such as "x.old" gets
        // NotSupported, not AccessDenied.
        if (m_limits.olderBackupNotLinkable && from.ends_with(".old"))
            throw EInOutError::ofCode(IoErrorCode::AccessDenied);
        ForwardingFolder::link(from, to);
        linked(to);
    }
    std::unique_ptr<File> openLog(const std::string &path) override {
        return wrap(ForwardingFolder::openLog(path));
    }
    std::unique_ptr<File> openForReading(const std::string &path) override {
        return wrap(ForwardingFolder::openForReading(path));
    }
    std::unique_ptr<File> createNew(const std::string &path) override {
        return wrap(ForwardingFolder::createNew(path));
    }
    std::unique_ptr<File> createUnnamed() override {
        // Without hard links an unnamed file could not get a name through linkTo, which refuses as
        // well, so it is refused at creation.
        if (m_limits.noUnnamedFiles || m_limits.noHardLinks)
            throw EInOutError::ofCode(IoErrorCode::NotSupported);
        return wrap(ForwardingFolder::createUnnamed());
    }

private:
    std::unique_ptr<File> wrap(std::unique_ptr<File> file) {
        return std::make_unique<LimitedFile>(std::move(file), *this, m_limits);
    }

    LimitedFileSystem &m_fileSystem;
    const Limits &m_limits;
};

LimitedFile::LimitedFile(std::unique_ptr<File> file, LimitedFolder &folder, const Limits &limits)
    : ForwardingFile(std::move(file)), m_folder(folder), m_limits(limits) {
    // A file opened at a name shows what that name shows.
    if (!path().empty())
        m_shown = m_folder.shown(path(), ForwardingFile::identity());
}

FileIdentity LimitedFile::identity() {
    // A file without a path when it was wrapped shows the real entry, even after linkTo has given
    // a name an identity of its own.
    const FileIdentity entry = ForwardingFile::identity();
    return m_shown && !path().empty() ? *m_folder.shown(path(), entry) : entry;
}

void LimitedFile::moveTo(const std::string &path) {
    // A copy, since path() returns a reference and the move may change what it refers to.
    const std::string from = this->path();
    ForwardingFile::moveTo(path);
    m_folder.moved(from, path);
}

void LimitedFile::linkTo(const std::string &path) {
    if (m_limits.noHardLinks)
        throw EInOutError::ofCode(IoErrorCode::NotSupported);
    ForwardingFile::linkTo(path);
    m_folder.linked(path);
}

} // namespace

LimitedFileSystem::LimitedFileSystem(FileSystem &target, const Limits &limits)
    : ForwardingFileSystem(target), m_limits(limits) {}

LimitedFileSystem::~LimitedFileSystem() = default;

FileSystemCapabilities LimitedFileSystem::capabilities() {
    FileSystemCapabilities capabilities = ForwardingFileSystem::capabilities();
    if (m_limits.keepsOpenFilesNamed)
        capabilities.replacesOpenFiles = false;
    return capabilities;
}

std::unique_ptr<Folder> LimitedFileSystem::holdFolderOf(const std::string &path) {
    return std::make_unique<LimitedFolder>(ForwardingFileSystem::holdFolderOf(path), *this,
                                           m_limits);
}

FileIdentity LimitedFileSystem::newIdentity(const FileIdentity &entry) {
    // Bit 62 keeps these numbers apart from real ones below 2^62, and the counter keeps them apart
    // from each other. The first is 2^62 + 1, the second 2^62 + 2; the device stays that of the
    // entry.
    return {entry.device, (std::uint64_t{1} << 62) | m_next++};
}

} // namespace zentu::test
