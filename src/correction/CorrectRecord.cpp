/*
 * Overwrites the frequency in place, as little-endian binary64, when findBand knows the record's
 * label.
 */
#include "CorrectRecord.h"

#include "BandFrequencyTable.h"
#include "LittleEndian.h"

namespace zentu {

void CorrectRecord(LogRecord &record) noexcept {
    if (const BandFrequency *band = findBand(bandLabel(record)))
        storeFloat64LE(record.data() + FrequencyOffset, band->frequency);
}

} // namespace zentu
