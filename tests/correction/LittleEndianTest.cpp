#include "LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <limits>

namespace zentu {
namespace {

using Bytes8 = std::array<std::uint8_t, 8>;

// Fixed byte patterns: a round trip alone would pass with the host's byte order on either host.
TEST(LittleEndianTest, StoresLeastSignificantByteFirst) {
    Bytes8 bytes{};
    storeUint64LE(bytes.data(), 0x0102030405060708u);
    EXPECT_EQ(bytes, (Bytes8{0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ(loadUint64LE(bytes.data()), 0x0102030405060708u);

    storeFloat64LE(bytes.data(), 3.141592653589793);
    EXPECT_EQ(bytes, (Bytes8{0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40}));
    EXPECT_EQ(loadFloat64LE(bytes.data()), 3.141592653589793);
}

TEST(LittleEndianTest, RoundTripKeepsEveryBitPattern) {
    const std::uint64_t patterns[] = {
        0,
        0xFFFFFFFFFFFFFFFFu,
        0x8000000000000000u, // -0.0
        0x7FF8000000000001u, // NaN with a payload
        0x0000000000000001u, // smallest subnormal
        std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity()),
        std::bit_cast<std::uint64_t>(28000000.0),
    };
    for (const std::uint64_t bits : patterns) {
        Bytes8 bytes{};
        storeFloat64LE(bytes.data(), std::bit_cast<double>(bits));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(loadFloat64LE(bytes.data())), bits)
            << std::hex << bits;
    }
}

} // namespace
} // namespace zentu
