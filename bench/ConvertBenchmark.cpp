// Times the companion converting a large log against a bare loop of one read and one write
// per record on the same data, and its --check of that log against cat reading it; compares
// the companion's peak memory for a small and a large log, for both.
#include "LogRecord.h"
#include "SampleLog.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string &what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The project's sample log of size bytes: whole records of mixed labels, in and out of the
// table, and the rest of size as trailing bytes; synced, so that its writing back does not fall
// into a timed run.
void generateLog(const std::string &path, std::uint64_t size) {
    zentu::sample::writeSampleLog(path, size / zentu::LogRecordSize, size % zentu::LogRecordSize,
                                  false);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0)
        fail("sync " + path);
}

struct ChildRun {
    double seconds;
    long maxRssKiB;
};

// Runs argv (a program and its arguments) as a child process, with its standard output
// discarded; it must succeed.
ChildRun runChild(const std::vector<std::string> &arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        errno = spawned;
        fail("start " + arguments[0]);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        fail("wait for " + arguments[0]);
    const auto end = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(arguments[0] + " failed on " + arguments.back());
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

// Runs program on log as a child process, with its standard output discarded.
ChildRun runCompanion(const std::string &program, const std::string &log) {
    return runChild({program, log});
}

// The least a conversion can cost: the log copied to a new file one 312-byte read and write at
// a time, then the new file and its folder synced, as the companion does.
double runBareLoop(const std::string &log, const std::string &folder) {
    const std::string copy = log + ".bare";
    const auto start = Clock::now();
    const int in = ::open(log.c_str(), O_RDWR | O_CLOEXEC);
    const int out = ::open(copy.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (in < 0 || out < 0)
        fail("open " + log);
    zentu::LogRecord record{};
    for (;;) {
        const ssize_t n = ::read(in, record.data(), record.size());
        if (n < 0)
            fail("read " + log);
        if (n < static_cast<ssize_t>(record.size()))
            break;
        if (::write(out, record.data(), record.size()) != static_cast<ssize_t>(record.size()))
            fail("write " + copy);
    }
    if (::fsync(out) != 0)
        fail("sync " + copy);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0)
        fail("sync " + folder);
    ::close(dir);
    ::close(in);
    ::close(out);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

template <typename T>
T median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void usage() {
    std::cerr << "Usage: convert-benchmark [--program PATH] [--dir FOLDER] [--size BYTES] "
                 "[--repetitions N]\n";
}

} // namespace

int main(int argc, char *argv[]) {
    std::string program = ZENTU_DEFAULT_PROGRAM;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::uint64_t largeSize = 100000000;
    int repetitions = 5;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        if (option == "--program")
            program = argv[++i];
        else if (option == "--dir")
            base = argv[++i];
        else if (option == "--size")
            largeSize = std::max<std::uint64_t>(1, std::strtoull(argv[++i], nullptr, 10));
        else if (option == "--repetitions")
            repetitions = std::max(1, std::atoi(argv[++i]));
        else {
            usage();
            return 2;
        }
    }

    std::string folderTemplate = (base / "zentu-bench-XXXXXX").string();
    if (!::mkdtemp(folderTemplate.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path folder = folderTemplate;
    int result = 0;
    try {
        constexpr std::uint64_t SmallSize = 1000000;
        const std::string small = (folder / "small.log").string();
        const std::string large = (folder / "large.log").string();
        generateLog(small, SmallSize);
        generateLog(large, largeSize);

        std::vector<double> companionTimes, bareTimes, checkTimes, catTimes;
        std::vector<long> smallRss, largeRss, checkSmallRss, checkLargeRss;
        for (int i = 0; i < repetitions; ++i) {
            // Alternating the order keeps a warmer cache from favouring one side.
            if (i % 2 == 0)
                bareTimes.push_back(runBareLoop(large, folder.string()));
            const ChildRun run = runCompanion(program, large);
            companionTimes.push_back(run.seconds);
            largeRss.push_back(run.maxRssKiB);
            if (i % 2 != 0)
                bareTimes.push_back(runBareLoop(large, folder.string()));
            smallRss.push_back(runCompanion(program, small).maxRssKiB);

            // --check of the same log, in the page cache by now, against cat reading it.
            if (i % 2 == 0)
                catTimes.push_back(runChild({"cat", large}).seconds);
            const ChildRun check = runChild({program, "--check", large});
            checkTimes.push_back(check.seconds);
            checkLargeRss.push_back(check.maxRssKiB);
            if (i % 2 != 0)
                catTimes.push_back(runChild({"cat", large}).seconds);
            checkSmallRss.push_back(runChild({program, "--check", small}).maxRssKiB);
        }

        const double companion = median(companionTimes);
        const double bare = median(bareTimes);
        const double ratio = companion / bare;
        const long rssSmall = median(smallRss);
        const long rssLarge = median(largeRss);
        const long rssDifference = rssLarge - rssSmall;
        std::cout << std::fixed << std::setprecision(3) << "program:     " << program << '\n'
                  << "folder:      " << folder.string() << '\n'
                  << "log:         " << largeSize << " bytes, " << largeSize / zentu::LogRecordSize
                  << " records, median of " << repetitions << " runs\n"
                  << "companion:   " << companion << " s\n"
                  << "bare loop:   " << bare << " s\n"
                  << std::setprecision(2) << "ratio:       " << ratio
                  << (ratio <= 1.05 ? "  (goal at most 1.05: met)"
                                    : "  (goal at most 1.05: MISSED)")
                  << '\n'
                  << "peak memory: " << rssSmall << " KiB for " << SmallSize << " bytes, "
                  << rssLarge << " KiB for " << largeSize << " bytes, difference " << rssDifference
                  << " KiB"
                  << (std::labs(rssDifference) <= 1024 ? "  (goal at most 1024: met)"
                                                       : "  (goal at most 1024: MISSED)")
                  << '\n';

        const double check = median(checkTimes);
        const double cat = median(catTimes);
        const double checkRatio = check / cat;
        const long checkRssSmall = median(checkSmallRss);
        const long checkRssLarge = median(checkLargeRss);
        const long checkRssDifference = checkRssLarge - checkRssSmall;
        std::cout << std::setprecision(3) << "--check:     " << check << " s\n"
                  << "cat:         " << cat << " s\n"
                  << std::setprecision(2) << "ratio:       " << checkRatio
                  << (checkRatio <= 1.5 ? "  (goal at most 1.5: met)"
                                        : "  (goal at most 1.5: MISSED)")
                  << '\n'
                  << "peak memory: " << checkRssSmall << " KiB for " << SmallSize << " bytes, "
                  << checkRssLarge << " KiB for " << largeSize << " bytes, difference "
                  << checkRssDifference << " KiB"
                  << (std::labs(checkRssDifference) <= 1024 ? "  (goal at most 1024: met)"
                                                            : "  (goal at most 1024: MISSED)")
                  << '\n';
    } catch (const std::exception &error) {
        std::cerr << "convert-benchmark: " << error.what() << '\n';
        result = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
