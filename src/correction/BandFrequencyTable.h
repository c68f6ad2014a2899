#pragma once

#include "LittleEndian.h"
#include "LogRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zentu {

struct BandFrequency {
    std::string_view label;
    double frequency; // the band's lower edge in hertz, exact in binary64
};

// The bands whose records get their frequency set, in the order --check reports them.
inline constexpr std::array<BandFrequency, 6> BandFrequencyTable{{
    {"10m", 28000000.0},
    {"15m", 21000000.0},
    {"20m", 14000000.0},
    {"40m", 7000000.0},
    {"80m", 3500000.0},
    {"160m", 1800000.0},
}};

// The label field of a record as one word: the length byte and the seven bytes after it (bytes
// 46 to 53), least significant first, so that a label of up to seven characters is compared
// with a row's in one step.
inline std::uint64_t labelWord(std::span<const std::uint8_t, LogRecordSize> record) {
    return loadUint64LE(record.data() + BandLabelOffset);
}

// The frequency field of a record as the word that the bits of its binary64 make.
inline std::uint64_t frequencyWord(std::span<const std::uint8_t, LogRecordSize> record) {
    return loadUint64LE(record.data() + FrequencyOffset);
}

// A row of the table as a label word and a frequency word, in the slot where bandSlot puts it.
struct BandSlot {
    // The row's label word: its length byte and characters, and zeros after them.
    std::uint64_t label;
    // Ones over the bytes of the label word that the row's length byte and characters fill.
    std::uint64_t mask;
    // The bits of the row's edge, as frequencyWord reads them.
    std::uint64_t edge;
    // The row's index in BandFrequencyTable; BandFrequencyTable.size() in a slot without a row.
    std::size_t row;

    // True when a record with this label word carries the row's label, length byte included.
    bool holds(std::uint64_t word) const { return (word & mask) == label; }
};

inline constexpr std::size_t BandSlotCount = 8;

// Knuth's multiplicative hash of the length byte and the first three characters: the top three
// bits of their 32-bit product with 2654435761 give each row of the table a slot of its own
// (BandFrequencyTable.cpp does not compile otherwise). A record can carry a row's label only if
// its label word falls into the row's slot, so one test of that slot's row tells a record of
// the table's bands from any other.
constexpr std::size_t bandSlot(std::uint64_t labelWord) {
    return static_cast<std::uint32_t>(static_cast<std::uint32_t>(labelWord) * 2654435761u) >> 29;
}

// The slots that bandSlot picks from; in a slot without a row, holds() is false for every word.
extern const std::array<BandSlot, BandSlotCount> BandSlots;

} // namespace zentu
