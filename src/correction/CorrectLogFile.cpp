#include "CorrectLogFile.h"

#include "Conversion.h"
#include "LogPath.h"

namespace zentu {

CorrectionResult CorrectLogFile(const std::string &logPath, const ShowMessage &showMessage,
                                FileSystem &fileSystem) {
    checkLogPath(logPath, LogPathUse::Conversion, fileSystem);
    // A log reached through a symbolic link is converted where it is, as an editor that writes
    // through the link would: the link stays, and the backup goes beside the file.
    const std::string converted = fileSystem.followLinks(logPath);
    if (converted != logPath)
        checkLogPath(converted, LogPathUse::Conversion, fileSystem);
    Conversion conversion(fileSystem, converted, logPath);
    return conversion.run(showMessage);
}

} // namespace zentu
