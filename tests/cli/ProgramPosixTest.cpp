// Runs the built companion as a process with its standard streams and signals set up as a shell
// or a desktop would: closed, full, broken, or a signal in the middle of a copy.
#include "LogFixtures.h"
#include "SampleLog.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace zentu {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

std::string text(const fs::path &path) {
    const Bytes bytes = test::readFile(path.string());
    return {bytes.begin(), bytes.end()};
}

// True when both files hold the same bytes; read in pieces, for large logs.
bool sameBytes(const fs::path &a, const fs::path &b) {
    std::ifstream left(a, std::ios::binary), right(b, std::ios::binary);
    if (!left || !right || fs::file_size(a) != fs::file_size(b))
        return false;
    std::vector<char> x(1 << 20), y(1 << 20);
    while (left && right) {
        left.read(x.data(), static_cast<std::streamsize>(x.size()));
        right.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (left.gcount() != right.gcount() ||
            !std::equal(x.begin(), x.begin() + left.gcount(), y.begin()))
            return false;
    }
    return true;
}

// The names in dir that are none of the expected ones.
std::vector<std::string> namesBut(const fs::path &dir,
                                  std::initializer_list<std::string> expected) {
    std::vector<std::string> rest;
    for (const auto &entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            rest.push_back(name);
    }
    return rest;
}

// How the program ended.
struct Ending {
    std::optional<int> exitStatus;
    std::optional<int> signal;
};

// The companion started in dir with arguments; its standard streams are set up by setUp, and by
// default go to files beside dir (read back with out() and err()).
class Program {
public:
    using SetUp = std::function<void(posix_spawn_file_actions_t &)>;

