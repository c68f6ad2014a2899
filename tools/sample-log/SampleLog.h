#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zentu::sample {

// Sample Zentu logs for the tests, the end-to-end scripts, the package test and the benchmark,
// built with nothing of the tool itself, so that the corrected form it writes is an independent
// statement of what a conversion must produce.
//
// Record i of every sample is the same whatever the sample's length: its label comes from a
// rotation of the six bands and four labels outside the table ("30m", "17m", "10M", "2m"), its
// frequency lies off the band's edge (every seventh record of a band, from the seventh round on,
// holds the edge already), and its other bytes come from a generator seeded by i. Trailing bytes
// after the last record are 0xA0, 0xA1, ...

inline constexpr std::size_t RecordSize = 312;
using Record = std::array<std::uint8_t, RecordSize>;

// Record index of the sample; corrected: as a conversion leaves it.
Record sampleRecord(std::uint64_t index, bool corrected);

// Writes a sample of records records and trailing bytes to path, replacing any file there; with
// corrected, what a conversion of that sample puts at the log's path (the whole records only,
// corrected). Throws std::runtime_error when the file cannot be written.
void writeSampleLog(const std::string &path, std::uint64_t records, std::uint64_t trailing,
                    bool corrected);

} // namespace zentu::sample
