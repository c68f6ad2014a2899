#pragma once

#include "File.h"
#include "LogRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace zentu {

// Reads the whole records of a log from its first byte many at a time, for a reader that only
// looks at them (--check): one read of up to BlockRecords records instead of one per record,
// into one buffer that does not grow with the log. Bytes after the last whole record are never
// read. As RecordReader does, it asks the file's size again only when the read position reaches
// the last size seen, so a log that grows while it is read is read to its end.
class RecordBlockReader {
public:
    // 156 KiB a read: a little more than the reads of cat, small enough for the processor's
    // cache, and 39 whole pages of 4 KiB, so that each read after a full one starts on a page of
    // the file.
    static constexpr std::size_t BlockRecords = 512;
    // The buffer starts on a page too: from the page cache into a buffer whose start is off a
    // page by 16 bytes, the system's copy of a read can take several times as long.
    static constexpr std::size_t BlockAlignment = 4096;
    static_assert(BlockRecords * LogRecordSize % BlockAlignment == 0);

    explicit RecordBlockReader(File &log)
        : m_log(log), m_buffer(std::make_unique_for_overwrite<Buffer>()) {}

    // Reads the next whole records, at least one and at most BlockRecords, and returns their
    // bytes, valid until the next call; empty at the end of the whole records.
    std::span<const std::uint8_t> next();

    // Bytes read so far: a whole number of records.
    std::uint64_t position() const { return m_position; }
    // The log's size when it was last asked.
    std::uint64_t lastSize() const { return m_size; }

private:
    struct alignas(BlockAlignment) Buffer {
        std::array<std::uint8_t, BlockRecords * LogRecordSize> bytes;
    };

    File &m_log;
    std::unique_ptr<Buffer> m_buffer;
    std::uint64_t m_position = 0;
    std::uint64_t m_size = 0;
};

} // namespace zentu
