#include "CorrectLogFile.h"

#include "Conversion.h"
#include "EInOutError.h"
#include "LogPath.h"

namespace zentu {

CorrectionResult CorrectLogFile(const std::string &logPath, const ShowMessage &showMessage,
                                FileSystem &fileSystem) {
    checkLogPath(logPath, LogPathUse::Conversion, fileSystem);
    // A log reached through a symbolic link is converted where it is, as an editor that writes
    // through the link would: the link stays, and the backup goes beside the file.
    std::string converted = fileSystem.followLinks(logPath);
    if (converted != logPath) {
        // A link that leads nowhere is refused at its own name, with what is beside it; one that
        // leads to the log's own backup is refused as one file with it.
        const std::optional<FileIdentity> target = fileSystem.identityOf(logPath);
        if (!target)
            converted = logPath;
        else if (target == fileSystem.identityOf(backupPathOf(logPath)))
            throw logIsItsBackup(backupPathOf(logPath));
        else
            checkLogPath(converted, LogPathUse::Conversion, fileSystem);
    }
    Conversion conversion(fileSystem, converted, logPath);
    return conversion.run(showMessage);
}

} // namespace zentu
