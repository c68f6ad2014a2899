/*
 * Scans the fixed table row by row; the returned pointer stays valid throughout.
 */
#include "BandFrequencyTable.h"

namespace zentu {

const BandFrequency *findBand(std::string_view label) {
    for (const BandFrequency &row : BandFrequencyTable) {
        if (row.label == label)
            return &row;
    }
    return nullptr;
}

} // namespace zentu
