#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zentu {

// One record of a Zentu log file: a plain 312-byte buffer. The two fields the tool knows are
// read and written at their byte offsets; every other byte is opaque and carried unchanged.
//
//   offset  size  field
//        0    46  opaque
//       46     1  band label length n
//       47     n  band label characters (8-bit, no terminator)
//       64     8  frequency in hertz, IEEE 754 binary64, little-endian
//       72   240  opaque
inline constexpr std::size_t LogRecordSize = 312;
inline constexpr std::size_t BandLabelOffset = 46;
inline constexpr std::size_t FrequencyOffset = 64;
inline constexpr std::size_t FrequencySize = 8;

using LogRecord = std::array<std::uint8_t, LogRecordSize>;

} // namespace zentu
