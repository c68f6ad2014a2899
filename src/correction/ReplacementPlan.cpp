/*
 * Turns what a file system can do into an ordered list of steps, and words each step for a reader.
 * With hard links, names are added and replaced; without them, files are moved one after the
 * other. Nothing here touches a file: the list is plain data, and the order in which steps are
 * added is the order in which they are to be run.
 */
#include "ReplacementPlan.h"

#include <initializer_list>

namespace zentu {

ReplacementPlan ReplacementPlan::choose(const FileSystemCapabilities &capabilities,
                                        bool hasOlderBackup) {
    ReplacementPlan plan;
    std::vector<PlanStep> &steps = plan.m_steps;
    const auto add = [&](std::initializer_list<PlanStep> more) {
        for (const PlanStep step : more)
            steps.push_back(step);
    };
    using enum PlanStep;
    if (capabilities.hardLinks) {
        // The log's name is never empty: the log has two names while the backup's goes to it.
        const bool exchange = capabilities.exchange && capabilities.replacesOpenFiles;
        steps.push_back(LinkLog);
        if (hasOlderBackup)
            steps.push_back(LinkOlderBackup);
        // The first sync makes L and S durable before ReplaceBackup takes LOG.old away from the
        // older backup.
        steps.insert(steps.end(),
                     {SyncFolder, CheckCorrected, ReplaceBackup, SyncFolder, CheckLogUnwritten});
        if (!capabilities.replacesOpenFiles)
            steps.push_back(CloseLog);
        // With exchange but without replacesOpenFiles, this is still ReplaceCorrected, and the log
        // is closed before it and checked through LOG.old after it.
        add({exchange ? ExchangeCorrected : ReplaceCorrected, SyncFolder});
        if (!capabilities.replacesOpenFiles)
            steps.push_back(CheckClosedLogUnwritten);
        // C stays a name of the log until EndExclusive has passed, because undoing the exchange
        // swaps C and LOG back.
        add({CheckCorrectedInPlace, EndExclusive});
        if (exchange)
            steps.push_back(RemoveLogName);
    } else {
        // One move after the other: the log's name is empty between the moves of the log and of
        // the corrected log, with the log at the backup's path.
        if (hasOlderBackup)
            add({MoveOlderBackup, SyncFolder});
        // C is checked a second time just before MoveCorrected, while MoveLog can still be undone
        // if the corrected log has gone.
        steps.insert(steps.end(),
                     {CheckCorrected, MoveLog, SyncFolder, CheckLogUnwritten, CheckCorrected,
                      MoveCorrected, SyncFolder, CheckCorrectedInPlace, EndExclusive});
    }
    // S goes only after EndExclusive: until then it is what the undo gives LOG.old back from.
    if (hasOlderBackup)
        steps.push_back(RemoveSpare);
    steps.push_back(SyncFolder);
    return plan;
}

const char *ReplacementPlan::describe(PlanStep step) {
    switch (step) {
    case PlanStep::LinkLog:
        return "link the log to L";
    case PlanStep::LinkOlderBackup:
        return "link the older backup to S";
    case PlanStep::MoveOlderBackup:
        return "move the older backup from LOG.old to S";
    case PlanStep::SyncFolder:
        return "sync the folder";
    case PlanStep::CheckCorrected:
        return "check that C leads to the corrected log";
    case PlanStep::ReplaceBackup:
        return "replace LOG.old by L";
    case PlanStep::MoveLog:
        return "move the log from LOG to LOG.old, then check that it moved the log";
    case PlanStep::CheckLogUnwritten:
        return "check that nobody wrote the log since it was read";
    case PlanStep::CloseLog:
        return "close the log";
    case PlanStep::ExchangeCorrected:
        return "exchange C and LOG, then check that C leads to the log";
    case PlanStep::ReplaceCorrected:
        return "replace LOG by C";
    case PlanStep::MoveCorrected:
        return "move the corrected log from C to LOG";
    case PlanStep::CheckClosedLogUnwritten:
        return "open LOG.old and check that it is the log as it was read";
    case PlanStep::CheckCorrectedInPlace:
        return "check that LOG leads to the corrected log";
    case PlanStep::EndExclusive:
        return "let the log go, undoing everything if another program wants it";
    case PlanStep::RemoveLogName:
        return "remove C, a name of the log";
    case PlanStep::RemoveSpare:
        return "remove S";
    }
    // Each enumerator returns above, so only a value outside the enumeration gets here.
    return "";
}

std::string ReplacementPlan::text() const {
    std::string text;
    for (std::size_t i = 0; i < m_steps.size(); ++i)
        text += std::to_string(i + 1) + ". " + describe(m_steps[i]) + "\n";
    return text;
}

} // namespace zentu
