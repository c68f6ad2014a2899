#include "CorrectRecord.h"

#include "LogFixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace zentu {
namespace {

using test::FrequencyBytes;

struct RecordCase {
    const char *name;
    // The length byte and the bytes written from offset 47 on; they may run past the label.
    std::uint8_t length;
    std::string field;
    // The label whose edge the frequency must get, or none when the record stays as it was.
    std::optional<std::string_view> band;
};

std::ostream &operator<<(std::ostream &out, const RecordCase &c) {
    return out << c.name;
}

std::string filled(std::string text, std::size_t size, char with) {
    text.resize(size, with);
    return text;
}

const RecordCase RecordCases[] = {
    {"TenMetres", 3, "10m", "10m"},
    {"FifteenMetres", 3, "15m", "15m"},
    {"TwentyMetres", 3, "20m", "20m"},
    {"FortyMetres", 3, "40m", "40m"},
    {"EightyMetres", 3, "80m", "80m"},
    {"HundredSixtyMetres", 4, "160m", "160m"},
    // Only the first n characters count, whatever the field holds after them.
    {"StaleBytesAfterLabel", 3, "10mXYZ", "10m"},
    {"StaleBytesAfterLongLabel", 4, "160m0m", "160m"},
    // Labels of other bands, among them one in the slot of each band (see bandSlot).
    {"ThirtyMetres", 3, "30m", std::nullopt},
    {"SeventeenMetres", 3, "17m", std::nullopt},
    {"TwelveMetres", 3, "12m", std::nullopt},
    {"SixMetres", 2, "6m", std::nullopt},
    {"TwoMetres", 2, "2m", std::nullopt},
    {"SixtyMetres", 3, "60m", std::nullopt},
    {"ElevenMetres", 3, "11m", std::nullopt},
    {"TwentyOneMetres", 3, "21m", std::nullopt},
    {"CapitalM", 3, "10M", std::nullopt},
    {"CapitalMOnLongLabel", 4, "160M", std::nullopt},
    {"BlankBefore", 4, " 10m", std::nullopt},
    {"BlankAfter", 4, "10m ", std::nullopt},
    {"TerminatorAfter", 4, std::string("20m\0", 4), std::nullopt},
    {"LengthShortOfLabel", 2, "10m", std::nullopt},
    {"LengthShortOfLongLabel", 3, "160m", std::nullopt},
    {"LengthZero", 0, "10m", std::nullopt},
    {"LengthFive", 5, "160m ", std::nullopt},
    {"LengthLongest", 255, filled("10m", 255, 'm'), std::nullopt},
    {"HighBitCharacter", 3, "1\xB0m", std::nullopt},
};

// Old frequency fields: the rule never reads them, so none may keep a matching record from
// getting its edge, nor make a record without one change.
const FrequencyBytes OldFrequencies[] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x7F}, // NaN
    {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xFF}, // negative NaN with a payload
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x7F}, // +infinity
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0xFF}, // -infinity
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // zero
    {0x18, 0x2D, 0x44, 0x54, 0xFB, 0x21, 0x09, 0x40}, // pi
    {0x00, 0x00, 0x00, 0x00, 0xF0, 0xB3, 0x7A, 0x41}, // already the 10 m edge
};

class CorrectRecordTest : public ::testing::TestWithParam<RecordCase> {};

TEST_P(CorrectRecordTest, ChangesOnlyTheFrequencyAndOnlyOnAMatch) {
    const RecordCase &c = GetParam();
    for (const FrequencyBytes &old : OldFrequencies) {
        // Every byte of the record differs from its neighbours, so a write one byte off shows.
        LogRecord input{};
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] = static_cast<std::uint8_t>(0xA5 ^ (i * 13));
        input[BandLabelOffset] = c.length;
        std::copy(c.field.begin(), c.field.end(), input.begin() + BandLabelOffset + 1);
        std::copy(old.begin(), old.end(), input.begin() + FrequencyOffset);

        LogRecord record = input;
        CorrectRecord(record);

        for (std::size_t i = 0; i < record.size(); ++i) {
            const bool inFrequency = i >= FrequencyOffset && i < FrequencyOffset + FrequencySize;
            const std::uint8_t expected =
                inFrequency && c.band ? test::edgeBytesOf(*c.band)[i - FrequencyOffset] : input[i];
            ASSERT_EQ(record[i], expected) << "byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Labels, CorrectRecordTest, ::testing::ValuesIn(RecordCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace zentu
