/*
 * Sets a scene in which another program saves a new version of the log around a conversion, then
 * judges what the conversion left in the folder. The log's identity is taken at construction, so
 * the old file can still be recognised after the save has put another file at its path. The
 * verdict weighs the files against the outcome the conversion reported.
 */
#include "NewVersionScene.h"

#include "CorrectionResult.h"
#include "FileSystem.h"

#include <cstdio>
#include <stdexcept>

namespace zentu::test {

namespace {

// A record of a band the conversion does not change (30 m).
Bytes unchangedRecord() {
    return makeLog({makeRecord("30m", 10130000.0, 4)});
}

Bytes concatenated(Bytes bytes, const Bytes &more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

} // namespace

// The new version is the original plus one record that a conversion leaves alone, so the two
// differ in length whether converted or not.
NewVersionScene::NewVersionScene()
    : newVersion(concatenated(original, unchangedRecord())),
      m_logIdentity(systemFileSystem().identityOf(log)) {}

Bytes NewVersionScene::correctedNewVersion() const {
    return concatenated(corrected(), unchangedRecord());
}

// Writes beside the log and renames over it, so the log's path gets a different file at once, and
// the old one is not rewritten.
void NewVersionScene::saveNewVersion() const {
    const std::string saved = log + ".new";
    writeFile(saved, newVersion);
    if (std::rename(saved.c_str(), log.c_str()) != 0)
        throw std::runtime_error("the new version could not be renamed onto the log");
}

bool NewVersionScene::logHasOtherName() const {
    for (const std::string &name : dir.names()) {
        // Compares identities, not contents, so a mere copy of the old log does not count as
        // another name for it.
        if (name != "cq.log" && systemFileSystem().identityOfName(dir.file(name)) == m_logIdentity)
            return true;
    }
    return false;
}

// Returns the first promise found broken, or an empty text when all hold. The files are read once,
// up front; a missing one, as an empty optional, equals no expected content.
std::string NewVersionScene::brokenPromise(const Conversion &conversion, bool convertedNewVersion,
                                           bool logHadOtherName) const {
    const std::optional<Bytes> atLog = contentOf(log);
    const std::optional<Bytes> atBackup = contentOf(backup);
    const bool allRight = conversion.outcome == CorrectionOutcome::AllRight;
    if (atLog != newVersion && atBackup != newVersion)
        return "the new version is lost";
    if (allRight) {
        // If the new version was converted, it is itself the backup; if not, the conversion dealt
        // with the log before the save, and the backup is the original.
        if (convertedNewVersion) {
            if (atLog != correctedNewVersion() || atBackup != newVersion)
                return "\"All right!\" without the new version converted";
        } else if (atLog != newVersion) {
            return "\"All right!\" without the new version at the log's path";
        } else if (atBackup != original) {
            return "\"All right!\" without the log as it was at the backup path";
        }
    } else if (!convertedNewVersion) {
        if (atLog != newVersion)
            return "a failure did not leave the new version at the log's path";
        // Refused as another program's change.
        if (conversion.errorCode != 32)
            return "not refused with code 32";
    }
    // Asked only if the old log had another name; without one, the save's own rename may already
    // have removed its last name.
    if (logHadOtherName && atLog != original && atBackup != original)
        return "the log as it was is lost";
    // Whatever else is left, the failure names it.
    bool olderBackupTold = allRight || atBackup == oldBackup;
    for (const std::string &name : dir.names()) {
        const std::string path = dir.file(name);
        if (path == log || path == backup)
            continue;
        // After success no leftover is accepted at all; after a failure each one must appear in
        // the message with its full path.
        if (allRight || conversion.errorMessage.find(path) == std::string::npos)
            return "left " + name + " untold";
        olderBackupTold = olderBackupTold || contentOf(path) == oldBackup;
    }
    if (!olderBackupTold)
        return "the older backup is lost";
    return {};
}

} // namespace zentu::test
