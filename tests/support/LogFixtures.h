#pragma once

#include "LogRecord.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace zentu::test {

using Bytes = std::vector<std::uint8_t>;

// A record labelled label (length byte and characters), with frequency in its frequency field
// and every opaque byte set from seed, so that records differ from each other.
LogRecord makeRecord(std::string_view label, double frequency, std::uint8_t seed = 0);

// The records one after another, with trailing bytes after them.
Bytes makeLog(const std::vector<LogRecord> &records, const Bytes &trailing = {});

Bytes readFile(const std::string &path);
void writeFile(const std::string &path, const Bytes &bytes);

// The frequency field of record index of a log.
double frequencyAt(const Bytes &log, std::size_t index);

// The eight bytes of a frequency field as they lie in the file.
using FrequencyBytes = std::array<std::uint8_t, FrequencySize>;

// The frequency field of a corrected record of each band, written out byte for byte (binary64,
// least significant byte first) rather than computed, so that neither the encoder under test
// nor the host's byte order can hide a fault.
struct BandEdge {
    std::string_view label;
    FrequencyBytes bytes;
};
inline constexpr std::array<BandEdge, 6> BandEdges{{
    {"10m", {0x00, 0x00, 0x00, 0x00, 0xF0, 0xB3, 0x7A, 0x41}},  // 28000000.0
    {"15m", {0x00, 0x00, 0x00, 0x00, 0xF4, 0x06, 0x74, 0x41}},  // 21000000.0
    {"20m", {0x00, 0x00, 0x00, 0x00, 0xF0, 0xB3, 0x6A, 0x41}},  // 14000000.0
    {"40m", {0x00, 0x00, 0x00, 0x00, 0xF0, 0xB3, 0x5A, 0x41}},  // 7000000.0
    {"80m", {0x00, 0x00, 0x00, 0x00, 0xF0, 0xB3, 0x4A, 0x41}},  // 3500000.0
    {"160m", {0x00, 0x00, 0x00, 0x00, 0x40, 0x77, 0x3B, 0x41}}, // 1800000.0
}};

// The edge bytes of the band labelled label; throws for a label outside the table.
const FrequencyBytes &edgeBytesOf(std::string_view label);

// Overwrites the frequency field of record index of a log with bytes.
void setFrequencyBytes(Bytes &log, std::size_t index, const FrequencyBytes &bytes);

// A log of two records, 20m and 40m, neither at its band's edge.
Bytes twoRecordLog();
// That log as a conversion leaves it: both records at their band's edge.
Bytes correctedTwoRecordLog();

} // namespace zentu::test
