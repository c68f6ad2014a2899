#pragma once

#include "ConversionScene.h"
#include "FileIdentity.h"
#include "RunConversion.h"

#include <optional>
#include <string>

namespace zentu::test {

// A conversion scene in which another program saves a new version of the log as an editor
// saves: the whole new version written to LOG.new, then renamed onto LOG.
struct NewVersionScene : ConversionScene {
    NewVersionScene();

    // The log as it was with one more record, one that a conversion leaves as it is.
    Bytes newVersion;
    // What a conversion of the new version leaves at the log's path.
    Bytes correctedNewVersion() const;

    // Saves the new version; throws std::runtime_error when the system refuses.
    void saveNewVersion() const;
    // True when the log as it was has a name in the folder other than the log's path now.
    bool logHasOtherName() const;

    // Why the folder breaks the promise of a conversion that another program saved a new version
    // during, as conversion says it ended, or "" when it keeps it:
    //  - the new version is never lost: it is at the log's path or, where the conversion opened
    //    the new version itself (convertedNewVersion), at the backup path, corrected at the
    //    log's path;
    //  - "All right!" only with the new version at the log's path (a save after the last check
    //    replaces the corrected log, which is that program's choice) or converted;
    //  - a failure leaves the new version at the log's path, where that program saved it, and
    //    is the refusal of a log that another program changed (code 32);
    //  - the log as it was is at the log's path or the backup path, unless the save replaced
    //    its only name (logHadOtherName false);
    //  - the older backup is at the backup path or a name the failure gives, and nothing else
    //    is left that the failure does not name.
    std::string brokenPromise(const Conversion &conversion, bool convertedNewVersion,
                              bool logHadOtherName) const;

private:
    std::optional<FileIdentity> m_logIdentity;
};

} // namespace zentu::test
