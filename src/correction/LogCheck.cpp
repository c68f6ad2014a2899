#include "LogCheck.h"

#include "LittleEndian.h"
#include "LogPath.h"
#include "LogRecord.h"
#include "RecordReader.h"

#include <algorithm>
#include <memory>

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
    RecordReader reader(*log);
    LogRecord record{};
    while (reader.next(record)) {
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
    log->close();

    check.wholeRecords = reader.position() / LogRecordSize;
    // A log cut short after its last record was read ends below the read position.
    const std::uint64_t size = reader.lastSize();
    check.trailingBytes = size > reader.position() ? size - reader.position() : 0;
    return check;
}

} // namespace zentu
