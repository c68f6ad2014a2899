/*
 * Picks from the recorded operations those that were not made to fail and whose name is in a fixed
 * set, and returns them in call order, repeats included, such as "write" followed by the path.
 */
#include "ChangesOnDisk.h"

#include <set>

namespace zentu::test {

std::vector<std::string> changesOnDisk(const FailingFileSystem &fileSystem) {
    static const std::set<std::string> changing{"createNew", "write",  "setAttributes",
                                                "remove",    "rename", "replace",
                                                "link",      "moveTo", "linkTo"};
    std::vector<std::string> changes;
    for (const auto &operation : fileSystem.operations()) {
        if (!operation.failed && changing.count(operation.name))
            changes.push_back(operation.name + " " + operation.path);
    }
    return changes;
}

} // namespace zentu::test
