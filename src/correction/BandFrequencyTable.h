#pragma once

#include <array>
#include <string_view>

namespace zentu {

struct BandFrequency {
    std::string_view label;
    double frequency; // the band's lower edge in hertz, exact in binary64
};

// The bands whose records get their frequency set, in the order they are tested.
inline constexpr std::array<BandFrequency, 6> BandFrequencyTable{{
    {"10m", 28000000.0},
    {"15m", 21000000.0},
    {"20m", 14000000.0},
    {"40m", 7000000.0},
    {"80m", 3500000.0},
    {"160m", 1800000.0},
}};

// The row whose label equals label exactly (case, blanks and length count), or nullptr.
const BandFrequency *findBand(std::string_view label);

} // namespace zentu
