#include "LogCheck.h"

#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "IoErrorCode.h"
#include "LittleEndian.h"
#include "LogRecord.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace zentu {

namespace {

// The conversion's backup name; a log whose backup name does not fit is refused.
constexpr std::string_view BackupSuffix = ".old";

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
    if (logPath.empty())
        throw EInOutError(IoErrorCode::FileNotFound);
    if (logPath.size() + BackupSuffix.size() > MaxPathLength)
        throw EInOutError(IoErrorCode::InvalidFilename);
    if (fileSystem.directoryExists(logPath))
        throw EInOutError(IoErrorCode::AccessDenied);

    const auto edges = edgeBytes();
    LogCheck check;
    std::unique_ptr<File> log = fileSystem.openForReading(logPath);
    LogRecord record{};
    // As in the conversion, the size is asked again only when the read position reaches the
    // last size seen.
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    for (;;) {
        if (position / LogRecordSize >= size / LogRecordSize) {
            size = log->size();
            if (position / LogRecordSize >= size / LogRecordSize)
                break;
        }
        log->read(record);
        position += LogRecordSize;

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

    check.wholeRecords = position / LogRecordSize;
    // A log cut short after its last record was read ends below the read position.
    check.trailingBytes = size > position ? size - position : 0;
    return check;
}

} // namespace zentu
