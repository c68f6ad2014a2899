#pragma once

#include "File.h"
#include "LogRecord.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zentu {

// Reads the whole records of a log from its first byte many at a time, for a reader that only
// looks at them (--check): one read of up to BlockRecords records instead of one per record,
// into one buffer that does not grow with the log. Bytes after the last whole record are never
// read. As RecordReader does, it asks the file's size again only when the read position reaches
// the last size seen, so a log that grows while it is read is read to its end.
class RecordBlockReader {
public:
    // 130 KB a read: as large as the reads of cat, and small enough for the processor's cache.
    static constexpr std::size_t BlockRecords = 420;

    explicit RecordBlockReader(File &log) : m_log(log), m_buffer(BlockRecords * LogRecordSize) {}

    // Reads the next whole records, at least one and at most BlockRecords, and returns their
    // bytes, valid until the next call; empty at the end of the whole records.
    std::span<const std::uint8_t> next();

    // Bytes read so far: a whole number of records.
    std::uint64_t position() const { return m_position; }
    // The log's size when it was last asked.
    std::uint64_t lastSize() const { return m_size; }

private:
    File &m_log;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_position = 0;
    std::uint64_t m_size = 0;
};

} // namespace zentu
