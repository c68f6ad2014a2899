#pragma once

#include "File.h"
#include "LogRecord.h"

#include <cstdint>

namespace zentu {

// Reads the whole records of a log from its first byte, one at a time; bytes after the last
// whole record are never read. The file's size is asked again only when the read position
// reaches the last size seen, so a log that grows while it is read is read to its end, at the
// cost of two size queries for a log that does not.
class RecordReader {
public:
    explicit RecordReader(File &log) : m_log(log) {}

    // Reads the next record into record; false at the end of the whole records.
    bool next(LogRecord &record);

    // Bytes read so far: a whole number of records.
    std::uint64_t position() const { return m_position; }
    // The log's size when it was last asked.
    std::uint64_t lastSize() const { return m_size; }

private:
    File &m_log;
    std::uint64_t m_position = 0;
    std::uint64_t m_size = 0;
};

} // namespace zentu
