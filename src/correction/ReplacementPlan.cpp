/*
 * Turns what the file system can do and what the backup path holds into an ordered list of steps,
 * and puts that list into words. choose first brings the log to LOG.old, then the corrected log to
 * LOG, and tidies up last. It touches no file, so equal facts give equal plans. text numbers the
 * chosen steps and takes their wording from describe.
 */
#include "ReplacementPlan.h"

#include <initializer_list>

namespace zentu {

ReplacementPlan ReplacementPlan::choose(const PlanFacts &facts) {
    const FileSystemCapabilities &can = facts.capabilities;
    ReplacementPlan plan;
    std::vector<PlanStep> &steps = plan.m_steps;
    // One at a time: GCC 12 at -O3 sees an overflow in a vector's insert of a list that is not
    // there.
    const auto add = [&](std::initializer_list<PlanStep> more) {
        for (const PlanStep step : more)
            steps.push_back(step);
    };
    using enum PlanStep;
    // Both are needed: where a second name shows as another file, the identity checks of these
    // steps would refuse the log itself.
    if (can.hardLinks && can.linkIdentities) {
        // The log's name is never empty: the log has two names while the backup's goes to it.
        const bool exchange = can.exchange && can.replacesOpenFiles;
        // The link at LOG.old is the finished backup here, so neither L nor S is used. With an
        // exchange the whole plan is LinkLogAtBackup, SyncFolder, CheckCorrected,
        // CheckLogUnwritten, ExchangeCorrected, SyncFolder, CheckCorrectedInPlace, EndExclusive,
        // RemoveLogName, SyncFolder.
        if (!facts.hasOlderBackup) {
            add({LinkLogAtBackup, SyncFolder, CheckCorrected});
        } else if (exchange) {
            // The exchange keeps the older backup under L: no spare name is needed.
            add({LinkLog, SyncFolder, CheckCorrected, ExchangeBackup, SyncFolder});
        } else if (facts.olderBackupLinks) {
            // S must exist and be durable before ReplaceBackup, which takes LOG.old away from the
            // older backup. The checks come after the sync to stand close to that replacement.
            add({LinkLog, LinkOlderBackup, SyncFolder, CheckCorrected, CheckBackup, ReplaceBackup,
                 SyncFolder});
        } else {
            // An older backup that cannot have two names moves to S, which leaves LOG.old free
            // until L moves there.
            add({MoveOlderBackup, LinkLog, SyncFolder, CheckCorrected, MoveLogLinkToBackup,
                 SyncFolder});
        }
        // Asked after the last sync of the backup's part, while LOG still leads to the log and an
        // undo need not restore that name.
        steps.push_back(CheckLogUnwritten);
        if (!can.replacesOpenFiles)
            steps.push_back(CloseLog);
        if (exchange)
            add({ExchangeCorrected, SyncFolder});
        else
            add({CheckLogInPlace, ReplaceCorrected, SyncFolder});
        // Pairs with CloseLog above: a closed log no longer holds writers off, so its stamp is
        // compared again through LOG.old.
        if (!can.replacesOpenFiles)
            steps.push_back(CheckClosedLogUnwritten);
        add({CheckCorrectedInPlace, EndExclusive});
        // Only the exchange leaves the log at C; ReplaceCorrected uses that name up. It goes after
        // EndExclusive because undoing the exchange needs it.
        if (exchange)
            steps.push_back(RemoveLogName);
    } else {
        // One move after the other: the log's name is empty between the moves of the log and of
        // the corrected log, with the log at the backup's path.
        if (facts.hasOlderBackup)
            add({MoveOlderBackup, SyncFolder});
        // The first CheckCorrected keeps LOG from being emptied for a corrected log that is gone;
        // the second looks again after the sync, right before the move.
        add({CheckCorrected, MoveLog, SyncFolder, CheckLogUnwritten, CheckCorrected, MoveCorrected,
             SyncFolder, CheckCorrectedInPlace, EndExclusive});
    }
    // Removed after EndExclusive, since until then an undo takes the older backup back from S.
    if (facts.hasOlderBackup)
        steps.push_back(RemoveSpare);
    // Makes the removals durable; it follows EndExclusive, so a failure here no longer undoes the
    // replacement.
    steps.push_back(SyncFolder);
    return plan;
}

const char *ReplacementPlan::describe(PlanStep step) {
    switch (step) {
    case PlanStep::LinkLog:
        return "link the log to L, then check that L leads to the log";
    case PlanStep::LinkLogAtBackup:
        return "link the log to LOG.old, which must be free, then check that it leads to the log";
    case PlanStep::LinkOlderBackup:
        return "link the older backup to S";
    case PlanStep::MoveOlderBackup:
        return "move the older backup from LOG.old to S, then check that it moved the older "
               "backup";
    case PlanStep::SyncFolder:
        return "sync the folder";
    case PlanStep::CheckCorrected:
        return "check that C leads to the corrected log";
    case PlanStep::ExchangeBackup:
        return "check that L leads to the log, exchange L and LOG.old, then check that they lead "
               "to the older backup (S from then on) and the log";
    case PlanStep::CheckBackup:
        return "check that LOG.old leads to the older backup and L to the log";
    case PlanStep::ReplaceBackup:
        return "replace LOG.old by L, then check that it leads to the log";
    case PlanStep::MoveLogLinkToBackup:
        return "move L to LOG.old, which must be free, then check that it leads to the log";
    case PlanStep::MoveLog:
        return "move the log from LOG to LOG.old, which must be free, then check that it moved "
               "the log";
    case PlanStep::CheckLogUnwritten:
        return "check that nobody wrote the log since it was read";
    case PlanStep::CloseLog:
        return "close the log";
    case PlanStep::CheckLogInPlace:
        return "check that C leads to the corrected log, and LOG.old and LOG to the log";
    case PlanStep::ExchangeCorrected:
        return "check that C leads to the corrected log, exchange C and LOG, then check that they "
               "lead to the log and the corrected log";
    case PlanStep::ReplaceCorrected:
        return "replace LOG by C";
    case PlanStep::MoveCorrected:
        return "move the corrected log from C to LOG, which must be free";
    case PlanStep::CheckClosedLogUnwritten:
        return "open LOG.old and check that it is the log as it was read";
    case PlanStep::CheckCorrectedInPlace:
        return "check that LOG leads to the corrected log and LOG.old to the log";
    case PlanStep::EndExclusive:
        return "let the log go, undoing everything if another program wants it";
    case PlanStep::RemoveLogName:
        return "remove C if it still leads to the log and LOG.old does too";
    case PlanStep::RemoveSpare:
        return "remove S if it still leads to the older backup";
    }
    // A step added to PlanStep without a case above would end here and get a number without words
    // in text.
    return "";
}

std::string ReplacementPlan::text() const {
    std::string text;
    for (std::size_t i = 0; i < m_steps.size(); ++i)
        text += std::to_string(i + 1) + ". " + describe(m_steps[i]) + "\n";
    return text;
}

} // namespace zentu
