// Times the companion's --check of a large log against cat reading it, in pairs, and the
// companion converting that log against a bare loop of one read and one write per record on the
// same data; compares the companion's peak memory for a small and a large log, for both.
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

// The goals of the ratios hold for a log of 1 GB; on a smaller one, start-up and noise weigh too
// much for a ratio to tell anything, and none is judged.
constexpr std::uint64_t JudgedSize = 1000000000;

std::string verdict(bool judged, bool met) {
    return !judged ? "not judged: log under 1 GB" : met ? "met" : "MISSED";
}

void usage() {
    std::cerr << "Usage: convert-benchmark [--program PATH] [--dir FOLDER] [--size BYTES] "
                 "[--repetitions N] [--pairs N]\n";
}

} // namespace

int main(int argc, char *argv[]) {
    std::string program = ZENTU_DEFAULT_PROGRAM;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    std::uint64_t largeSize = JudgedSize;
    int repetitions = 5;
    int pairs = 21;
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
        else if (option == "--pairs")
            pairs = std::max(1, std::atoi(argv[++i]));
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
    const bool judged = largeSize >= JudgedSize;
    int result = 0;
    try {
        constexpr std::uint64_t SmallSize = 1000000;
        const std::string small = (folder / "small.log").string();
        const std::string large = (folder / "large.log").string();
        generateLog(small, SmallSize);
        generateLog(large, largeSize);

        // --check against cat first, while the log holds its mix of bands; a conversion leaves
        // every record of the table at its edge. The first two pairs are not counted: pages just
        // written are slower to read a second time, when the system moves them to its active
        // list, and that must fall on neither side. In each pair the other side goes first.
        std::vector<double> checkTimes, catTimes, checkRatios;
        std::vector<long> checkSmallRss, checkLargeRss;
        for (int i = -2; i < pairs; ++i) {
            double cat = 0;
            if (i % 2 != 0)
                cat = runChild({"cat", large}).seconds;
            const ChildRun check = runChild({program, "--check", large});
            if (i % 2 == 0)
                cat = runChild({"cat", large}).seconds;
            if (i < 0)
                continue;
            checkTimes.push_back(check.seconds);
            catTimes.push_back(cat);
            checkRatios.push_back(check.seconds / cat);
            checkLargeRss.push_back(check.maxRssKiB);
            checkSmallRss.push_back(runChild({program, "--check", small}).maxRssKiB);
        }

        std::vector<double> companionTimes, bareTimes;
        std::vector<long> smallRss, largeRss;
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
        }

        const double check = median(checkTimes);
        const double cat = median(catTimes);
        const double checkRatio = median(checkRatios);
        const long checkRssSmall = median(checkSmallRss);
        const long checkRssLarge = median(checkLargeRss);
        const long checkRssDifference = checkRssLarge - checkRssSmall;
        std::cout << std::fixed << std::setprecision(3) << "program:     " << program << '\n'
                  << "folder:      " << folder.string() << '\n'
                  << "log:         " << largeSize << " bytes, " << largeSize / zentu::LogRecordSize
                  << " records, in the page cache\n"
                  << "goals (the ratios judged on a log of 1 GB or more only):\n"
                  << "  --check at most 1.10 times cat (median of the ratios of the pairs)\n"
                  << "  a conversion at most 1.05 times the bare loop (ratio of the medians)\n"
                  << "  the peak memory of each within 1024 KiB for both logs\n"
                  << "--check:     " << check << " s, median of " << pairs
                  << " runs in pairs with cat\n"
                  << "cat:         " << cat << " s\n"
                  << std::setprecision(2) << "ratio:       " << checkRatio
                  << " median of the pairs' ratios, " << check / cat
                  << " ratio of medians  (goal at most 1.10: "
                  << verdict(judged, checkRatio <= 1.10) << ")\n"
                  << "peak memory: " << checkRssSmall << " KiB for " << SmallSize << " bytes, "
                  << checkRssLarge << " KiB for " << largeSize << " bytes, difference "
                  << checkRssDifference << " KiB  (goal at most 1024: "
                  << verdict(true, std::labs(checkRssDifference) <= 1024) << ")\n";

        const double companion = median(companionTimes);
        const double bare = median(bareTimes);
        const double ratio = companion / bare;
        const long rssSmall = median(smallRss);
        const long rssLarge = median(largeRss);
        const long rssDifference = rssLarge - rssSmall;
        std::cout << std::setprecision(3) << "companion:   " << companion << " s, median of "
                  << repetitions << " runs\n"
                  << "bare loop:   " << bare << " s\n"
                  << std::setprecision(2) << "ratio:       " << ratio
                  << "  (goal at most 1.05: " << verdict(judged, ratio <= 1.05) << ")\n"
                  << "peak memory: " << rssSmall << " KiB for " << SmallSize << " bytes, "
                  << rssLarge << " KiB for " << largeSize << " bytes, difference " << rssDifference
                  << " KiB  (goal at most 1024: " << verdict(true, std::labs(rssDifference) <= 1024)
                  << ")\n";
    } catch (const std::exception &error) {
        std::cerr << "convert-benchmark: " << error.what() << '\n';
        result = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return result;
}
