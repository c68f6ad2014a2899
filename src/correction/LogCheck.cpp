#include "LogCheck.h"

#include "LittleEndian.h"
#include "LogPath.h"
#include "LogRecord.h"
#include "RecordBlockReader.h"

#include <algorithm>
#include <memory>
#include <span>

namespace zentu {

namespace {

using FrequencyBytes = std::array<std::uint8_t, FrequencySize>;

// The edges as the bytes a conversion writes, so that a record counts as already corrected
// only when the conversion would leave every one of its bytes as it is (a -0.0 or another NaN
// payload is not "the same frequency").
std::array<FrequencyBytes, BandFrequencyTable.size()> edgeBytes() {
    std::array<FrequencyBytes, BandFrequencyTable.size()> edges{};
    for (std::size_t i = 0; i < BandFrequencyTable.size(); ++i)
        storeFloat64LE(edges[i].data(), BandFrequencyTable[i].frequency);
    return edges;
}

} // namespace

LogCheck checkLogFile(const std::string &logPath, FileSystem &fileSystem) {
    checkLogPath(logPath, LogPathUse::Check, fileSystem);

    const auto edges = edgeBytes();
    LogCheck check;
    std::unique_ptr<File> log = fileSystem.openForReading(logPath);
    // Nothing is written, so nothing binds the check to one record per read.
    RecordBlockReader reader(*log);
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (std::size_t at = 0; at < block.size(); at += LogRecordSize) {
            const std::span<const std::uint8_t, LogRecordSize> record(block.data() + at,
                                                                      LogRecordSize);
            const BandFrequency *band = findBand(bandLabel(record));
            if (!band) {
                ++check.otherLabels;
                continue;
            }
            const auto row = static_cast<std::size_t>(band - BandFrequencyTable.data());
            const auto *frequency = record.data() + FrequencyOffset;
            if (std::equal(edges[row].begin(), edges[row].end(), frequency))
                ++check.bands[row].atEdge;
            else
                ++check.bands[row].toChange;
        }
    }
    log->close();

    check.wholeRecords = reader.position() / LogRecordSize;
    // A log cut short after its last record was read ends below the read position.
    const std::uint64_t size = reader.lastSize();
    check.trailingBytes = size > reader.position() ? size - reader.position() : 0;
    return check;
}

} // namespace zentu
