/*
 * Puts a log and an older backup on disk and judges whether what a conversion left there is
 * acceptable. The constructor writes both files and remembers their identities; contentAt() uses
 * these to tell which known content a path leads to, and brokenPromise() checks the contents at
 * the two paths, first each alone and then together.
 */
#include "ConversionScene.h"

#include "EInOutError.h"
#include "FileSystem.h"

#include <filesystem>

namespace zentu::test {

namespace {

// Which file a path leads to, asked without reading it.
std::optional<FileIdentity> identityOf(const std::string &path) {
    try {
        return systemFileSystem().identityOf(path);
    } catch (const EInOutError &) {
        // An error counts as no file, so brokenPromise() then reports nothing at that path.
        return std::nullopt;
    }
}

std::vector<LogRecord> records() {
    return {
        makeRecord("20m", 14250000.0, 1),
        makeRecord("30m", 10120000.0, 2),
        makeRecord("160m", 1840000.0, 3),
    };
}

} // namespace

ConversionScene::ConversionScene(const Bytes &trailing) : original(makeLog(records(), trailing)) {
    writeFile(log, original);
    writeFile(backup, oldBackup);
    m_logFile = identityOf(log);
    m_oldBackupFile = identityOf(backup);
}

Bytes ConversionScene::corrected() const {
    // Built without the trailing bytes. Records 0 and 2 get the edge bytes of their band, while
    // record 1, on 30m, stays as it was made.
    Bytes bytes = makeLog(records());
    setFrequencyBytes(bytes, 0, edgeBytesOf("20m"));
    setFrequencyBytes(bytes, 2, edgeBytesOf("160m"));
    return bytes;
}

std::optional<Bytes> ConversionScene::contentOf(const std::string &path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return std::nullopt;
    return readFile(path);
}

std::string ConversionScene::brokenPromise(const std::optional<Bytes> &atLog,
                                           const std::optional<Bytes> &atBackup) const {
    if (!atLog)
        return "nothing at the log's path";
    if (*atLog != original && *atLog != corrected())
        return "a partial or strange log at the log's path";
    if (!atBackup)
        return "nothing at the backup path";
    if (*atBackup != oldBackup && *atBackup != original)
        return "something strange at the backup path";
    // Each path can hold an allowed content and the pair still fail: a corrected log beside the
    // old backup leaves the original nowhere.
    if (*atLog != original && *atBackup != original)
        return "the log is lost";
    return {};
}

std::optional<Bytes> ConversionScene::contentAt(const std::string &path) const {
    const std::optional<FileIdentity> file = identityOf(path);
    if (!file)
        return std::nullopt;
    // file holds a value here, so an identity the constructor could not get matches nothing.
    if (file == m_logFile)
        return original;
    if (file == m_oldBackupFile)
        return oldBackup;
    return contentOf(path);
}

std::string ConversionScene::brokenPromise() const {
    return brokenPromise(contentAt(log), contentAt(backup));
}

} // namespace zentu::test
