#include "LogSnapshot.h"

namespace zentu {

bool LogSnapshot::unwrittenSince(const FileStamp &now) const {
    return now.size == m_stamp.size && now.modified == m_stamp.modified &&
           (m_namesChanged || now.changed == m_stamp.changed);
}

void LogSnapshot::moved(const FileStamp &now) {
    m_namesChanged = true;
    if (now.size == m_stamp.size)
        m_stamp.modified = now.modified;
}

} // namespace zentu
