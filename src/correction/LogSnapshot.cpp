/*
 * Answers whether another program wrote the log and whether a name leads to it, from the identity
 * and stamp kept at the snapshot.
 */
#include "LogSnapshot.h"

namespace zentu {

bool LogSnapshot::unwrittenSince(const FileStamp &now) const {
    return now.size == m_stamp.size && now.modified == m_stamp.modified &&
           (m_namesChanged || now.changed == m_stamp.changed);
}

void LogSnapshot::moved(const FileStamp &now) {
    m_namesChanged = true;
    // With another size the old modification time stays, so unwrittenSince still answers false for
    // this stamp.
    if (now.size == m_stamp.size)
        m_stamp.modified = now.modified;
}

bool LogSnapshot::isAt(Folder &folder, const std::string &path, File &log) const noexcept {
    try {
        if (folder.identityOf(path) == m_identity)
            return true;
    } catch (...) {
        // A failed identity query ends it here; an identity that differs goes on to size and time.
        return false;
    }
    return looksLikeLogAt(folder, path, log);
}

bool LogSnapshot::looksLikeLogAt(Folder &folder, const std::string &path, File &log) noexcept {
    try {
        const FileStamp there = folder.openForReading(path)->stamp();
        const FileStamp now = log.stamp();
        return there.size == now.size && there.modified == now.modified;
    } catch (...) {
        return false;
    }
}

} // namespace zentu