    // launcher, when given, is a program and its first arguments that start the companion, as
    // in {"prlimit", "--fsize=1000", "--"}; it is looked up in the PATH.
    Program(const test::TempDir &dir, const std::vector<std::string> &arguments,
            const SetUp &setUp = {}, const std::vector<std::string> &launcher = {})
        : m_outPath(dir.path().string() + ".out"), m_errPath(dir.path().string() + ".err") {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_outPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_errPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (setUp)
            setUp(actions);
        std::vector<char *> argv;
        for (const std::string &part : launcher)
            argv.push_back(const_cast<char *>(part.c_str()));
        argv.push_back(const_cast<char *>(ZENTU_PROGRAM));
        for (const std::string &argument : arguments)
            argv.push_back(const_cast<char *>(argument.c_str()));
        argv.push_back(nullptr);
        // The stop signals as a terminal gives them, whatever this test was started with.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&stopSignals, signal);
        posix_spawnattr_setsigdefault(&attributes, &stopSignals);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        const int started =
            posix_spawnp(&m_pid, argv[0], &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (started != 0)
            throw std::runtime_error("cannot start " ZENTU_PROGRAM);
    }
    ~Program() {
        if (!m_ending) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
        fs::remove(m_outPath);
        fs::remove(m_errPath);
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    pid_t pid() const { return m_pid; }
    // True once the program has ended (and then it is reaped).
    bool ended() {
        if (m_ending)
            return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
            return false;
        m_ending = endingOf(status);
        return true;
    }
    Ending wait() {
        if (!m_ending) {
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_ending = endingOf(status);
        }
        return *m_ending;
    }
    std::string out() const { return text(m_outPath); }
    std::string err() const { return text(m_errPath); }

private:
    static Ending endingOf(int status) {
        if (WIFEXITED(status))
            return {WEXITSTATUS(status), std::nullopt};
        return {std::nullopt,
                WIFSIGNALED(status) ? std::optional<int>(WTERMSIG(status)) : std::nullopt};
    }

    std::string m_outPath;
    std::string m_errPath;
    pid_t m_pid = -1;
    std::optional<Ending> m_ending;
};

// A sample log and what its conversion must leave, in dir.
struct SampleFiles {
    explicit SampleFiles(const test::TempDir &dir, const std::string &name = "sample",
                         std::uint64_t records = 12, std::uint64_t trailing = 5)
        : original(dir.path().string() + "." + name + ".original"),
          corrected(dir.path().string() + "." + name + ".corrected") {
        sample::writeSampleLog(original, records, trailing, false);
        sample::writeSampleLog(corrected, records, trailing, true);
    }
    ~SampleFiles() {
        fs::remove(original);
        fs::remove(corrected);
    }
    void placeAt(const fs::path &path) const {
        fs::copy_file(original, path, fs::copy_options::overwrite_existing);
    }
    std::string original;
    std::string corrected;
};

// Standard output to the full device, or to a pipe whose reader has gone.
void toFullDevice(posix_spawn_file_actions_t &actions) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
}

TEST(ProgramPosixTest, AFailedWriteToStandardOutputIsToldWithStatusOne) {
    test::TempDir dir;
    const SampleFiles sample(dir);
    int brokenPipe[2];
    ASSERT_EQ(::pipe(brokenPipe), 0);
    ::close(brokenPipe[0]);
    const Program::SetUp toBrokenPipe = [&](posix_spawn_file_actions_t &actions) {
        posix_spawn_file_actions_adddup2(&actions, brokenPipe[1], STDOUT_FILENO);
    };

    const struct {
        const char *name;
        Program::SetUp setUp;
        const char *cause;
    } sinks[] = {{"/dev/full", toFullDevice, "No space left on device"},
                 {"a closed pipe", toBrokenPipe, "Broken pipe"}};
    const std::vector<std::vector<std::string>> commands = {
        {"a.log", "b.log"}, {"--check", "a.log"}, {"--help"}, {"--version"}};
    for (const auto &sink : sinks) {
        for (const auto &arguments : commands) {
            SCOPED_TRACE(std::string(sink.name) + ", " + arguments[0]);
            sample.placeAt(dir.path() / "a.log");
            sample.placeAt(dir.path() / "b.log");
            fs::remove(dir.path() / "a.log.old");

            Program program(dir, arguments, sink.setUp);
            const Ending ending = program.wait();

            EXPECT_EQ(ending.exitStatus, 1);
            EXPECT_EQ(program.err(),
                      std::string("convert-from-zentu: write error: ") + sink.cause + "\n");
            if (arguments[0] == "a.log") {
                // The log was converted; no later log is begun once its line is lost.
                EXPECT_TRUE(sameBytes(dir.path() / "a.log", sample.corrected));
                EXPECT_TRUE(sameBytes(dir.path() / "a.log.old", sample.original));
                EXPECT_TRUE(sameBytes(dir.path() / "b.log", sample.original));
                EXPECT_FALSE(fs::exists(dir.path() / "b.log.old"));
            }
        }
    }
    ::close(brokenPipe[1]);
}

// A descriptor 0, 1 or 2 that is closed must not become the log's or its backup's, or what the
// companion prints would be written into them.
TEST(ProgramPosixTest, ClosedStandardDescriptorsNeverReachALog) {
    test::TempDir dir;
    const SampleFiles sample(dir);
    const struct {
        const char *name; // as a shell writes it
        std::vector<int> closed;
        int exitStatus;
        const char *err;
    } cases[] = {
        {">&-", {STDOUT_FILENO}, 1, "convert-from-zentu: write error: Bad file descriptor\n"},
        {"<&- 2>&-", {STDIN_FILENO, STDERR_FILENO}, 0, ""},
        {"<&- >&- 2>&-", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sample.placeAt(dir.path() / "cs.log");
        fs::remove(dir.path() / "cs.log.old");

        Program program(dir, {"cs.log"}, [&](posix_spawn_file_actions_t &actions) {
            for (const int fd : c.closed)
                posix_spawn_file_actions_addclose(&actions, fd);
        });

        EXPECT_EQ(program.wait().exitStatus, c.exitStatus);
        EXPECT_TRUE(sameBytes(dir.path() / "cs.log.old", sample.original));
        EXPECT_TRUE(sameBytes(dir.path() / "cs.log", sample.corrected));
        const bool outOpen = std::find(c.closed.begin(), c.closed.end(), 1) == c.closed.end();
        EXPECT_EQ(program.out(), outOpen ? "cs.log: All right!\n" : "");
        const bool errOpen = std::find(c.closed.begin(), c.closed.end(), 2) == c.closed.end();
        EXPECT_EQ(program.err(), errOpen ? c.err : "");
        EXPECT_EQ(namesBut(dir.path(), {"cs.log", "cs.log.old"}), std::vector<std::string>{});
    }
}

TEST(ProgramPosixTest, TellsWhyALogCouldNotBeConverted) {
    test::TempDir dir;
    fs::create_symlink("loop.log", dir.path() / "loop.log");
    Program program(dir, {"loop.log", "a\nb.log"});
    EXPECT_EQ(program.wait().exitStatus, 1);
    EXPECT_EQ(program.out(), "");
    EXPECT_EQ(program.err(), "loop.log: I/O error 1921 (Too many levels of symbolic links).\n"
                             "'a'$'\\n''b.log': File not found.\n");
}

// SIGINT, SIGTERM and SIGHUP at the start, in the middle and at the end of the copy of a large
// log: the companion ends by the signal, the log is as it was at its path, no temporary file is
// left, and the next log on the command line is not begun. SIGKILL, which nothing can catch,
// leaves nothing behind either: the corrected log has no name while it is written.
TEST(ProgramPosixTest, ASignalDuringTheCopyPutsTheLogBackAndEndsTheProcess) {
    test::TempDir dir;
    constexpr std::uint64_t Records = 100'000'000 / sample::RecordSize;
    const SampleFiles large(dir, "large", Records, 100);
    const SampleFiles small(dir, "small", 3, 0);
    const fs::path log = dir.path() / "big.log";
    const fs::path next = dir.path() / "next.log";
    const std::uint64_t wholeSize = Records * sample::RecordSize;

    // The corrected log the companion writes, once the copy has begun: a file of the log's
    // folder without a name, or with a temporary one, that it has open.
    const auto corrected = [&](pid_t pid) -> std::optional<fs::path> {
        std::error_code ignored;
        const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
        for (const auto &entry : fs::directory_iterator(descriptors, ignored)) {
            const std::string target = fs::read_symlink(entry.path(), ignored).string();
            const std::string folder = dir.path().string() + "/";
            if (target.starts_with(folder + "#") || target.starts_with(folder + "big.log.~"))
                return entry.path();
        }
        return std::nullopt;
    };
    const struct {
        const char *moment;
        std::uint64_t copied; // bytes in the corrected log before the signal is sent
    } moments[] = {{"start", 0}, {"middle", wholeSize / 2}, {"end", wholeSize / 100 * 99}};

    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
        for (const auto &moment : moments) {
            SCOPED_TRACE(std::string(moment.moment) + ", " + strsignal(signal));
            large.placeAt(log);
            small.placeAt(next);

            Program program(dir, {"big.log", "next.log"});
            bool sent = false;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!sent && !program.ended() && std::chrono::steady_clock::now() < deadline) {
                std::error_code ignored;
                const auto copy = corrected(program.pid());
                if (copy && fs::file_size(*copy, ignored) >= moment.copied && !ignored) {
                    sent = ::kill(program.pid(), signal) == 0;
                } else {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            }
            ASSERT_TRUE(sent) << "the copy ended before the signal could be sent";
            const Ending ending = program.wait();

            EXPECT_EQ(ending.signal, signal);
            EXPECT_EQ(program.out(), "");
            EXPECT_EQ(program.err(), signal == SIGKILL
                                         ? ""
                                         : "big.log: Interrupted; the log was left as it was.\n");
            EXPECT_TRUE(sameBytes(log, large.original));
            EXPECT_EQ(namesBut(dir.path(), {"big.log", "next.log"}), std::vector<std::string>{});
            EXPECT_TRUE(sameBytes(next, small.original));
        }
    }
}

// Once the log is converted, the companion prints its line; blocked there on a full pipe that
// nobody reads, it ends at SIGINT, SIGTERM or SIGHUP as any program does, with the log
// converted and the next one not begun.
TEST(ProgramPosixTest, ASignalEndsTheProgramWhileItsOutputIsBlocked) {
    test::TempDir dir;
    const SampleFiles sample(dir);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        sample.placeAt(dir.path() / "a.log");
        sample.placeAt(dir.path() / "b.log");
        fs::remove(dir.path() / "a.log.old");
        int full[2];
        ASSERT_EQ(::pipe2(full, O_CLOEXEC), 0);
        ASSERT_EQ(::fcntl(full[1], F_SETFL, O_NONBLOCK), 0);
        // Large writes first, then single bytes for what room is left.
        const std::vector<char> filler(4096, 'x');
        for (const std::size_t size : {filler.size(), std::size_t{1}}) {
            while (::write(full[1], filler.data(), size) > 0) {
            }
            ASSERT_EQ(errno, EAGAIN);
        }
        ASSERT_EQ(::fcntl(full[1], F_SETFL, 0), 0);

        Program program(dir, {"a.log", "b.log"}, [&](posix_spawn_file_actions_t &actions) {
            posix_spawn_file_actions_adddup2(&actions, full[1], STDOUT_FILENO);
        });
        ::close(full[1]);
        // Sent only once the program waits in its write to the pipe, the conversion done: a
        // signal during the conversion is a stop request, which ends it only after its output.
        const std::string waitChannel = "/proc/" + std::to_string(program.pid()) + "/wchan";
        const auto blockedOnThePipe = [&] {
            std::ifstream channel(waitChannel);
            std::string function;
            channel >> function;
            return function.find("pipe_write") != std::string::npos;
        };
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!blockedOnThePipe() && !program.ended() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_FALSE(program.ended()) << "the program did not wait on its output";
        ASSERT_TRUE(blockedOnThePipe()) << "the program never waited on its output";

        ASSERT_EQ(::kill(program.pid(), signal), 0);
        deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!program.ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(program.ended()) << "the signal did not end the program";
        // A reader that goes lets the write of a program that lived on fail.
        ::close(full[0]);
        const Ending ending = program.wait();

        EXPECT_EQ(ending.signal, signal);
        EXPECT_TRUE(sameBytes(dir.path() / "a.log", sample.corrected));
        EXPECT_TRUE(sameBytes(dir.path() / "a.log.old", sample.original));
        EXPECT_TRUE(sameBytes(dir.path() / "b.log", sample.original));
        EXPECT_EQ(namesBut(dir.path(), {"a.log", "a.log.old", "b.log"}),
                  std::vector<std::string>{});
    }
}

