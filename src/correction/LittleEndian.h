/*
 * Stores integers and doubles byte by byte, lowest byte first; doubles go by their bit pattern, so
 * 0.0 and -0.0 give different bytes.
 */
#pragma once

#include <bit>
#include <cstdint>

namespace zentu {

// Fixed-width little-endian encoding, independent of the host's byte order.

inline void storeUint64LE(std::uint8_t *dst, std::uint64_t value) {
    for (int i = 0; i < 8; ++i)
        dst[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint64_t loadUint64LE(const std::uint8_t *src) {
    std::uint64_t value = 0;
    // Each byte is widened to 64 bits before the shift, which goes up to 56.
    for (int i = 0; i < 8; ++i)
        value |= std::uint64_t{src[i]} << (8 * i);
    return value;
}

inline void storeFloat64LE(std::uint8_t *dst, double value) {
    storeUint64LE(dst, std::bit_cast<std::uint64_t>(value));
}

inline double loadFloat64LE(const std::uint8_t *src) {
    return std::bit_cast<double>(loadUint64LE(src));
}

} // namespace zentu
