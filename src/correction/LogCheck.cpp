#include "LogCheck.h"

#include "LogPath.h"
#include "LogRecord.h"
#include "RecordBlockReader.h"

#include <array>
#include <memory>
#include <span>

namespace zentu {

LogCheck checkLogFile(const std::string &logPath, FileSystem &fileSystem) {
    checkLogPath(logPath, LogPathUse::Check, fileSystem);

    // Every record is counted in the cell of its label word's slot, of whether it carries the
    // slot's label, and of whether its frequency field is the slot's edge bit for bit (a -0.0
    // or another NaN payload is not "the same frequency"): the loop takes no branch on what a
    // record holds, so a log of mixed bands costs no more than one of a single band.
    std::array<std::array<std::array<std::uint64_t, 2>, 2>, BandSlotCount> counts{};
    std::unique_ptr<File> log = fileSystem.openForReading(logPath);
    // Nothing is written, so nothing binds the check to one record per read.
    RecordBlockReader reader(*log);
    for (auto block = reader.next(); !block.empty(); block = reader.next()) {
        for (std::size_t at = 0; at < block.size(); at += LogRecordSize) {
            const std::span<const std::uint8_t, LogRecordSize> record(block.data() + at,
                                                                      LogRecordSize);
            const std::uint64_t label = labelWord(record);
            const std::size_t slot = bandSlot(label);
            ++counts[slot][BandSlots[slot].holds(label)]
                    [frequencyWord(record) == BandSlots[slot].edge];
        }
    }
    log->close();

    LogCheck check;
    for (std::size_t slot = 0; slot < BandSlotCount; ++slot) {
        check.otherLabels += counts[slot][false][false] + counts[slot][false][true];
        const std::size_t row = BandSlots[slot].row;
        if (row < check.bands.size())
            check.bands[row] = {counts[slot][true][false], counts[slot][true][true]};
    }
    check.wholeRecords = reader.position() / LogRecordSize;
    // A log cut short after its last record was read ends below the read position.
    const std::uint64_t size = reader.lastSize();
    check.trailingBytes = size > reader.position() ? size - reader.position() : 0;
    return check;
}

} // namespace zentu
