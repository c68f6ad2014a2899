#include "ReplacementPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

namespace zentu {
namespace {

using enum PlanStep;

std::string architectureNotes() {
    std::ifstream notes(std::string(ZENTU_SOURCE_DIR) + "/docs/architecture.md", std::ios::binary);
    if (!notes)
        return {};
    std::ostringstream text;
    text << notes.rdbuf();
    return text.str();
}

// The architecture notes show each plan as ReplacementPlan::text() prints it.
TEST(ReplacementPlanTest, TheNotesShowEachPlanAsItIs) {
    const std::string notes = architectureNotes();
#ifdef _WIN32
    if (notes.empty())
        GTEST_SKIP() << "the source folder cannot be read from this system";
#endif
    ASSERT_FALSE(notes.empty()) << "docs/architecture.md cannot be read";
    const struct {
        const char *name;
        FileSystemCapabilities capabilities;
    } plans[] = {
        {"Linux: hard links and an exchange",
         {.unnamedFiles = true,
          .hardLinks = true,
          .exchange = true,
          .replacesOpenFiles = true,
          .linkIdentities = true}},
        {"hard links, no exchange (ntfs-3g)",
         {.hardLinks = true, .exchange = false, .replacesOpenFiles = true, .linkIdentities = true}},
        {"no hard links (FAT, exFAT), or links that do not show as one file (sshfs)", {}},
        {"Windows: hard links, no exchange, open files not replaced",
         {.hardLinks = true,
          .exchange = false,
          .replacesOpenFiles = false,
          .linkIdentities = true}},
    };
    for (const auto &plan : plans) {
        const std::string text =
            ReplacementPlan::choose({.capabilities = plan.capabilities, .hasOlderBackup = true})
                .text();
        EXPECT_NE(notes.find("```text\n" + text + "```\n"), std::string::npos) << plan.name << ":\n"
                                                                               << text;
    }
}

bool changesNames(PlanStep step) {
    static const std::set<PlanStep> changing{
        LinkLog,       LinkLogAtBackup,     LinkOlderBackup, MoveOlderBackup,   ExchangeBackup,
        ReplaceBackup, MoveLogLinkToBackup, MoveLog,         ExchangeCorrected, ReplaceCorrected,
        MoveCorrected, RemoveLogName,       RemoveSpare};
    return changing.count(step) > 0;
}

// Steps that only add a name need no earlier change to be durable first.
bool onlyAddsAName(PlanStep step) {
    return step == LinkLog || step == LinkLogAtBackup || step == LinkOlderBackup;
}

// Every set of facts a conversion may choose a plan from.
std::vector<PlanFacts> everyFacts() {
    std::vector<PlanFacts> every;
    for (int bits = 0; bits < 64; ++bits) {
        const auto bit = [&](int n) { return ((bits >> n) & 1) != 0; };
        every.push_back({.capabilities = {.hardLinks = bit(0),
                                          .exchange = bit(1),
                                          .replacesOpenFiles = bit(2),
                                          .linkIdentities = bit(3)},
                         .hasOlderBackup = bit(4),
                         .olderBackupLinks = bit(5)});
    }
    return every;
}

// What every plan keeps, for every file system and with or without an older backup: one point
// after which nothing is undone, with every name change that can be undone before it; every
// change that depends on an earlier one after a sync of the folder, and the folder synced
// before the log is let go and at the end; with hard links that show as one file, the log's name
// never empty; a replacement of LOG.old or LOG right after the look at what it replaces.
TEST(ReplacementPlanTest, EveryPlanUndoesBeforeTheEndAndSyncsBetweenMoves) {
    for (const PlanFacts &facts : everyFacts()) {
        const ReplacementPlan plan = ReplacementPlan::choose(facts);
        const std::vector<PlanStep> &steps = plan.steps();
        SCOPED_TRACE(plan.text());

        ASSERT_EQ(std::count(steps.begin(), steps.end(), EndExclusive), 1);
        const auto end = std::find(steps.begin(), steps.end(), EndExclusive);
        for (auto step = end + 1; step != steps.end(); ++step) {
            EXPECT_TRUE(*step == RemoveLogName || *step == RemoveSpare || *step == SyncFolder)
                << ReplacementPlan::describe(*step) << " after the end";
        }
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back(), SyncFolder);

        // The corrected log goes to LOG once, after the check that nobody wrote the log.
        const auto intoPlace = std::find_if(steps.begin(), end, [](PlanStep step) {
            return step == ExchangeCorrected || step == ReplaceCorrected || step == MoveCorrected;
        });
        ASSERT_NE(intoPlace, end);
        EXPECT_NE(std::find(steps.begin(), intoPlace, CheckLogUnwritten), intoPlace);
        EXPECT_NE(std::find(intoPlace + 1, end, CheckCorrectedInPlace), end);

        bool unsynced = false;
        for (auto step = steps.begin(); step != end; ++step) {
            if (*step == SyncFolder)
                unsynced = false;
            if (!changesNames(*step))
                continue;
            EXPECT_FALSE(unsynced && !onlyAddsAName(*step))
                << ReplacementPlan::describe(*step) << " before the folder is synced";
            unsynced = true;
        }
        EXPECT_FALSE(unsynced) << "the log is let go before the folder is synced";

        // The one system call between a look and the replacement it allows.
        for (auto step = steps.begin() + 1; step != steps.end(); ++step) {
            if (*step == ReplaceBackup) {
                EXPECT_EQ(step[-1], CheckBackup);
            }
            if (*step == ReplaceCorrected) {
                EXPECT_EQ(step[-1], CheckLogInPlace);
            }
        }

        const bool keepsSpare = facts.hasOlderBackup;
        EXPECT_EQ(std::count(steps.begin(), steps.end(), RemoveSpare), keepsSpare ? 1 : 0);
        if (facts.capabilities.hardLinks && facts.capabilities.linkIdentities) {
            EXPECT_EQ(std::count(steps.begin(), steps.end(), MoveLog), 0);
            EXPECT_EQ(std::count(steps.begin(), steps.end(), MoveCorrected), 0);
        }
        // A refused link of the older backup leaves no plan that links it.
        if (!facts.olderBackupLinks) {
            EXPECT_EQ(std::count(steps.begin(), steps.end(), LinkOlderBackup), 0);
        }
    }
}

} // namespace
} // namespace zentu
