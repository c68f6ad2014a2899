#pragma once

#include "FailingFileSystem.h"

#include <string>
#include <vector>

namespace zentu::test {

// What the calls through fileSystem changed on disk, in order, one "operation path" each: every
// call that creates, writes, moves, deletes or gives attributes to a file and reached the disk
// (one made to fail did not). Questions, reads, flushes and closes change nothing that can be
// seen. Empty for a call that left the files as they were.
std::vector<std::string> changesOnDisk(const FailingFileSystem &fileSystem);

} // namespace zentu::test
