/*
 * Builds each record from its index alone and writes the records to a file in large chunks. A
 * record is first filled with pseudo-random bytes, then its label and frequency are laid over
 * them, so the plain and the corrected form differ at most in the eight frequency bytes. No state
 * passes from one record to the next.
 */
#include "SampleLog.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace zentu::sample {

namespace {

// The byte here holds the label's length, and the text follows without a terminator.
constexpr std::size_t LabelOffset = 46;
constexpr std::size_t FrequencyOffset = 64;

struct Label {
    std::string_view text;
    double edge; // 0: outside the band table
};

constexpr Label Rotation[] = {
    {"10m", 28000000.0}, {"15m", 21000000.0}, {"20m", 14000000.0}, {"30m", 0.0}, {"40m", 7000000.0},
    {"80m", 3500000.0},  {"17m", 0.0},        {"160m", 1800000.0}, {"10M", 0.0}, {"2m", 0.0},
};
constexpr std::size_t RotationSize = std::size(Rotation);

// Stores the double lowest byte first, whatever the host's byte order: 14000000.0 becomes 00 00 00
// 00 F0 B3 6A 41.
void storeFrequency(Record &record, double frequency) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(frequency);
    for (std::size_t i = 0; i < 8; ++i, bits >>= 8)
        record[FrequencyOffset + i] = static_cast<std::uint8_t>(bits);
}

} // namespace

Record sampleRecord(std::uint64_t index, bool corrected) {
    Record record{};
    // The odd multiplier gives every index its own state. The added constant keeps index 0 from
    // starting at zero, which the shifts and XORs below could never leave.
    std::uint64_t state = index * 0x9E3779B97F4A7C15u + 0x2545F4914F6CDD1Du;
    for (std::uint8_t &byte : record) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        byte = static_cast<std::uint8_t>(state >> 32);
    }
    const Label &label = Rotation[index % RotationSize];
    record[LabelOffset] = static_cast<std::uint8_t>(label.text.size());
    std::memcpy(record.data() + LabelOffset + 1, label.text.data(), label.text.size());
    const std::uint64_t round = index / RotationSize;
    const double base = label.edge != 0.0 ? label.edge : 10136000.0;
    // Index 12 is "20m" in round 1, giving 14000000 + 1000 + 0.5 = 14001000.5. Index 62 is "20m"
    // in round 6 and gets the edge itself. The 0.5 keeps round 0 off the edge.
    const double frequency =
        round % 7 == 6 ? base : base + 1000.0 * static_cast<double>(round % 5000) + 0.5;
    // Labels with edge 0 keep their frequency in the corrected form too.
    storeFrequency(record, corrected && label.edge != 0.0 ? label.edge : frequency);
    return record;
}

void writeSampleLog(const std::string &path, std::uint64_t records, std::uint64_t trailing,
                    bool corrected) {
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot create " + path + ": " + std::strerror(errno));
    std::vector<std::uint8_t> chunk;
    chunk.reserve(1 << 20);
    bool written = true;
    const auto flushChunk = [&] {
        // After one failed write the flag stays false and nothing more is written.
        written = written && std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size();
        chunk.clear();
    };
    for (std::uint64_t index = 0; index < records; ++index) {
        const Record record = sampleRecord(index, corrected);
        chunk.insert(chunk.end(), record.begin(), record.end());
        // Flushes as soon as another record would not fit, so the records never make the buffer
        // grow.
        if (chunk.size() + RecordSize > chunk.capacity())
            flushChunk();
    }
    if (!corrected) {
        // The values run from 0xA0 to 0xFF and start over after 96 bytes.
        for (std::uint64_t i = 0; i < trailing; ++i)
            chunk.push_back(static_cast<std::uint8_t>(0xA0 + i % 0x60));
    }
    flushChunk();
    // Saved first, since fclose may change errno. fclose comes first in the condition below so
    // that the file is closed even after a failed write; it also writes out buffered data and can
    // fail itself.
    const int writeError = written ? 0 : errno;
    if (std::fclose(file) != 0 || !written)
        throw std::runtime_error("cannot write " + path + ": " +
                                 std::strerror(writeError != 0 ? writeError : errno));
}

} // namespace zentu::sample
