/*
 * Steps through a log one whole record per call, moving the position on only once the read
 * returns.
 */
#include "RecordReader.h"

namespace zentu {

bool RecordReader::next(LogRecord &record) {
    if (m_position / LogRecordSize >= m_size / LogRecordSize) {
        m_size = m_log.size();
        if (m_position / LogRecordSize >= m_size / LogRecordSize)
            return false;
    }
    m_log.read(record);
    m_position += LogRecordSize;
    return true;
}

} // namespace zentu
