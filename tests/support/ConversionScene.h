#pragma once

#include "FileIdentity.h"
#include "LogFixtures.h"
#include "TempDir.h"

#include <optional>
#include <string>

namespace zentu::test {

// A log of three records (20m, 30m and 160m, with trailing bytes after them when asked) in a
// fresh folder, with the backup of an earlier run beside it: 500 bytes of 0xEE.
struct ConversionScene {
    explicit ConversionScene(const Bytes &trailing = {});

    // What a conversion leaves at the log's path: the whole records, corrected.
    Bytes corrected() const;

    // What is at a path now: nothing, or its bytes.
    static std::optional<Bytes> contentOf(const std::string &path);
    // Why what is at the log's path and the backup path breaks the promise of a conversion, or
    // "" when it keeps it: the log's path holds the log as it was or the corrected log, never
    // nothing; the backup path the old backup or the log as it was; and the log as it was is at
    // one of the two.
    std::string brokenPromise(const std::optional<Bytes> &atLog,
                              const std::optional<Bytes> &atBackup) const;
    // The same for what is there now. The log and the old backup are known by their identity,
    // so that neither is opened: an open of the log while a conversion has it to itself would
    // wait for the conversion.
    std::string brokenPromise() const;

    TempDir dir;
    std::string log = dir.file("cq.log");
    std::string backup = log + ".old";
    Bytes original;
    Bytes oldBackup = Bytes(500, 0xEE);

    // What is at a path now, the log and the old backup known by their identity, so that
    // neither is opened.
    std::optional<Bytes> contentAt(const std::string &path) const;

private:
    std::optional<FileIdentity> m_logFile;
    std::optional<FileIdentity> m_oldBackupFile;
};

} // namespace zentu::test
