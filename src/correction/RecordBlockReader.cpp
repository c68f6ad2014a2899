/*
 * Turns the log's size and the read position into counts of whole records and reads up to one
 * block of them.
 */
#include "RecordBlockReader.h"

#include <algorithm>

namespace zentu {

std::span<const std::uint8_t> RecordBlockReader::next() {
    if (m_position / LogRecordSize >= m_size / LogRecordSize) {
        m_size = m_log.size();
        if (m_position / LogRecordSize >= m_size / LogRecordSize)
            return {};
    }
    // With 1000 records left, two calls return 512 and 488.
    const std::uint64_t left = m_size / LogRecordSize - m_position / LogRecordSize;
    const std::size_t records =
        static_cast<std::size_t>(std::min<std::uint64_t>(left, BlockRecords));
    const std::span<std::uint8_t> block(m_buffer->bytes.data(), records * LogRecordSize);
    m_log.read(block);
    m_position += block.size();
    return block;
}

} // namespace zentu
