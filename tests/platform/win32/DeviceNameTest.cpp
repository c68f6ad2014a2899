/*
 * Checks namesDevice against a table of paths, each with the answer expected for it.
 */
#include "win32/DeviceName.h"

#include <gtest/gtest.h>

namespace zentu {
namespace {

// The names Windows takes for a device, and names that only look like one.
TEST(DeviceNameTest, TellsDevicesFromFilesThatLookLikeThem) {
    // Case, an extension and trailing dots or blanks leave a device a device ("aux . "), but only
    // the last part of a path counts: "CON\\cq.log" is a file.
    const struct {
        const char *path;
        bool device;
    } cases[] = {
        {"CON", true},
        {"con", true},
        {"nul.log", true},
        {"NUL .log", true},
        {"prn.", true},
        {"aux . ", true},
        {"C:\\logs\\COM1.txt", true},
        {"logs/lpt9", true},
        {"C:com3", true},
        {"CONIN$", true},
        {"conout$.log", true},
        {"PRN.log.old", true},
        {"\\\\.\\PhysicalDrive0", true},
        {"//./COM1", true},
        {"console.log", false},
        {"COM10", false},
        {"COM0", false},
        {"LPT", false},
        {"nul_log", false},
        {"a.con", false},
        {"CON\\cq.log", false},
        {"\\\\?\\C:\\cq.log", false},
        {"", false},
    };
    for (const auto &c : cases) {
        // Tells which row failed, since EXPECT_EQ shows only two booleans and the loop runs on.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(namesDevice(c.path), c.device);
    }
}

} // namespace
} // namespace zentu
