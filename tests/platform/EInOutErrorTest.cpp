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
        const EInOutError error = EInOutError::ofCode(c.code);
        EXPECT_EQ(error.code(), c.code);
        EXPECT_STREQ(error.what(), c.message) << "code " << c.code;
        EXPECT_EQ(EInOutError::messageForCode(c.code), c.message);
        EXPECT_EQ(EInOutError::hasOwnMessage(c.code),
                  std::string(c.message).rfind("I/O error", 0) != 0)
            << "code " << c.code;
        EXPECT_EQ(error.message(), c.message);
        EXPECT_TRUE(error.hasMessageOfCode());
        EXPECT_EQ(error.systemDescription(), "");
        EXPECT_EQ(error.logNowAt(), "");
    }
    // The system's words travel beside the code's message, never in place of it.
    const EInOutError described = EInOutError::ofCode(1921, "Too many levels of symbolic links");
    EXPECT_STREQ(described.what(), "I/O error 1921");
    EXPECT_EQ(described.systemDescription(), "Too many levels of symbolic links");
}

// Each part of a failure stays a part of its own; what() is the message alone.
TEST(EInOutErrorTest, PartsTravelApart) {
    const EInOutError full = EInOutError::ofCode(112, "No space left on device");
    const EInOutError moved = full.withLogNowAt("cq.log.old");
    EXPECT_EQ(moved.code(), 112);
    EXPECT_EQ(moved.message(), "I/O error 112");
    EXPECT_TRUE(moved.hasMessageOfCode());
    EXPECT_EQ(moved.systemDescription(), "No space left on device");
    EXPECT_EQ(moved.logNowAt(), "cq.log.old");
    EXPECT_STREQ(moved.what(), "I/O error 112");
    EXPECT_EQ(full.logNowAt(), "");
    EXPECT_STREQ(full.what(), "I/O error 112");

    const EInOutError named = EInOutError::inOwnWords(
        5, EInOutError::Words{"The log and its backup ", "b.old", " are one"});
    EXPECT_EQ(named.message(), "The log and its backup b.old are one");
    EXPECT_EQ(named.words().path, "b.old");
    EXPECT_FALSE(named.hasMessageOfCode());
    EXPECT_STREQ(named.what(), "The log and its backup b.old are one");

    // Own words are the code's only when they are its message.
    EXPECT_FALSE(EInOutError::inOwnWords(32, "Held elsewhere").hasMessageOfCode());
    EXPECT_TRUE(EInOutError::inOwnWords(32, "I/O error 32").hasMessageOfCode());
    EXPECT_EQ(EInOutError::inOwnWords(32, "Held elsewhere").words().path, "");
}

} // namespace
} // namespace zentu
