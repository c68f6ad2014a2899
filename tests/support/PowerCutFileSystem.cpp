/*
 * Keeps a model in memory of what the disk holds beside what the running program sees, and
 * computes from the two what a power cut would leave. Folders and files handed out are wrapped,
 * and their syncs, writes and flushes update the model. Names and data are tracked apart: names
 * lead to a file identity, and bytes are stored under that identity, so a rename moves no bytes
 * and a flush makes no name durable.
 */
#include "PowerCutFileSystem.h"

#include "ForwardingFolder.h"
#include "PowerCutFile.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace zentu::test {

PowerCutFileSystem::PowerCutFileSystem(FileSystem &target, const std::string &folder)
    : ForwardingFileSystem(target), m_folder(folder) {
    m_syncedEntries = entriesNow();
    for (const auto &[path, identity] : m_syncedEntries) {
        // Two hard links share one identity, so their bytes are read once. Subfolders get no
        // record.
        if (!m_data.count(identity) && std::filesystem::is_regular_file(path)) {
            Bytes bytes = readFile(path);
            m_data[identity] = {bytes, bytes};
        }
    }
}

PowerCutFileSystem::~PowerCutFileSystem() = default;

std::map<std::string, FileIdentity> PowerCutFileSystem::entriesNow() {
    std::map<std::string, FileIdentity> entries;
    for (const auto &entry : std::filesystem::directory_iterator(m_folder)) {
        const std::string path = entry.path().string();
        // An entry whose identity cannot be had is left out of the result, as if the name were not
        // there.
        if (const auto identity = identityOfName(path))
            entries[path] = *identity;
    }
    return entries;
}

namespace {

class PowerCutFolder final : public ForwardingFolder {
public:
    PowerCutFolder(PowerCutFileSystem &fileSystem, std::unique_ptr<Folder> folder)
        : ForwardingFolder(std::move(folder)), m_fileSystem(fileSystem) {}

    void sync() override {
        // The real sync comes first: if it throws, the entries of the last successful sync stay
        // the durable ones.
        ForwardingFolder::sync();
        m_fileSystem.folderSynced();
    }
    std::unique_ptr<File> openLog(const std::string &path) override {
        return m_fileSystem.openedLog(ForwardingFolder::openLog(path), path);
    }
    std::unique_ptr<File> createNew(const std::string &path) override {
        return m_fileSystem.created(ForwardingFolder::createNew(path));
    }
    std::unique_ptr<File> createUnnamed() override {
        return m_fileSystem.created(ForwardingFolder::createUnnamed());
    }

private:
    PowerCutFileSystem &m_fileSystem;
};

} // namespace

std::unique_ptr<Folder> PowerCutFileSystem::holdFolderOf(const std::string &path) {
    return std::make_unique<PowerCutFolder>(*this, ForwardingFileSystem::holdFolderOf(path));
}

void PowerCutFileSystem::folderSynced() {
    m_syncedEntries = entriesNow();
}

// Starts the record of a file afresh. Records are never erased, and a file system may give a new
// file the identity of a removed one, so whatever stood under this identity is overwritten.
std::unique_ptr<File> PowerCutFileSystem::watch(std::unique_ptr<File> file,
                                                std::optional<Bytes> synced) {
    const FileIdentity identity = file->identity();
    Data &data = m_data[identity];
    data.synced = std::move(synced);
    data.current = data.synced.value_or(Bytes{});
    return std::make_unique<PowerCutFile>(*this, std::move(file));
}

std::unique_ptr<File> PowerCutFileSystem::openedLog(std::unique_ptr<File> file,
                                                    const std::string &path) {
    const FileIdentity identity = file->identity();
    // Written by its logger shortly before: on the disk only once flushed.
    const Bytes bytes = m_data.count(identity) ? m_data[identity].current : readFile(path);
    // The bytes had to be fetched before this call, because watch without a synced copy resets
    // current to empty; the next line puts them back. A log opened again thus counts as unflushed
    // again, even if it was flushed earlier.
    auto watched = watch(std::move(file), std::nullopt);
    m_data[identity].current = bytes;
    return watched;
}