// A file-size limit (ulimit -f, RLIMIT_FSIZE) below the log's size is a write failure with its
// reason, like a full disk: "Error!", the log as it was, nothing left behind, and the next log
// is tried. The limit falls on a record's end (the next write is refused outright) or inside a
// record (a write takes part of it).
TEST(ProgramPosixTest, AFileSizeLimitIsAWriteFailure) {
    test::TempDir dir;
    const SampleFiles sample(dir, "sample", 100, 5);
    for (const std::uint64_t limit : {64 * sample::RecordSize, sample::RecordSize + 200}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        sample.placeAt(dir.path() / "a.log");
        sample.placeAt(dir.path() / "b.log");

        Program program(dir, {"a.log", "b.log"}, {},
                        {"prlimit", "--fsize=" + std::to_string(limit), "--"});
        const Ending ending = program.wait();

        EXPECT_EQ(ending.exitStatus, 1);
        EXPECT_EQ(program.out(), "a.log: Error!\nb.log: Error!\n");
        EXPECT_EQ(program.err(), "a.log: I/O error 223 (File too large).\n"
                                 "b.log: I/O error 223 (File too large).\n");
        EXPECT_TRUE(sameBytes(dir.path() / "a.log", sample.original));
        EXPECT_TRUE(sameBytes(dir.path() / "b.log", sample.original));
        EXPECT_EQ(namesBut(dir.path(), {"a.log", "b.log"}), std::vector<std::string>{});
    }
}

} // namespace
} // namespace zentu
