#include "EInOutError.h"

#include <gtest/gtest.h>

namespace zentu {
namespace {

TEST(EInOutErrorTest, MessageFollowsTheCode) {
    const struct {
        int code;
        const char *message;
    } cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        // Every other code is named by number, with no final period.
        {1, "I/O error 1"},
        {32, "I/O error 32"},
        {112, "I/O error 112"},
        {183, "I/O error 183"},
        {0, "I/O error 0"},
        {-1, "I/O error -1"},
    };
    for (const auto &c : cases) {
        const EInOutError error(c.code);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_STREQ(error.what(), c.message) << "code " << c.code;
        EXPECT_EQ(EInOutError::messageForCode(c.code), c.message);
        EXPECT_EQ(EInOutError::hasOwnMessage(c.code),
                  std::string(c.message).rfind("I/O error", 0) != 0)
            << "code " << c.code;
        EXPECT_EQ(error.systemDescription(), "");
    }
    // The system's words travel beside the code's message, never in place of it.
    const EInOutError described(1921, "Too many levels of symbolic links");
    EXPECT_STREQ(described.what(), "I/O error 1921");
    EXPECT_EQ(described.systemDescription(), "Too many levels of symbolic links");
}

} // namespace
} // namespace zentu