// The synced copy is empty but present, so a new file that is never flushed survives as an empty
// file, not as a pending one.
std::unique_ptr<File> PowerCutFileSystem::created(std::unique_ptr<File> file) {
    return watch(std::move(file), Bytes{});
}

void PowerCutFileSystem::wrote(const FileIdentity &file, std::uint64_t at,
                               std::span<const std::uint8_t> bytes) {
    // Throws std::out_of_range for a file that has no record.
    Bytes &current = m_data.at(file).current;
    // Four bytes written at 10 into a file of 6 make it 14 long, with zeros at 6 to 9; a write
    // that ends inside the file leaves its size alone.
    if (current.size() < at + bytes.size())
        current.resize(at + bytes.size());
    std::copy(bytes.begin(), bytes.end(), current.begin() + static_cast<std::ptrdiff_t>(at));
}

void PowerCutFileSystem::flushed(const FileIdentity &file) {
    Data &data = m_data.at(file);
    data.synced = data.current;
}

std::vector<PowerCutFileSystem::Survivors> PowerCutFileSystem::afterPowerCut(Ordering ordering) {
    const std::map<std::string, FileIdentity> now = entriesNow();
    // The entries whose fate is open: changed since the last sync.
    std::vector<std::string> open;
    // Covers the names of both moments: a name made since the sync is entered with nothing, and
    // one removed since then keeps its old identity. A name that now leads to another file also
    // differs below, and so is open.
    std::map<std::string, std::optional<FileIdentity>> synced;
    for (const auto &[path, identity] : m_syncedEntries)
        synced[path] = identity;
    for (const auto &[path, identity] : now) {
        if (!synced.count(path))
            synced[path] = std::nullopt;
    }
    for (const auto &[path, identity] : synced) {
        const auto at = now.find(path);
        const std::optional<FileIdentity> current =
            at == now.end() ? std::nullopt : std::optional<FileIdentity>(at->second);
        if (current != identity)
            open.push_back(path);
    }
    // Each open entry doubles the number of states, so 12 entries already give 4096.
    if (open.size() > 12)
        throw std::runtime_error("too many entries changed since the folder's last sync");

    const std::size_t mixes = ordering == Ordering::Journal ? 1 : std::size_t{1} << open.size();
    std::vector<Survivors> states;
    // Bit i of mix decides whether open entry i reached the disk. After LOG.new, already synced,
    // is renamed onto LOG, the open entries are LOG and LOG.new: mix 0 undoes the rename, 1 leaves
    // the new file under both names, 2 leaves only the old LOG, and 3 is the finished rename.
    // Journal stops after mix 0.
    for (std::size_t mix = 0; mix < mixes; ++mix) {
        std::map<std::string, std::optional<FileIdentity>> entries = synced;
        for (std::size_t i = 0; i < open.size(); ++i) {
            if ((mix >> i) & 1) {
                const auto at = now.find(open[i]);
                entries[open[i]] =
                    at == now.end() ? std::nullopt : std::optional<FileIdentity>(at->second);
            }
        }
        Survivors survivors;
        for (const auto &[path, identity] : entries) {
            if (!identity) {
                survivors[path] = std::nullopt;
                continue;
            }
            const auto data = m_data.find(*identity);
            // A subfolder, or a file put there without passing through this object, has no record
            // and is reported as pending with no bytes.
            if (data == m_data.end()) {
                survivors[path] = Content{{}, true};
            } else {
                survivors[path] = data->second.synced ? Content{*data->second.synced, false}
                                                      : Content{data->second.current, true};
            }
        }
        states.push_back(std::move(survivors));
    }
    return states;
}

} // namespace zentu::test
