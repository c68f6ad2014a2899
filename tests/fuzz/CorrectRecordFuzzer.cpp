// libFuzzer target for the record rule: for any record, only bytes 64 to 71 may change, and they
// change, to the band's edge, exactly when the label is one of the table's.

#include "CorrectRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// The table again, written out independently of the code under test: each label with its edge
// as the eight bytes that must land in the file.
struct Expected {
    const char *label;
    std::size_t length;
    std::uint8_t bytes[8];
};

const Expected Bands[] = {
    {"10m", 3, {0x00, 0x00, 0x00, 0x00, 0xF0, 0xB3, 0x7A, 0x41}},
    {"15m", 3, {0x00, 0x00, 0x00, 0x00, 0xF4, 0x06, 0x74, 0x41}},
    {"20m", 3, {0x00, 0x00, 0x00, 0x00, 0xF0, 0xB3, 0x6A, 0x41}},
    {"40m", 3, {0x00, 0x00, 0x00, 0x00, 0xF0, 0xB3, 0x5A, 0x41}},
    {"80m", 3, {0x00, 0x00, 0x00, 0x00, 0xF0, 0xB3, 0x4A, 0x41}},
    {"160m", 4, {0x00, 0x00, 0x00, 0x00, 0x40, 0x77, 0x3B, 0x41}},
};

const Expected *matchingBand(const zentu::LogRecord &record) {
    const std::size_t length = record[46];
    for (const Expected &band : Bands) {
        if (length == band.length && std::memcmp(record.data() + 47, band.label, length) == 0)
            return &band;
    }
    return nullptr;
}

void check(const zentu::LogRecord &input) {
    zentu::LogRecord record = input;
    zentu::CorrectRecord(record);
    const Expected *band = matchingBand(input);
    for (std::size_t i = 0; i < record.size(); ++i) {
        const bool inFrequency = i >= 64 && i < 72;
        const std::uint8_t expected = inFrequency && band ? band->bytes[i - 64] : input[i];
        if (record[i] != expected)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // The input is the record, zero-filled when shorter.
    zentu::LogRecord record{};
    std::memcpy(record.data(), data, size < record.size() ? size : record.size());
    check(record);

    // Random bytes rarely spell a band, so every input is also tried with one of the table's
    // labels written over its band field, leaving the bytes after the label as they were.
    if (size > record.size()) {
        const Expected &band = Bands[data[record.size()] % std::size(Bands)];
        record[46] = static_cast<std::uint8_t>(band.length);
        std::memcpy(record.data() + 47, band.label, band.length);
        // An input byte may still bend the label by one character.
        if (size > record.size() + 2)
            record[47 + data[record.size() + 1] % band.length] ^= data[record.size() + 2] & 0x21;
        check(record);
    }
    return 0;
}
