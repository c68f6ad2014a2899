#pragma once

#include "ForwardingFileSystem.h"
#include "LogFixtures.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zentu::test {

// A file system over a real one that knows, for every file and for the one folder it watches,
// what was last made durable, the way a fault-injection environment of a database does: the
// data of a file as of its last flush, and the folder's entries as of its last syncFolder. It
// can tell at any instant what a power cut would leave: every file's unsynced data dropped and
// every name created, removed or moved since the folder's last sync undone.
//
// Files that exist when it is made count as durable, but a file opened as a log counts as
// written shortly before and not yet on disk: it is durable only once flushed.
class PowerCutFileSystem final : public ForwardingFileSystem {
public:
    // How a file system brings a folder's entries to the disk between two syncs.
    enum class Ordering {
        Journal,   // all or nothing: the folder as of its last sync (ext4, NTFS)
        NoJournal, // each entry on its own, in any order (ext2, FAT, exFAT)
    };

    // What lies at a path after the power cut: nothing, or bytes. pending is set for a log
    // whose data was never flushed; its bytes are then those the disk held before the run.
    struct Content {
        Bytes bytes;
        bool pending = false;
        friend bool operator==(const Content &, const Content &) = default;
    };
    using Survivors = std::map<std::string, std::optional<Content>>;

    // Watches folder, whose files are read now.
    PowerCutFileSystem(FileSystem &target, const std::string &folder);
    ~PowerCutFileSystem() override;

    // Every state a power cut right now could leave in the folder, by path; for NoJournal every
    // mix of the entries changed since the last sync.
    std::vector<Survivors> afterPowerCut(Ordering ordering);

    // Every folder it holds tells it of its syncs and new files.
    std::unique_ptr<Folder> holdFolderOf(const std::string &path) override;

    // The data of one file, as the files handed out report it.
    struct Data {
        Bytes current;
        std::optional<Bytes> synced; // nothing for a log not yet flushed
    };
    void wrote(const FileIdentity &file, std::uint64_t at, std::span<const std::uint8_t> bytes);
    void flushed(const FileIdentity &file);

    // What the folders it held report.
    void folderSynced();
    std::unique_ptr<File> openedLog(std::unique_ptr<File> file, const std::string &path);
    std::unique_ptr<File> created(std::unique_ptr<File> file);

private:
    std::unique_ptr<File> watch(std::unique_ptr<File> file, std::optional<Bytes> synced);
    // Which file each entry of the folder leads to now.
    std::map<std::string, FileIdentity> entriesNow();

    std::string m_folder;
    std::map<std::string, FileIdentity> m_syncedEntries;
    std::map<FileIdentity, Data> m_data;
};

} // namespace zentu::test
