#include "LogPath.h"

#include "EInOutError.h"
#include "IoErrorCode.h"

namespace zentu {

std::string backupPathOf(const std::string &logPath) {
    return logPath + ".old";
}

std::string temporaryPathOf(const std::string &logPath, unsigned attempt) {
    constexpr char Digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    constexpr unsigned Base = sizeof Digits - 1;
    attempt %= Base * Base;
    return logPath + ".~" + Digits[attempt / Base] + Digits[attempt % Base];
}

void checkLogPath(const std::string &logPath, LogPathUse use, FileSystem &fileSystem) {
    if (logPath.empty())
        throw EInOutError(IoErrorCode::FileNotFound);
    if (logPath.find('\0') != std::string::npos)
        throw EInOutError(IoErrorCode::InvalidFilename);
    if (!fileSystem.pathFits(logPath))
        throw EInOutError(IoErrorCode::InvalidFilename);
    if (use == LogPathUse::Conversion && !fileSystem.pathFits(backupPathOf(logPath)))
        throw EInOutError(IoErrorCode::InvalidFilename);
}

} // namespace zentu
