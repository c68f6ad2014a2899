/*
 * Builds and recognises the names used beside a log, and refuses paths that cannot serve.
 * Temporary and spare names come from an attempt number turned into base 36 digits, and
 * underFreeName walks those numbers from a random start. Its make callback both claims a name and
 * reports it taken, so no gap opens between a test and the claim.
 */
#include "LogPath.h"

#include "EInOutError.h"
#include "IoErrorCode.h"

#include <random>
#include <string_view>

namespace zentu {

namespace {

// How many temporary names are tried before giving up.
constexpr unsigned TemporaryNameAttempts = 64;

} // namespace

std::string backupPathOf(const std::string &logPath) {
    return logPath + ".old";
}

namespace {

constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
// The terminating zero is not a digit, which leaves 36.
constexpr unsigned Base = sizeof Digits - 1;

} // namespace

std::string temporaryPathOf(const std::string &logPath, unsigned attempt) {
    // Keeps both indexes in range for any number: 1300 wraps at 1296 to 4 and gives ".~04".
    attempt %= Base * Base;
    return logPath + ".~" + Digits[attempt / Base] + Digits[attempt % Base];
}

std::string sparePathOf(const std::string &logPath, unsigned attempt) {
    // Just 36 names exist, so a long search meets them again: attempts 1 and 37 both give ".~-1".
    return logPath + ".~-" + Digits[attempt % Base];
}

namespace {

std::string underFreeName(const std::string &logPath,
                          std::string (*nameOf)(const std::string &, unsigned),
                          const std::function<void(const std::string &)> &make) {
    const unsigned first = std::random_device{}();
    for (unsigned attempt = 0;; ++attempt) {
        // The sum may wrap past the largest unsigned value, which is well defined and only jumps
        // to another name.
        const std::string path = nameOf(logPath, first + attempt);
        try {
            make(path);
            return path;
        } catch (const EInOutError &error) {
            // Attempts count from 0, so the failure at attempt 63, the 64th, is passed on.
            if (error.code() != IoErrorCode::AlreadyExists || attempt + 1 >= TemporaryNameAttempts)
                throw;
        }
    }
}

} // namespace

std::string underFreeTemporaryName(const std::string &logPath,
                                   const std::function<void(const std::string &)> &make) {
    return underFreeName(logPath, temporaryPathOf, make);
}

std::string underFreeSpareName(const std::string &logPath,
                               const std::function<void(const std::string &)> &make) {
    return underFreeName(logPath, sparePathOf, make);
}

bool isSparePathOf(const std::string &logPath, const std::string &path) {
    const std::string_view digits(Digits, Base);
    // The length is tested first, so that compare and back stay inside the path.
    return path.size() == logPath.size() + 4 && path.starts_with(logPath) &&
           path.compare(logPath.size(), 3, ".~-") == 0 &&
           digits.find(path.back()) != std::string_view::npos;
}

EInOutError logIsItsBackup(const std::string &backupPath) {
    return EInOutError::inOwnWords(
        IoErrorCode::AccessDenied,
        EInOutError::Words{"The log and its backup ", backupPath, " are one file"});
}

// The digits hold no '-', so a spare name such as ".~-a" fails here and no path fits both
// patterns.
bool isTemporaryPathOf(const std::string &logPath, const std::string &path) {
    const std::string_view digits(Digits, Base);
    return path.size() == logPath.size() + 4 && path.starts_with(logPath) &&
           path.compare(logPath.size(), 2, ".~") == 0 &&
           digits.find(path[path.size() - 2]) != std::string_view::npos &&
           digits.find(path[path.size() - 1]) != std::string_view::npos;
}

void checkLogPath(const std::string &logPath, LogPathUse use, FileSystem &fileSystem) {
    if (logPath.empty())
        throw EInOutError::ofCode(IoErrorCode::FileNotFound);
    if (logPath.find('\0') != std::string::npos)
        throw EInOutError::ofCode(IoErrorCode::InvalidFilename);
    if (!fileSystem.pathFits(logPath))
        throw EInOutError::ofCode(IoErrorCode::InvalidFilename);
    // Tested after the log's own path, so that the message blames the backup's name only when the
    // log's fits.
    if (use == LogPathUse::Conversion && !fileSystem.pathFits(backupPathOf(logPath)))
        throw EInOutError::inOwnWords(
            IoErrorCode::InvalidFilename,
            EInOutError::Words{EInOutError::messageForCode(IoErrorCode::InvalidFilename) +
                                   ": the name of its backup ",
                               backupPathOf(logPath), " would be too long"});
}

} // namespace zentu
