/*
 * Picks one table slot from the label word and stores its edge only if it holds that label.
 */
#include "CorrectRecord.h"

#include "BandFrequencyTable.h"
#include "LittleEndian.h"

namespace zentu {

void CorrectRecord(LogRecord &record) noexcept {
    const std::uint64_t label = labelWord(record);
    const BandSlot &slot = BandSlots[bandSlot(label)];
    if (slot.holds(label))
        storeUint64LE(record.data() + FrequencyOffset, slot.edge);
}

} // namespace zentu
