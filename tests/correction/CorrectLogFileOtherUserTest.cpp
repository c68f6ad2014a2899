// A log of another user, held open by a logger. No lease can be had for another user's file, so
// the conversion looks through the open files of the processes it may see: a logger of the
// converting user is seen and refused, and one it cannot see (another user's) leaves the
// conversion saying that it could not make sure.

#include "BecomeUser.h"
#include "ChildProcess.h"
#include "CorrectLogFile.h"
#include "EInOutError.h"
#include "LogFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zentu {
namespace {

using test::Bytes;

// A logger in a process of its own that keeps the log open, as user (or as root, for nullptr),
// until it goes.
class Logger {
public:
    Logger(const std::string &log, const passwd *user) {
        if (::pipe(m_ready) != 0 || ::pipe(m_release) != 0)
            throw std::runtime_error("pipe failed");
        m_process = std::make_unique<test::ChildProcess>([&] {
            ::close(m_ready[0]);
            ::close(m_release[1]);
            const int fd = (user == nullptr || test::becomeUser(*user))
                               ? ::open(log.c_str(), O_WRONLY | O_APPEND)
                               : -1;
            char byte = fd >= 0 ? 'y' : 'n';
            if (::write(m_ready[1], &byte, 1) != 1 || ::read(m_release[0], &byte, 1) != 0)
                return std::string("not released");
            return std::string("held");
        });
        ::close(m_ready[1]);
        ::close(m_release[0]);
        char byte = 0;
        m_holding = ::read(m_ready[0], &byte, 1) == 1 && byte == 'y';
        ::close(m_ready[0]);
    }
    ~Logger() {
        ::close(m_release[1]);
        m_process->wait();
    }

    bool holding() const { return m_holding; }

private:
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    std::unique_ptr<test::ChildProcess> m_process;
    bool m_holding = false;
};

struct LoggerCase {
    const char *name;
    bool loggerIsConverter; // the logger runs as the converting user, else as the log's owner
    std::string report;
    bool converted;
};

class CorrectLogFileOtherUserTest : public testing::TestWithParam<LoggerCase> {};

TEST_P(CorrectLogFileOtherUserTest, ALoggerHoldingTheLogIsNeverSilentlyCutOff) {
    const LoggerCase c = GetParam();
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        GTEST_SKIP() << "converting another user's log takes root and a user nobody";
    test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    const std::string log = dir.file("cq.log");
    const Bytes original = test::makeLog({test::makeRecord("20m", 14'074'000.0, 1)});
    test::writeFile(log, original);
    // root's log, which the user nobody may write.
    ASSERT_EQ(::chmod(log.c_str(), 0666), 0);

    const Logger logger(log, c.loggerIsConverter ? nobody : nullptr);
    ASSERT_TRUE(logger.holding());
    const std::string report = test::runInChild([&] {
        if (!test::becomeUser(*nobody))
            return std::string("cannot become nobody");
        try {
            std::string shown;
            const CorrectionResult result =
                CorrectLogFile(log, [&](const std::string &text) { shown += text; });
            return shown + (result.otherHoldersUnknown ? " (holders unknown)" : "");
        } catch (const EInOutError &error) {
            return "EInOutError " + std::to_string(error.code()) + ": " + error.what();
        }
    });
    EXPECT_EQ(report, c.report);
    EXPECT_EQ(test::readFile(log) != original, c.converted);
    EXPECT_EQ(std::filesystem::exists(log + ".old"), c.converted);
}

INSTANTIATE_TEST_SUITE_P(Loggers, CorrectLogFileOtherUserTest,
                         testing::Values(LoggerCase{"OfTheConvertingUserIsRefused", true,
                                                    "EInOutError 32: I/O error 32", false},
                                         LoggerCase{"OfAnotherUserIsNotSeen", false,
                                                    "All right! (holders unknown)", true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace zentu
