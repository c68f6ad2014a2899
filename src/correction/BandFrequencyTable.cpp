#include "BandFrequencyTable.h"

#include <bit>
#include <stdexcept>

namespace zentu {

namespace {

constexpr std::array<BandSlot, BandSlotCount> makeBandSlots() {
    std::array<BandSlot, BandSlotCount> slots{};
    for (BandSlot &slot : slots)
        slot = {1, 0, 0, BandFrequencyTable.size()}; // no word masked to nothing is 1
    for (std::size_t row = 0; row < BandFrequencyTable.size(); ++row) {
        const BandFrequency &band = BandFrequencyTable[row];
        // bandSlot reads the length byte and three characters, all of them part of the label;
        // the word holds the length byte and seven.
        if (band.label.size() < 3 || band.label.size() > 7)
            throw std::logic_error("a band label must have three to seven characters");
        std::uint64_t label = band.label.size();
        for (std::size_t i = 0; i < band.label.size(); ++i)
            label |= std::uint64_t{static_cast<unsigned char>(band.label[i])} << (8 * (i + 1));
        BandSlot &slot = slots[bandSlot(label)];
        if (slot.row != BandFrequencyTable.size())
            throw std::logic_error("two bands share a slot: bandSlot needs another multiplier");
        slot = {label, ~std::uint64_t{0} >> (8 * (7 - band.label.size())),
                std::bit_cast<std::uint64_t>(band.frequency), row};
    }
    return slots;
}

} // namespace

constinit const std::array<BandSlot, BandSlotCount> BandSlots = makeBandSlots();

} // namespace zentu
