#pragma once

#include "File.h"
#include "FileIdentity.h"
#include "FileStamp.h"
#include "Folder.h"

#include <string>

namespace zentu {

// The log as a conversion read it: which file it is and its stamp when the copy began. Every
// later question "has another program written the log since?" is asked of it.
class LogSnapshot {
public:
    LogSnapshot() = default;
    // The log of that identity, with its stamp taken right before it is read.
    LogSnapshot(const FileIdentity &identity, const FileStamp &stamp)
        : m_identity(identity), m_stamp(stamp) {}

    const FileIdentity &identity() const { return m_identity; }

    // True when the log's stamp now says that nobody wrote it since the snapshot: the same size
    // and modification time, and the same change time until the conversion itself has moved or
    // linked it (which changes only that).
    bool unwrittenSince(const FileStamp &now) const;
    // Says that the conversion has moved or linked the log: its change time is its own now.
    void namesChanged() { m_namesChanged = true; }
    // Says that the conversion has moved the log, after which its stamp is now: where the file
    // system gives a moved file a new modification time (FAT through FUSE), that time is the
    // conversion's own, and writes are told from it by the stamp after the move. The caller
    // makes sure, right before the move, that nobody wrote the log.
    void moved(const FileStamp &now);

    // True when the name path of folder leads to the log, open as log: by its identity or, where
    // two names of one file show as two files (sshfs numbers names), by the log's size and
    // modification time now. False when it cannot be told.
    bool isAt(Folder &folder, const std::string &path, File &log) const noexcept;
    // The second of these alone: the file at path has the log's size and modification time.
    static bool looksLikeLogAt(Folder &folder, const std::string &path, File &log) noexcept;

private:
    FileIdentity m_identity;
    FileStamp m_stamp;
    bool m_namesChanged = false;
};

} // namespace zentu
