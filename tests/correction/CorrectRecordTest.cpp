#include "CorrectRecord.h"

#include "LittleEndian.h"

#include <gtest/gtest.h>

namespace zentu {
namespace {

TEST(CorrectRecordTest, SetsTwentyMetres) {
    LogRecord record{};
    record[BandLabelOffset] = 3;
    record[47] = '2';
    record[48] = '0';
    record[49] = 'm';
    CorrectRecord(record);
    EXPECT_EQ(loadFloat64LE(record.data() + FrequencyOffset), 14000000.0);
}

} // namespace
} // namespace zentu
